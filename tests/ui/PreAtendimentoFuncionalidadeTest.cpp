/*
 * Checks the help picture that TPreAtendimentoFuncionalidade puts on a window: its rectangle, its
 * right anchoring, automatic placement inside a container, the notice timer, the context taken
 * from the caption, the error messages and what a click does. TJanelaTeste is the host window. It
 * records the moment its own show handling runs and every key that reaches it, so tests can check
 * the order of steps and which keys were delivered. Features are created with new and parented to
 * the window, which owns them. The database fixture and shell recorder capture the portal address
 * a click would open, so no browser starts.
 */
#include "BuildSettings.h"
#include "support/BancoTeste.h"
#include "support/Captura.h"
#include "support/Espera.h"
#include "support/ShellGravador.h"
#include "ui/TRotuloClicavel.h"
#include "ui/UPreAtendimento.h"
#include "ui/UPreAtendimentoFuncionalidade.h"
#include "ui/UPreAtendimentoNotificacao.h"
#include "util/Excecoes.h"
#include "util/TCaixaMensagem.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A window that records its own show handling and the keys that reach it.
class TJanelaTeste : public QWidget
{
public:
    // The fixed 800 × 600 size is what the expected rectangles are computed from: with right
    // margin 5 and top 10, the 102-wide text picture lands at x = 800 - 5 - 102 = 693, and the
    // 21-wide icon at 774.
    TJanelaTeste()
    {
        setObjectName("JanelaTeste");
        resize(800, 600);
    }
    // Called from showEvent when set, so a test can read state at the exact moment the window
    // handles its own show.
    std::function<void()> AoMostrar;
    // Key codes in arrival order; a key lands here only if no child used it first.
    std::vector<int> Teclas;

protected:
    void showEvent(QShowEvent*) override
    {
        if (AoMostrar)
            AoMostrar();
    }
    // The key is recorded and not passed on to QWidget.
    void keyPressEvent(QKeyEvent* e) override { Teclas.push_back(e->key()); }
};

// Runs the action and returns the what() text of a caught T, or "<no error>" when nothing is
// thrown; exceptions of other types pass through to the caller.
template <class T> std::string Mensagem(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const T& e) {
        return e.what();
    }
    return "<no error>";
}

TEST(PreAtendimentoFuncionalidade, PictureSitsAtTheMarginsAndFollowsTheRightEdge)
{
    const struct
    {
        TImagemAjuda imagem;
        QRect esperado;
    } casos[] = {{iaTexto, QRect(693, 10, 102, 17)}, {iaIcone, QRect(774, 10, 21, 17)}};
    for (const auto& caso : casos) {
        TJanelaTeste janela;
        // The arguments after the picture kind are 0 (no operator, so no notice timer), then the
        // right margin 5 and the top margin 10 that the expected rectangles use.
        auto* f = new TPreAtendimentoFuncionalidade(&janela, caso.imagem, 0, 5, 10);
        ASSERT_NE(f->Imagem(), nullptr);
        EXPECT_EQ(f->parent(), &janela);
        EXPECT_EQ(f->Imagem()->parentWidget(), &janela);
        EXPECT_EQ(f->Imagem()->geometry(), caso.esperado);
        EXPECT_EQ(f->Imagem()->toolTip(), "Precisa de ajuda?");
        EXPECT_EQ(f->Imagem()->cursor().shape(), Qt::PointingHandCursor);
        // Anchored right: a wider window keeps the margin (Qt resizes a hidden window only when shown).
        janela.resize(900, 600);
        janela.show();
        // The window grew by 900 - 800 = 100, so the picture moves right by 100 and keeps its
        // 5-pixel margin.
        EXPECT_EQ(f->Imagem()->geometry(), caso.esperado.translated(100, 0));
    }
}

TEST(PreAtendimentoFuncionalidade, AutomaticPlacementGoesIntoTheContainerUnderTheCorner)
{
    TJanelaTeste janela;
    janela.resize(400, 300);
    auto* grupo = new QGroupBox("Dados", &janela);
    grupo->setGeometry(200, 0, 200, 100);
    auto* rotulo = new QLabel("texto", &janela);
    rotulo->setGeometry(0, 0, 150, 40);

    // The corner of a 102 × 17 picture at the window's top right lies on the group box: it goes inside it,
    // at 7 from its right and 11 from its top.
    TPreAtendimentoFuncionalidade dentro(std::make_shared<TConstrutorParam>(&janela, caiTexto, nullptr, 0));
    EXPECT_EQ(dentro.Imagem()->parentWidget(), grupo);
    // 200 - 7 - 102 = 91, in the group box's own coordinates, not the window's.
    EXPECT_EQ(dentro.Imagem()->geometry(), QRect(200 - 7 - 102, 11, 102, 17));

    // A disabled container does not count, and a label cannot take the picture.
    grupo->setEnabled(false);
    rotulo->setGeometry(250, 0, 150, 40);
    // The label now covers the corner, but only the window can take the picture, at 1 from its
    // right and 1 from its top: x = 400 - 1 - 21 = 378.
    TPreAtendimentoFuncionalidade fora(std::make_shared<TConstrutorParam>(&janela, caiIcone, nullptr, 0));
    EXPECT_EQ(fora.Imagem()->parentWidget(), &janela);
    EXPECT_EQ(fora.Imagem()->geometry(), QRect(400 - 1 - 21, 1, 21, 17));
}

TEST(PreAtendimentoFuncionalidade, NoOperatorMeansNoNoticeTimerHoweverOftenShown)
{
    TJanelaTeste janela;
    auto* f = new TPreAtendimentoFuncionalidade(&janela, iaTexto, 0, 5, 10);
    for (int i = 0; i < 3; ++i) {
        janela.show();
        // Lets the queued show handling run before the window is hidden again.
        QApplication::processEvents();
        janela.hide();
    }
    EXPECT_EQ(f->TimerNotificacao(), nullptr);
    EXPECT_EQ(janela.findChild<QTimer*>("TimerNotificacao"), nullptr);
    EXPECT_EQ(janela.findChild<TPreAtendimentoNotificacao*>(), nullptr);
}

TEST(PreAtendimentoFuncionalidade, TheWindowsOwnShowHandlingRunsBeforeTheNoticeTimerStarts)
{
    TJanelaTeste janela;
    // Operator 7 makes the feature create a one-second timer, idle until the window is shown.
    auto* f = new TPreAtendimentoFuncionalidade(&janela, iaTexto, 7, 5, 10);
    QTimer* timer = janela.findChild<QTimer*>("TimerNotificacao");
    ASSERT_EQ(timer, f->TimerNotificacao());
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_FALSE(timer->isActive());

    std::vector<bool> ativoAoMostrar;
    // Records whether the timer was already running when the window's own showEvent ran; the
    // expected false shows the timer starts only after that handling.
    janela.AoMostrar = [&] { ativoAoMostrar.push_back(timer->isActive()); };
    janela.show();
    EXPECT_EM_TEMPO(timer->isActive());
    EXPECT_EQ(ativoAoMostrar, std::vector<bool> {false});

    // Each showing restarts it.
    f->TimerNotificacaoTimer();
    EXPECT_FALSE(timer->isActive());
    janela.hide();
    janela.show();
    EXPECT_EM_TEMPO(timer->isActive());
    // One entry per showing, so the hook ran on both.
    EXPECT_EQ(ativoAoMostrar.size(), 2u);
}

TEST(PreAtendimentoFuncionalidade, ContextFallsBackToTheCaptionWithoutItsLeadingDigits)
{
    const struct
    {
        const char* titulo;
        const char* contexto;
    } casos[] = {
        {"123 Cadastro 2", "Cadastro 2"},
        {"  Vendas  ", "Vendas"},
        {"0042", ""},
        {"Tela 1", "Tela 1"},
    };
    // The caption loses its leading digits and the blanks around it: "123 Cadastro 2" gives
    // "Cadastro 2", and the all-digit "0042" gives an empty context. Digits after the first word
    // are kept.
    for (const auto& caso : casos) {
        TJanelaTeste janela;
        janela.setWindowTitle(QString::fromUtf8(caso.titulo));
        // The one-argument constructor creates no picture at all.
        TPreAtendimentoFuncionalidade f(&janela);
        EXPECT_EQ(f.GetContexto(), caso.contexto) << caso.titulo;
        EXPECT_EQ(f.Imagem(), nullptr);
        // An explicit context replaces the one from the caption, with tabs, CR and LF trimmed from
        // both ends.
        f.SetContexto(" \tCancelar Farmácia Popular \r\n");
        EXPECT_EQ(f.GetContexto(), "Cancelar Farmácia Popular");
    }
}

TEST(PreAtendimentoFuncionalidade, ProgrammingErrorsNameClassAndMethod)
{
    QFrame solto;
    auto* rotulo = new QLabel(&solto);
    rotulo->setObjectName("lblSolto");
    // A label whose top ancestor is a plain QFrame has no form; the message names the class, the
    // method and the control's object name.
    EXPECT_EQ(Mensagem<EInvalidOperation>([&] { TPreAtendimentoFuncionalidade f(rotulo, iaTexto, 0, 5, 10); }),
        "TPreAtendimentoFuncionalidade.ParentForm - Controle 'lblSolto' sem TForm");

    EXPECT_EQ(Mensagem<EInvalidCast>([] {
        // A cast value that the mapping has no entry for is refused with EInvalidCast.
        TPreAtendimentoFuncionalidade::ImagemAjudaParaControleAjudaImagem(static_cast<TImagemAjuda>(2));
    }),
        "TPreAtendimentoFuncionalidade.ImagemAjudaParaControleAjudaImagem - TImagemAjuda não mapeado");

    // Without a picture there is nothing to click.
    TJanelaTeste janela;
    TPreAtendimentoFuncionalidade semImagem(&janela);
    EXPECT_THROW(semImagem.AbrirAtendimentoAoClicar(), EInvalidOperation);

    // The window of a control inside a dialog is the dialog, not the dialog's owner.
    QWidget dialogo(&janela, Qt::Dialog);
    auto* botao = new QPushButton(&dialogo);
    // ParentForm stops at the first Qt::Dialog widget and does not climb to the dialog's owner.
    EXPECT_EQ(TPreAtendimentoFuncionalidade::ParentForm(botao), &dialogo);
}

TEST(PreAtendimentoFuncionalidade, ClickingThePictureSendsF1ToTheActiveWindow)
{
    TJanelaTeste janela;
    auto* edicao = new QLineEdit(&janela);
    edicao->setObjectName("edtTeste");
    edicao->setGeometry(10, 50, 100, 20);
    auto* f = new TPreAtendimentoFuncionalidade(&janela, iaTexto, 0, 5, 10);
    janela.show();
    janela.activateWindow();
    // The key goes to the active window, so the window must be active before the click.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    edicao->setFocus();

    QTest::mouseClick(f->Imagem(), Qt::LeftButton);
    // The edit does not use F1, so it reaches the window, as a key press would.
    EXPECT_EM_TEMPO(!janela.Teclas.empty());
    EXPECT_EQ(janela.Teclas, std::vector<int> {Qt::Key_F1});
    teste::SalvarCaptura(janela, "janela_com_ajuda");
}

// Adds a shell recorder that keeps the addresses that would open, for checks after the click.
class PreAtendimentoFuncionalidadeBanco : public teste::TesteComBanco
{
protected:
    teste::TShellGravador Shell;
};

TEST_F(PreAtendimentoFuncionalidadeBanco, AfterAbrirAtendimentoAoClicarTheClickOpensThePortal)
{
    // The branch's CNPJ ends up encrypted in the portal address.
    Banco->Executar("INSERT INTO filial (filial_id, nome, cgc) VALUES (1, 'Matriz', '11222333000181')");
    TJanelaTeste janela;
    // This caption would give "Outro titulo", but the explicit context set next takes its place.
    janela.setWindowTitle("1 Outro titulo");
    auto* f = new TPreAtendimentoFuncionalidade(&janela, iaTexto, 0, 5, 10);
    f->SetContexto("Cancelar Farmácia Popular");
    f->AbrirAtendimentoAoClicar();
    janela.show();

    QTest::mouseClick(f->Imagem(), Qt::LeftButton);
    QApplication::processEvents();
    // Once AbrirAtendimentoAoClicar has run, a click opens the portal and no F1 is sent.
    EXPECT_TRUE(janela.Teclas.empty());
    ASSERT_EQ(Shell.Abertos.size(), 1u);
    EXPECT_EQ(Shell.Abertos[0], TPreAtendimento::MontarEndereco("11222333000181", "Cancelar Farmácia Popular"));
    // The context goes at the end of the address as given, with its blanks and accent unencoded.
    EXPECT_TRUE(Shell.Abertos[0].ends_with("&contexto=Cancelar Farmácia Popular"));

    // A failure to find the branch is shown by the standard error display, and the window goes on.
    TCaixaMensagem::Limpar();
    // A non-numeric CodLogica makes the branch lookup throw. The click handler turns that into one
    // error box and opens nothing.
    EscreverSistemaIni("[FilialMatriz]\r\nusa_fislogica=1\r\nCodLogica=x\r\n");
    QTest::mouseClick(f->Imagem(), Qt::LeftButton);
    ASSERT_EQ(TCaixaMensagem::Mostradas().size(), 1u);
    EXPECT_EQ(TCaixaMensagem::Mostradas()[0].Icone, TIconeCaixa::Erro);
    EXPECT_EQ(Shell.Abertos.size(), 1u);
    TCaixaMensagem::Limpar();
}

} // namespace
