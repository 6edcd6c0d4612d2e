/*
 * Tests the single progress window TFProgresso, which is driven only through its static calls:
 * MostrarProgresso shows it or updates it, Atual returns it and FecharProgresso closes it. The
 * fixture shows two plain top-level windows and makes the second active, so each test starts with
 * a known active window. The tests check that the progress window comes up active and on top with
 * its text fitting, that a second call reuses it, and that closing gives activation back to
 * whichever window was active before the first call.
 */
#include "cancel/UProgresso.h"
#include "support/Captura.h"
#include "support/Espera.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Two windows on screen, the second one active.
class Progresso : public ::testing::Test
{
protected:
    // Both windows are shown before either is activated, so Ativa is the active window at the
    // start of every test; the assertion stops here if the window system never activates it.
    void SetUp() override
    {
        for (QWidget* janela : {&Outra, &Ativa}) {
            janela->resize(300, 200);
            janela->show();
        }
        Ativa.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Ativa));
    }
    // Closes any progress window a failed test left open, without processing pending events.
    void TearDown() override { TFProgresso::FecharProgresso(false); }

    // Hidden top-level widgets are listed too, so zero means no progress window object remains as
    // a top-level widget, not merely that none is visible.
    static int JanelasDeProgresso()
    {
        int n = 0;
        for (const QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<const TFProgresso*>(w) != nullptr;
        return n;
    }
    static QString Texto(TFProgresso* janela) { return janela->findChild<QLabel*>("Label1")->text(); }

    QWidget Outra;
    QWidget Ativa;
};

TEST_F(Progresso, ShowsItsTextOnTopAndActiveThenBringsBackTheWindowThatWasActive)
{
    // The loop runs twice, first with Outra active and then with Ativa, so the window that comes
    // back is the one active before the call, not just the last one shown.
    for (QWidget* anterior : {&Outra, &Ativa}) {
        SCOPED_TRACE(anterior == &Ativa ? "the last window shown was active" : "another window was active");
        anterior->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(anterior));

        TFProgresso::MostrarProgresso("Enviando cancelamento", "Aguarde...");
        TFProgresso* janela = TFProgresso::Atual();
        ASSERT_NE(janela, nullptr);
        EXPECT_TRUE(janela->isVisible());
        EXPECT_EM_TEMPO(QApplication::activeWindow() == janela);
        EXPECT_TRUE(janela->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(janela->windowTitle(), "Aguarde...");
        EXPECT_EQ(Texto(janela), "Enviando cancelamento");
        const auto* rotulo = janela->findChild<QLabel*>("Label1");
        // heightForWidth at the label's current width is the height its wrapped text needs; a
        // larger value than the label's height means the text is clipped.
        EXPECT_LE(rotulo->heightForWidth(rotulo->width()), rotulo->height()) << "the text does not fit";
        EXPECT_TRUE(janela->rect().contains(rotulo->geometry()));
        teste::SalvarCaptura(*janela, "progresso");

        TFProgresso::FecharProgresso(true);
        EXPECT_EQ(TFProgresso::Atual(), nullptr);
        EXPECT_EQ(JanelasDeProgresso(), 0);
        EXPECT_EM_TEMPO(QApplication::activeWindow() == anterior);
    }
}

TEST_F(Progresso, ASecondCallReusesTheOneWindowWithTheNewTexts)
{
    TFProgresso::MostrarProgresso("Enviando cancelamento", "Aguarde...");
    TFProgresso* janela = TFProgresso::Atual();
    ASSERT_NE(janela, nullptr);
    EXPECT_EM_TEMPO(QApplication::activeWindow() == janela);

    TFProgresso::MostrarProgresso("Lendo a resposta", "Quase pronto");
    EXPECT_EQ(TFProgresso::Atual(), janela);
    EXPECT_EQ(JanelasDeProgresso(), 1);
    EXPECT_EQ(janela->windowTitle(), "Quase pronto");
    EXPECT_EQ(Texto(janela), "Lendo a resposta");

    // What comes back is still the window active before the first call, not the progress window.
    TFProgresso::FecharProgresso(true);
    EXPECT_EQ(JanelasDeProgresso(), 0);
    EXPECT_EM_TEMPO(QApplication::activeWindow() == &Ativa);
}

TEST_F(Progresso, ClosingWithNoneOpenIsHarmlessAndRunsPendingEventsOnlyWhenAsked)
{
    bool entregue = false;
    // A queued call runs only when events are processed, so it shows whether FecharProgresso
    // processes them, even with no window open.
    QMetaObject::invokeMethod(
        &Ativa, [&] { entregue = true; }, Qt::QueuedConnection);
    TFProgresso::FecharProgresso(false);
    EXPECT_FALSE(entregue);
    TFProgresso::FecharProgresso(true);
    EXPECT_TRUE(entregue);
    EXPECT_EQ(TFProgresso::Atual(), nullptr);
    EXPECT_EQ(QApplication::activeWindow(), &Ativa);
}

} // namespace
