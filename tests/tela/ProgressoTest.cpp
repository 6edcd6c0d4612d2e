#include "cancel/UProgresso.h"
#include "support/Captura.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

TEST(Progresso, ShowsOneWindowOnTopAndBringsThePreviousOneBack)
{
    QWidget principal;
    principal.setObjectName("principal");
    principal.show();
    principal.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&principal));

    TFProgresso::MostrarProgresso("Enviando cancelamento", "Aguarde...");
    TFProgresso::MostrarProgresso("Enviando cancelamento", "Aguarde..."); // still one window
    TFProgresso* janela = TFProgresso::Atual();
    ASSERT_NE(janela, nullptr);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->windowTitle(), "Aguarde...");
    EXPECT_TRUE(janela->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(janela->windowFlags() & Qt::WindowCloseButtonHint);
    auto* rotulo = janela->findChild<QLabel*>("Label1");
    ASSERT_NE(rotulo, nullptr);
    EXPECT_EQ(rotulo->text(), "Enviando cancelamento");
    EXPECT_TRUE(rotulo->font().bold());
    EXPECT_EQ(TFProgresso::CodTela, 484);
    int janelas = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        janelas += w->objectName() == "FProgresso";
    EXPECT_EQ(janelas, 1);
    teste::SalvarCaptura(*janela, "progresso");

    TFProgresso::FecharProgresso(true);
    EXPECT_EQ(TFProgresso::Atual(), nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&principal));
    TFProgresso::FecharProgresso(true); // closing with none open is harmless
}
