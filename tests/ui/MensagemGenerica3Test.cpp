/*
 * Exercises the generic message dialog TfrmMensagemGenerica3 and its parameter object TParamMsg by
 * showing the real modal dialog and driving it from inside its own modal loop. Exibir is the hub:
 * it queues the test's action on a zero-delay timer, arms a ten-second guard that ends a stuck
 * dialog with -1, then calls the dialog's static Exibir and returns its result. Param builds the
 * shared parameters from a kind, a heading and a message, and Parte finds named children,
 * reporting any that are missing. The tests check captions, icons, buttons, results, layout
 * geometry, article lines, the waiting timer, fitting the screen and the test mode that records
 * instead of showing. Shell opens go to TShellGravador and message boxes to TCaixaMensagem's
 * record, so nothing outside the process is started.
 */
#include "support/Captura.h"
#include "support/DialogoEmTeste.h"
#include "support/ShellGravador.h"
#include "ui/UConstantesKym.h"
#include "ui/UMensagemGenerica3.h"
#include "ui/UParamsMensagemGenerica.h"
#include "ui/UPreAtendimentoFuncionalidade.h"
#include "util/Excecoes.h"
#include "util/TCaixaMensagem.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using TDialogo = TfrmMensagemGenerica3;

// Searches the whole child tree by object name, as findChild does; a missing part is a non-fatal
// failure naming it and null is returned, which callers then dereference directly.
template <class T = QWidget> T* Parte(TDialogo& d, const char* nome)
{
    T* parte = d.findChild<T*>(nome);
    EXPECT_NE(parte, nullptr) << nome;
    return parte;
}

// Shows the dialog for `p` and runs `acao` on it once it is on screen. A dialog the action leaves open is
// closed after a while with -1, so that a failing test never hangs.
int Exibir(const IParamMsg& p, const std::function<void(TDialogo&)>& acao)
{
    // Set only when the action really ran, so a dialog that never became the active modal widget
    // fails here and not only through the guard's -1 result.
    bool executou = false;
    // A zero-delay timer fires only once an event loop runs, which here is the dialog's modal loop
    // inside TDialogo::Exibir below, so the dialog is already the active modal widget. Capturing
    // by reference holds because this function does not return before that loop ends.
    QTimer::singleShot(0, [&] {
        // qobject_cast gives null when the active modal widget is of another class, such as a
        // message box, and that counts as no dialog.
        auto* d = qobject_cast<TDialogo*>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "no modal dialog";
            return;
        }
        executou = true;
        acao(*d);
    });
    // The guard lives on this stack frame, so it is destroyed when the call returns and cannot
    // fire into a later test.
    QTimer seguranca;
    seguranca.setSingleShot(true);
    QObject::connect(&seguranca, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<TDialogo*>(QApplication::activeModalWidget()))
            d->done(-1);
    });
    // Ten seconds, far beyond what any action needs, so it only fires when an action leaves the
    // dialog open or a failed ASSERT left the lambda early.
    seguranca.start(10000);
    // Blocks in the modal loop until the action, the guard or a close ends the dialog.
    const int resultado = TDialogo::Exibir(p);
    EXPECT_TRUE(executou);
    return resultado;
}

// The message defaults to empty, which the sizing tests use to get a dialog with the message label
// hidden.
IParamMsg Param(TTipoMensagem tipo, const std::string& titulo, const std::string& mensagem = "")
{
    auto p = std::make_shared<TParamMsg>();
    p->SetTipo(tipo);
    p->SetTitulo(titulo);
    p->SetMensagem(mensagem);
    return p;
}

// A left click with no modifiers at the centre of the widget's own rectangle, as the operator
// would give it.
void Clicar(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Each table row gives a kind, the one icon label that must show, the window caption, the texts of
// the two buttons, what to click, the expected result and an optional screenshot name. tmNenhum
// and a raw value cast to the kind show no icon, no buttons and keep the form's object name as
// caption. Traced from the table: confirmation gives 6 through Button1, 7 through Button2 and 2
// from the title bar.
TEST(MensagemGenerica3, EachKindHasItsIconCaptionButtonsAndResults)
{
    const struct
    {
        TTipoMensagem tipo;
        const char* icone;
        const char* titulo;
        const char* botao1; // "" when hidden
        const char* botao2;
        const char* clicar; // "" closes from the title bar
        int resultado;
        const char* captura;
    } casos[] = {
        {tmAlerta, "imgAlerta", "Atenção", "", "&Ok", "Button2", 1, "mensagem_alerta"},
        {tmInformacao, "imgInformacao", "Informação", "", "&Ok", "Button2", 1, "mensagem_informacao"},
        {tmErro, "imgErro", "Erro", "", "&Ok", "Button2", 1, "mensagem_erro"},
        {tmConfirmacao, "imgInterrogacao", "Confirmação", "&Sim", "&Não", "Button1", 6, "mensagem_confirmacao"},
        {tmConfirmacao, "imgInterrogacao", "Confirmação", "&Sim", "&Não", "Button2", 7, nullptr},
        {tmConfirmacao, "imgInterrogacao", "Confirmação", "&Sim", "&Não", "", 2, nullptr},
        {tmNenhum, "", "frmMensagemGenerica3", "", "", "", 2, "mensagem_nenhum"},
        {static_cast<TTipoMensagem>(9), "", "frmMensagemGenerica3", "", "", "", 2, nullptr},
    };
    for (const auto& caso : casos) {
        // The trace names the caption and the button, which tells apart the three confirmation
        // rows sharing one caption.
        SCOPED_TRACE(std::string(caso.titulo) + " " + caso.clicar);
        const int resultado = Exibir(Param(caso.tipo, "Título da mensagem",
                                         "Texto da mensagem, que pode ser longo o bastante para ocupar "
                                         "mais de uma linha no corpo do diálogo."),
            [&](TDialogo& d) {
                EXPECT_EQ(d.windowTitle().toStdString(), caso.titulo);
                // Exactly the label named in the row is shown; with an empty name every icon is
                // hidden, as no name equals "".
                for (const char* icone : {"imgAlerta", "imgInformacao", "imgErro", "imgInterrogacao"})
                    EXPECT_EQ(Parte<QLabel>(d, icone)->isHidden(), std::string(icone) != caso.icone) << icone;
                auto* b1 = Parte<QPushButton>(d, "Button1");
                auto* b2 = Parte<QPushButton>(d, "Button2");
                // Dereferencing the first character tests for the empty string that marks a hidden
                // button.
                EXPECT_EQ(b1->isVisible(), *caso.botao1 != 0);
                EXPECT_EQ(b2->isVisible(), *caso.botao2 != 0);
                if (*caso.botao1) {
                    EXPECT_EQ(b1->text().toStdString(), caso.botao1);
                }
                if (*caso.botao2) {
                    EXPECT_EQ(b2->text().toStdString(), caso.botao2);
                }
                // Only rows with a name save a picture, so each appearance is captured once.
                if (caso.captura)
                    teste::SalvarCaptura(d, caso.captura);
                // Escape does nothing; only a button or the title bar ends the dialog.
                QTest::keyClick(&d, Qt::Key_Escape);
                EXPECT_TRUE(d.isVisible());
                // An empty name closes the dialog as the title bar does, which every row expects
                // to give 2.
                if (*caso.clicar)
                    Clicar(Parte<QPushButton>(d, caso.clicar));
                else
                    d.close();
            });
        EXPECT_EQ(resultado, caso.resultado);
    }
}

// Test mode stands in for the real dialog: it must record the caption the real one takes and answer what Enter
// gives on it once the buttons can be used.
TEST(MensagemGenerica3, TestModeRecordsTheRealCaptionAndAnswersAsEnterDoes)
{
    // Each case runs the dialog twice: first for real, noting its caption and what Enter answers
    // once the buttons can be used, then under TDialogoEmTeste, where the same parameters must
    // give the same result and record the same caption. espera is a waiting time, fired by hand.
    const struct
    {
        TTipoMensagem tipo;
        int espera;
    } casos[] = {{tmAlerta, 0}, {tmInformacao, 0}, {tmErro, 3}, {tmConfirmacao, 0}, {tmConfirmacao, 2}, {tmNenhum, 0}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.tipo) + " " + std::to_string(caso.espera));
        auto p = Param(caso.tipo, "Título", "Mensagem");
        p->SetTempoEspera(caso.espera);
        std::string legenda;
        const int real = Exibir(p, [&](TDialogo& d) {
            legenda = d.windowTitle().toStdString();
            // A failed ASSERT here only leaves the lambda; the guard then ends the dialog with -1.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            // While waiting the buttons are disabled, so the timer's handler is called directly
            // instead of waiting out the seconds.
            if (caso.espera > 0)
                d.TimerTimer();
            // Enter goes to whatever has the focus, normally the default button; with tmNenhum no
            // button shows and the dialog stays open.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            if (d.isVisible())
                d.close(); // no button for Enter to press
        });

        // Test mode starts only after the real run, so its record holds just the second call and
        // must have one entry.
        const teste::TDialogoEmTeste emTeste;
        EXPECT_EQ(TDialogo::Exibir(p), real);
        ASSERT_EQ(emTeste.Mostradas().size(), 1u);
        EXPECT_EQ(emTeste.Mostradas()[0].Legenda, legenda);
    }
}

// In test mode no dialog is built: AoExibir's callback sees each record at the moment the operator
// would see it, ResponderProxima queues an answer for the next call only, and with nothing queued
// the answer is mrOk. Every field given to the parameters comes back in the record, plus the
// caption derived from the kind.
TEST(MensagemGenerica3, TestModeShowsNothingRecordsWhatTheOperatorWouldSeeAndAnswersFromTheQueue)
{
    const teste::TDialogoEmTeste emTeste;
    QWidget dono;
    auto p = Param(tmErro, "Falha no envio", "Tente novamente.");
    p->SetSubtitulo("Servidor indisponível");
    p->SetTempoEspera(5);
    p->SetContexto("Cancelar Farmácia Popular");
    p->SetOwner(&dono);
    p->SetExibirDuvida(false);
    p->AdicionarArtigo("Como cancelar", "https://exemplo.invalid/artigo", taAplicativo);

    std::vector<std::string> ordem;
    std::size_t exibidas = 0;
    // The callback checks that the record grows by one per call and that no widget of the dialog's
    // class exists at that moment.
    TDialogo::AoExibir([&](const TMensagemExibida& m) {
        ordem.push_back("exibida: " + m.Titulo);
        // The moment the operator would see it: the record is kept, and no dialog exists.
        EXPECT_EQ(emTeste.Mostradas().size(), ++exibidas);
        for (QWidget* w : QApplication::allWidgets())
            EXPECT_EQ(qobject_cast<TDialogo*>(w), nullptr);
    });
    // Used by the first Exibir alone; the second finds the queue empty and answers mrOk.
    TDialogo::ResponderProxima(TDialogo::mrNo);
    EXPECT_EQ(TDialogo::Exibir(p), TDialogo::mrNo);
    ordem.push_back("respondida");
    EXPECT_EQ(TDialogo::Exibir(p), TDialogo::mrOk); // nothing scripted: the OK button
    // "respondida" falling between the two records shows the callback runs inside Exibir, before
    // it returns its answer.
    EXPECT_EQ(ordem, (std::vector<std::string> {"exibida: Falha no envio", "respondida", "exibida: Falha no envio"}));

    ASSERT_EQ(emTeste.Mostradas().size(), 2u);
    const TMensagemExibida& m = emTeste.Mostradas()[0];
    EXPECT_EQ(m.Tipo, tmErro);
    // The caption is not a parameter: tmErro gives "Erro", the caption the real dialog would take.
    EXPECT_EQ(m.Legenda, "Erro");
    EXPECT_EQ(m.Titulo, "Falha no envio");
    EXPECT_EQ(m.Subtitulo, "Servidor indisponível");
    EXPECT_EQ(m.Mensagem, "Tente novamente.");
    EXPECT_EQ(m.TempoEspera, 5);
    EXPECT_EQ(m.Contexto, "Cancelar Farmácia Popular");
    // The owner is recorded as the same pointer that was set.
    EXPECT_EQ(m.Dono, &dono);
    EXPECT_FALSE(m.ExibirDuvida);
    ASSERT_EQ(m.Artigos.size(), 1u);
    EXPECT_EQ(m.Artigos[0].Descricao, "Como cancelar");
    EXPECT_EQ(m.Artigos[0].TipoArtigo, taAplicativo);

    // Limpar forgets the records, the scripted results and the action.
    TDialogo::ResponderProxima(TDialogo::mrNo);
    TDialogo::Limpar();
    // The mrNo queued just before Limpar is gone, so mrOk comes back; the callback is gone too,
    // leaving ordem at three, and the record restarts at one entry.
    EXPECT_EQ(TDialogo::Exibir(p), TDialogo::mrOk);
    EXPECT_EQ(ordem.size(), 3u);
    EXPECT_EQ(emTeste.Mostradas().size(), 1u);
    // Null parameters throw EInvalidOperation even in test mode.
    EXPECT_THROW(TDialogo::Exibir(nullptr), EInvalidOperation);
}

// Checks the computed layout in pixels. A width of zero or below keeps the design width of 483; a
// heading alone moves down to y 14; a body without message ends at the 7-pixel separator, then the
// 40-pixel footer and a 10-pixel margin. Button2 keeps 79 pixels from the right edge: 483 - 79 =
// 404, and at width 600 it sits at 521.
TEST(MensagemGenerica3, SizesItselfToWidthHeadingsAndMessage)
{
    // Heading alone: it moves down to 14; no message; the design width.
    for (int largura : {0, -3}) {
        auto p = Param(tmInformacao, "Só o título");
        p->SetLargura(largura);
        Exibir(p, [](TDialogo& d) {
            EXPECT_EQ(d.width(), 483);
            EXPECT_EQ(Parte(d, "lblTitulo")->y(), 14);
            EXPECT_TRUE(Parte(d, "lblMensagem")->isHidden());
            EXPECT_TRUE(Parte(d, "pnlArtigos")->isHidden());
            const QWidget* titulo = Parte(d, "pnlTitulo");
            EXPECT_EQ(titulo->height(), 14 + Parte(d, "lblTitulo")->height());
            // The separator line ends the body: 5 + 2.
            EXPECT_EQ(d.height(), titulo->height() + 7 + 40 + 10);
            EXPECT_EQ(Parte(d, "Button2")->geometry(), QRect(404, 8, 75, 25));
            EXPECT_EQ(Parte(d, "pnlRodape")->geometry(), QRect(0, d.height() - 40, 483, 40));
            Clicar(Parte(d, "Button2"));
        });
    }

    // Heading, a subtitle that wraps, and a message, at a wider width.
    auto p = Param(tmAlerta, "Título", "Primeira linha\r\nSegunda linha");
    // The subtitle is long enough to wrap at width 600, so its height must exceed one line.
    p->SetSubtitulo("Um subtítulo comprido o bastante para não caber em uma só linha do diálogo quando ele tem a "
                    "largura pedida pelo chamador");
    p->SetLargura(600);
    Exibir(p, [](TDialogo& d) {
        EXPECT_EQ(d.width(), 600);
        const QWidget* titulo = Parte(d, "lblTitulo");
        const auto* subtitulo = Parte<QLabel>(d, "lblSubtitulo");
        const QWidget* mensagem = Parte(d, "lblMensagem");
        EXPECT_EQ(titulo->y(), 0);
        EXPECT_TRUE(subtitulo->isVisible());
        // With a subtitle the heading stays at y 0 and the subtitle starts 20 below, 528 wide (600
        // - 65 - 7).
        EXPECT_EQ(subtitulo->geometry().topLeft(), QPoint(0, 20));
        EXPECT_EQ(subtitulo->width(), 600 - 65 - 7);
        EXPECT_GT(subtitulo->height(), 2 * subtitulo->fontMetrics().height() - 2); // wrapped
        EXPECT_EQ(Parte(d, "pnlCorpoMensagem")->y(), 20 + subtitulo->height());
        // The message sits at (8, 10) inside the body panel and is 515 wide (600 - 65 - 20).
        EXPECT_EQ(mensagem->geometry().topLeft(), QPoint(8, 10));
        EXPECT_EQ(mensagem->width(), 600 - 65 - 20);
        // The \r\n in the message must survive as a line break, so the label holds at least two
        // lines.
        EXPECT_GE(mensagem->height(), 2 * mensagem->fontMetrics().height()); // the line break is kept
        // Height traced: body top, 10 above the message, the message, the 40-pixel footer and a
        // 10-pixel margin.
        EXPECT_EQ(d.height(), Parte(d, "pnlCorpoMensagem")->y() + 10 + mensagem->height() + 40 + 10);
        EXPECT_EQ(Parte(d, "Button2")->x(), 600 - 79);
        teste::SalvarCaptura(d, "mensagem_subtitulo_largura_600");
        Clicar(Parte(d, "Button2"));
    });
}

// A link line and a picture line are laid out under a question line, and clicking each opens its
// target through the shell recorder without closing the dialog. The help context is trimmed of its
// surrounding spaces before it reaches the help widget.
TEST(MensagemGenerica3, ArticleLinesShowLinkOrPictureAndOpenTheirTargets)
{
    teste::TShellGravador shell;
    auto p = Param(tmInformacao, "Cancelamento enviado", "Veja também:");
    p->SetSubtitulo("Autorização 123");
    p->AdicionarArtigo("Como cancelar uma venda", "https://ajuda.exemplo/cancelar", taArtigo);
    auto fonte = std::make_unique<QFont>("Arial");
    fonte->setPixelSize(14);
    fonte->setItalic(true);
    p->AdicionarArtigoImagem("Manual do Farmácia Popular", "/usr/share/doc/manual.pdf", std::move(fonte));
    p->SetContexto("  Ajuda da tela ");
    Exibir(p, [&](TDialogo& d) {
        const QWidget* mensagem = Parte(d, "lblMensagem");
        const QWidget* artigos = Parte(d, "pnlArtigos");
        EXPECT_TRUE(artigos->isVisible());
        // The article panel starts 20 pixels below the message.
        EXPECT_EQ(artigos->y(), mensagem->y() + mensagem->height() + 20);
        EXPECT_EQ(Parte<QLabel>(d, "lblDuvida")->text(), "Ainda com dúvidas?");
        // The question line is 418 wide (483 - 65) and 17 high, which puts the first article at y
        // 17.
        EXPECT_EQ(Parte(d, "pnlDuvida")->geometry(), QRect(0, 0, 418, 17));

        QWidget* link = Parte(d, "pnlArtigo1");
        EXPECT_EQ(link->y(), 17);
        auto* descricao = link->findChild<QLabel*>("lblDescricao");
        // The 25 leading spaces leave room at the start of the line for the "Clique aqui " label,
        // placed at (8, 5) over it; the description spans 410 pixels (483 - 65 - 8).
        EXPECT_EQ(descricao->text(), QString(25, ' ') + "Como cancelar uma venda");
        EXPECT_EQ(descricao->geometry(), QRect(0, 5, 483 - 65 - 8, descricao->height()));
        auto* clique = link->findChild<QLabel*>("lblLink");
        EXPECT_EQ(clique->text(), "Clique aqui ");
        EXPECT_EQ(clique->pos(), QPoint(8, 5));
        // The link label paints its text in the palette's Link colour and shows a pointing hand.
        EXPECT_EQ(clique->palette().color(QPalette::WindowText), clique->palette().color(QPalette::Link));
        EXPECT_EQ(clique->cursor().shape(), Qt::PointingHandCursor);

        QWidget* imagem = Parte(d, "pnlArtigo2");
        // The picture line follows the link line with no gap: bottom() is inclusive, hence the +
        // 1.
        EXPECT_EQ(imagem->y(), link->geometry().bottom() + 1);
        auto* descricao2 = imagem->findChild<QLabel*>("lblDescricao");
        EXPECT_EQ(descricao2->pos(), QPoint(8, 5));
        EXPECT_TRUE(descricao2->font().italic());
        EXPECT_EQ(descricao2->font().pixelSize(), 14);
        auto* botao = imagem->findChild<QLabel*>("imgAbrirArtigo");
        // The open button sits 10 below the description, 98 by 23, and the line's height is
        // description + 10 + 23; the article panel sums 17 and both lines.
        EXPECT_EQ(botao->geometry(), QRect(8, descricao2->height() + 10, 98, 23));
        EXPECT_EQ(imagem->height(), descricao2->height() + 10 + 23);
        EXPECT_EQ(artigos->height(), 17 + link->height() + imagem->height());

        // The help context gives the dialog the screen help, without picture.
        const auto* ajuda = d.findChild<TPreAtendimentoFuncionalidade*>();
        ASSERT_NE(ajuda, nullptr);
        EXPECT_EQ(ajuda->GetContexto(), "Ajuda da tela");
        EXPECT_EQ(ajuda->Imagem(), nullptr);

        teste::SalvarCaptura(d, "mensagem_artigos");
        // Neither click closes the dialog; the recorder keeps the targets in click order.
        Clicar(clique);
        Clicar(botao);
        EXPECT_TRUE(d.isVisible());
        d.close();
    });
    EXPECT_EQ(
        shell.Abertos, (std::vector<std::string> {"https://ajuda.exemplo/cancelar", "/usr/share/doc/manual.pdf"}));
}

// altura builds the same single-article dialog with and without the question line and returns the
// article panel's height, so their difference must be that line's 17 pixels. Without a message the
// article panel takes the message label's place.
TEST(MensagemGenerica3, ArticleAreaWithoutQuestionLineOrMessage)
{
    const auto altura = [](bool duvida) {
        auto p = Param(tmErro, "Falha");
        p->SetExibirDuvida(duvida);
        // An application written into the list with a picture still gets a link line.
        p->SetArtigos({{"Suporte remoto", "/opt/suporte/iniciar", taAplicativo, true, nullptr}});
        int resultado = 0;
        Exibir(p, [&](TDialogo& d) {
            EXPECT_EQ(Parte(d, "pnlDuvida")->isHidden(), !duvida);
            EXPECT_EQ(Parte(d, "pnlArtigos")->y(), Parte(d, "lblMensagem")->y());
            EXPECT_NE(d.findChild<QLabel*>("lblLink"), nullptr);
            // The entry asks for a picture, yet no open button appears.
            EXPECT_EQ(d.findChild<QLabel*>("imgAbrirArtigo"), nullptr);
            resultado = Parte(d, "pnlArtigos")->height();
            d.close();
        });
        return resultado;
    };
    EXPECT_EQ(altura(true) - altura(false), 17);
}

// The shell recorder fails every open. All three articles are attempted, but boxes appear only for
// the two named kinds: a fixed sentence per kind, a blank line and "Motivo: " with the shell's
// reason. The boxes use an error icon, one Ok button and the dialog's caption. The third article's
// kind is a raw number and shows no box.
TEST(MensagemGenerica3, AFailedArticleIsReportedByItsKindAndTheDialogStaysOpen)
{
    teste::TShellGravador shell;
    shell.Falha = "nenhum programa associado";
    auto p = Param(tmInformacao, "Artigos");
    p->AdicionarArtigo("Documento", "doc.pdf", taArtigo);
    p->AdicionarArtigo("Programa", "prog", taAplicativo);
    p->AdicionarArtigo("Outro", "outro", 4);
    // Cleared before, so the count starts from zero, and after, so no box leaks into a later test.
    TCaixaMensagem::Limpar();
    Exibir(p, [](TDialogo& d) {
        for (QLabel* link : d.findChildren<QLabel*>("lblLink"))
            Clicar(link);
        EXPECT_TRUE(d.isVisible());
        d.close();
    });
    ASSERT_EQ(shell.Abertos.size(), 3u);
    const auto& caixas = TCaixaMensagem::Mostradas();
    ASSERT_EQ(caixas.size(), 2u);
    for (const auto& caixa : caixas) {
        EXPECT_EQ(caixa.Icone, TIconeCaixa::Erro);
        EXPECT_EQ(caixa.Titulo, "Informação");
        EXPECT_EQ(caixa.Botoes, TBotoesCaixa::Ok);
    }
    EXPECT_EQ(caixas[0].Texto, "Não foi possível visualizar o artigo.\r\n\r\nMotivo: nenhum programa associado");
    EXPECT_EQ(caixas[1].Texto, "Não foi possível iniciar o aplicativo.\r\n\r\nMotivo: nenhum programa associado");
    TCaixaMensagem::Limpar();
}

// Without waiting the Ok button is enabled at once and the timer idles. With a waiting time of 3
// the timer runs at 3000 ms, both buttons read "Aguarde..." and ignore clicks; when the timer
// fires it stops, the buttons get their texts back and the dialog can be answered. For tmErro only
// Button2 returns, with the focus; for a confirmation both return and the focus goes to Button1.
TEST(MensagemGenerica3, WaitingTimeKeepsTheButtonsDisabledUntilTheTimerFires)
{
    Exibir(Param(tmInformacao, "Sem espera"), [](TDialogo& d) {
        auto* b2 = Parte<QPushButton>(d, "Button2");
        EXPECT_TRUE(b2->isEnabled());
        EXPECT_EQ(b2->text(), "&Ok");
        EXPECT_FALSE(Parte<QTimer>(d, "Timer")->isActive());
        Clicar(b2);
    });

    auto p = Param(tmErro, "Com espera", "Aguarde antes de fechar.");
    p->SetTempoEspera(3);
    const int resultado = Exibir(p, [](TDialogo& d) {
        auto* b1 = Parte<QPushButton>(d, "Button1");
        auto* b2 = Parte<QPushButton>(d, "Button2");
        auto* timer = Parte<QTimer>(d, "Timer");
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), 3000);
        for (auto* b : {b1, b2}) {
            EXPECT_FALSE(b->isEnabled());
            EXPECT_EQ(b->text(), "Aguarde...");
        }
        teste::SalvarCaptura(d, "mensagem_aguarde");
        Clicar(b2);
        // The click on a disabled button left the dialog open.
        EXPECT_TRUE(d.isVisible());
        d.TimerTimer();
        EXPECT_FALSE(timer->isActive());
        EXPECT_TRUE(b2->isEnabled());
        EXPECT_EQ(b2->text(), "&OK");
        EXPECT_FALSE(b1->isVisible());
        EXPECT_EQ(d.focusWidget(), b2);
        Clicar(b2);
    });
    EXPECT_EQ(resultado, 1);

    auto confirmacao = Param(tmConfirmacao, "Confirma?");
    confirmacao->SetTempoEspera(2);
    EXPECT_EQ(Exibir(confirmacao,
                  [](TDialogo& d) {
                      // Fired at once, so the buttons come back before anything is clicked;
                      // Button2 then answers 7.
                      d.TimerTimer();
                      EXPECT_EQ(Parte<QPushButton>(d, "Button1")->text(), "&Sim");
                      EXPECT_EQ(Parte<QPushButton>(d, "Button2")->text(), "&Não");
                      EXPECT_EQ(d.focusWidget(), Parte(d, "Button1"));
                      Clicar(Parte(d, "Button2"));
                  }),
        7);

    // While waiting, the title bar still closes it.
    EXPECT_EQ(Exibir(confirmacao, [](TDialogo& d) { d.close(); }), 2);
}

// A text taller than the screen, a word wider than the dialog, a width asked beyond the screen: the dialog, frame
// and title bar included, stays on the screen's usable area; the text scrolls inside it from the keyboard and the
// Ok button stays in view and answers the mouse, Enter and Alt+O.
TEST(MensagemGenerica3, FitsTheScreenScrollingTheMessageWithItsButtonsInView)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // 60 lines, as the explanation that showed the fault, or more on a taller screen: a line of the 12-pixel font
    // is 14 pixels high, so these never fit.
    std::string linhas;
    const int quantas = std::max(60, area.height() / 13);
    for (int i = 1; i <= quantas; ++i)
        linhas += (i > 1 ? "\r\n" : "") + std::string("Linha ") + std::to_string(i) + " da explicação do servidor";
    // Six hundred W with no space give no natural break point, so the label must break the word
    // itself.
    const std::string semEspacos = "Motivo: " + std::string(600, 'W') + "fim";

    const struct
    {
        const char* nome;
        std::string subtitulo;
        std::string mensagem;
        int largura;
        bool rola; // the text is taller than the screen allows
        const char* captura;
    } casos[] = {
        {"explanation in the message", "", linhas, 0, true, "mensagem_linhas_na_tela"},
        {"explanation in the subtitle", linhas, "Barras: 7891234567895\r\nRecusado", 0, true, nullptr},
        {"a word wider than the dialog", "", semEspacos, 0, false, nullptr},
        {"a width beyond the screen", "", "Curta.", 100000, false, nullptr},
    };
    // Each case is closed in all three ways, twelve dialogs in all, and each way must give mrOk.
    enum TFechar
    {
        Mouse,
        Enter,
        AltO
    };
    for (const auto& caso : casos)
        for (const TFechar fechar : {Mouse, Enter, AltO}) {
            // The closing way prints as its enumerator's number.
            SCOPED_TRACE(std::string(caso.nome) + " " + std::to_string(fechar));
            auto p = Param(tmErro, "Falha no cancelamento da autorização", caso.mensagem);
            p->SetSubtitulo(caso.subtitulo);
            p->SetLargura(caso.largura);
            const int resultado = Exibir(p, [&](TDialogo& d) {
                ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
                if (caso.captura && fechar == Mouse)
                    teste::SalvarCapturaNaTela(d, caso.captura);
                // frameGeometry includes the window frame and title bar, so the whole window must
                // lie inside the usable area.
                EXPECT_TRUE(area.contains(d.frameGeometry()))
                    << "frame " << d.frameGeometry().y() << "+" << d.frameGeometry().height() << " x "
                    << d.frameGeometry().x() << "+" << d.frameGeometry().width();
                auto* ok = Parte<QPushButton>(d, "Button2");
                // The Ok button's rectangle in screen coordinates must lie inside both the usable
                // area and the dialog.
                const QRect okNaTela(ok->mapToGlobal(QPoint(0, 0)), ok->size());
                EXPECT_TRUE(ok->isVisible());
                EXPECT_TRUE(area.contains(okNaTela) && d.geometry().contains(okNaTela));

                auto* rolagem = Parte<QScrollArea>(d, "scrMensagem");
                ASSERT_NE(rolagem, nullptr);
                QScrollBar* barra = rolagem->verticalScrollBar();
                // The vertical bar shows exactly in the rows marked rola; the horizontal bar never
                // shows, as the text must wrap instead.
                EXPECT_EQ(barra->isVisible(), caso.rola);
                EXPECT_FALSE(rolagem->horizontalScrollBar()->isVisible());
                auto* mensagem = Parte<QLabel>(d, "lblMensagem");
                // No piece of the text runs past the right edge, and wrapping it loses nothing of it.
                EXPECT_LE(mensagem->minimumSizeHint().width(), mensagem->width());
                EXPECT_LE(mensagem->mapTo(rolagem->viewport(), QPoint(mensagem->width(), 0)).x(),
                    rolagem->viewport()->width());
                // The label's text may carry U+200B break points; with them removed it must equal
                // the message with each \r\n turned into \n.
                EXPECT_EQ(mensagem->text().remove(QChar(0x200B)).toStdString(),
                    QString::fromStdString(caso.mensagem).replace("\r\n", "\n").toStdString());

                // Scrolling is checked once per scrolling case, on the mouse run. Keys go to the
                // window and reach the text from the focused Ok button; fundoVisivel tells whether
                // the label's bottom edge, in viewport coordinates, lies within the viewport.
                if (caso.rola && fechar == Mouse) {
                    // The keys reach the text from the focused button; the last line comes into view.
                    const auto fundoVisivel = [&] {
                        const int fundo = mensagem->mapTo(rolagem->viewport(), QPoint(0, mensagem->height())).y();
                        return fundo > 0 && fundo <= rolagem->viewport()->height();
                    };
                    EXPECT_EQ(barra->value(), 0);
                    EXPECT_FALSE(fundoVisivel());
                    QTest::keyClick(d.windowHandle(), Qt::Key_PageDown);
                    // PageDown moves one page step, or to the end when less than a page remains.
                    EXPECT_EQ(barra->value(), std::min(barra->pageStep(), barra->maximum()));
                    QTest::keyClick(d.windowHandle(), Qt::Key_End, Qt::ControlModifier);
                    EXPECT_EQ(barra->value(), barra->maximum());
                    EXPECT_TRUE(fundoVisivel());
                    QTest::keyClick(d.windowHandle(), Qt::Key_Home, Qt::ControlModifier);
                    EXPECT_EQ(barra->value(), 0);
                    // Scrolling must not take the focus from the Ok button, or Enter would stop
                    // answering.
                    EXPECT_EQ(QApplication::focusWidget(), ok);
                }

                switch (fechar) {
                case Mouse:
                    // The click is sent to the window at the button's centre, mapped into dialog
                    // coordinates, so it goes through the same path as the operator's.
                    QTest::mouseClick(d.windowHandle(), Qt::LeftButton, {}, ok->mapTo(&d, ok->rect().center()));
                    break;
                case Enter:
                    QTest::keyClick(d.windowHandle(), Qt::Key_Return);
                    break;
                case AltO:
                    // Alt+O reaches the button through the mnemonic in its "&Ok" text.
                    QTest::keyClick(d.windowHandle(), Qt::Key_O, Qt::AltModifier);
                    break;
                }
            });
            EXPECT_EQ(resultado, TDialogo::mrOk);
        }
}

// Without a help context the dialog creates no help widget.
TEST(MensagemGenerica3, NoHelpContextNoScreenHelp)
{
    Exibir(Param(tmAlerta, "Sem contexto"), [](TDialogo& d) {
        EXPECT_EQ(d.findChild<TPreAtendimentoFuncionalidade*>(), nullptr);
        d.close();
    });
}

// Checks the parameter defaults: tmNenhum, width 0, question line on, no waiting, no articles, no
// owner. An article added with a picture is of kind taArtigo. Its font is shared by every copy of
// the list: after the parameters are gone the copy keeps it alive, and clearing the copy frees it.
TEST(TParamMsg, DefaultsAndSharedFonts)
{
    auto p = std::make_shared<TParamMsg>();
    EXPECT_EQ(p->GetTipo(), tmNenhum);
    EXPECT_EQ(p->GetLargura(), 0);
    EXPECT_TRUE(p->GetExibirDuvida());
    EXPECT_EQ(p->GetTempoEspera(), 0);
    EXPECT_TRUE(p->GetArtigos().empty());
    EXPECT_EQ(p->GetOwner(), nullptr);

    p->AdicionarArtigo("a", "x", taAplicativo);
    p->AdicionarArtigoImagem("b", "y", std::make_unique<QFont>("Arial"));
    ASSERT_EQ(p->GetArtigos().size(), 2u);
    EXPECT_FALSE(p->GetArtigos()[0].ComImagem);
    EXPECT_EQ(p->GetArtigos()[0].TipoArtigo, taAplicativo);
    EXPECT_TRUE(p->GetArtigos()[1].ComImagem);
    EXPECT_EQ(p->GetArtigos()[1].TipoArtigo, taArtigo);

    // The font goes with the last holder: the parameter object, or a copy of its list.
    std::weak_ptr<const QFont> fonte = p->GetArtigos()[1].Fonte;
    TArtigos copia = p->GetArtigos();
    p->SetArtigos(copia);
    p.reset();
    EXPECT_FALSE(fonte.expired());
    copia.clear();
    EXPECT_TRUE(fonte.expired());

    // Pins the system name constant to its expected text.
    EXPECT_EQ(TConstantesKymClass::NomeSistema(), "Quor KYM");
}

} // namespace
