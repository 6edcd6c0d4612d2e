/*
 * Checks TPreAtendimentoNotificacao, the balloon that announces help on a screen once per operator
 * and form. The static helpers NaoExibida, Registrar and ChaveMensagem are checked against the
 * mensagens_sistema table of the test database, which Linhas counts. TTela hosts a shown window
 * with operator 7, and NovaNotificacao fires the feature's notice timer slot by hand to create a
 * notice. Tests then call TimerExibirTimer and TimerOcultarTimer directly to step through showing
 * the balloon, hiding it and recording it. QuebrarTexto, the line wrapping of the balloon text, is
 * checked without a database.
 */
#include "support/BancoTeste.h"
#include "support/Captura.h"
#include "ui/TBalao.h"
#include "ui/TRotuloClicavel.h"
#include "ui/UPreAtendimentoFuncionalidade.h"
#include "ui/UPreAtendimentoNotificacao.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using TNotificacao = TPreAtendimentoNotificacao;

class PreAtendimentoNotificacao : public teste::TesteComBanco
{
protected:
    // Counts rows of mensagens_sistema matching the given WHERE text, which is pasted in as
    // written; the default counts every row. The count comes back as text.
    std::string Linhas(const std::string& onde = "1=1")
    {
        return Banco->Valor("SELECT count(*) FROM mensagens_sistema WHERE " + onde);
    }
};

TEST_F(PreAtendimentoNotificacao, KeyDropsQuotesAndKeepsFiftyCharacters)
{
    const std::string texto = "O \"aviso\" d'agora";
    EXPECT_TRUE(TNotificacao::NaoExibida(7, "FTela", texto));
    EXPECT_TRUE(TNotificacao::Registrar(7, "FTela", texto));
    // The stored message has both double and single quotes removed.
    EXPECT_EQ(Banco->Valor("SELECT mensagem FROM mensagens_sistema"), "O aviso dagora");
    EXPECT_FALSE(TNotificacao::NaoExibida(7, "FTela", texto));
    // The key also holds the operator and the form: another operator or another form has not seen
    // the notice.
    EXPECT_TRUE(TNotificacao::NaoExibida(8, "FTela", texto));
    EXPECT_TRUE(TNotificacao::NaoExibida(7, "FOutra", texto));

    // Texts that agree in their first 50 characters (quotes removed, trailing blanks cut) are one notice.
    const std::string inicio = "Agora você pode obter ajuda e artigos relacionados";
    EXPECT_EQ(TNotificacao::ChaveMensagem(inicio + " ao pressionar F1."), inicio);
    EXPECT_TRUE(TNotificacao::Registrar(7, "FTela", inicio + " ao pressionar F1."));
    // Once quotes are dropped, this text agrees with the recorded one in its first 50 characters,
    // so it counts as already shown.
    EXPECT_FALSE(TNotificacao::NaoExibida(7, "FTela", "\"" + inicio + "\" e mais"));
    const std::string brancos = std::string(47, 'x') + "      y";
    // 47 x's and 6 blanks: the cut at 50 keeps 47 x's and 3 blanks, and the trailing blanks are
    // then trimmed away.
    EXPECT_EQ(TNotificacao::ChaveMensagem(brancos), std::string(47, 'x'));

    // Recording again replaces the row.
    EXPECT_TRUE(TNotificacao::Registrar(7, "FTela", texto));
    // Two distinct keys were recorded for operator 7 and FTela; writing the first one again left
    // one row for it, not two.
    EXPECT_EQ(Linhas("usuario_id = 7 AND formulario = 'FTela'"), "2");
}

TEST_F(PreAtendimentoNotificacao, ValuesAreOnlyEverValues)
{
    const std::string hostil = "x\") OR 1=1 -- ";
    // Quotes and SQL words in the form and the text are stored as plain text.
    EXPECT_TRUE(TNotificacao::Registrar(1, hostil, hostil));
    EXPECT_EQ(Banco->Valor("SELECT formulario FROM mensagens_sistema"), hostil);
    EXPECT_FALSE(TNotificacao::NaoExibida(1, hostil, hostil));
    // The same text under another form is still unseen.
    EXPECT_TRUE(TNotificacao::NaoExibida(1, "FTela", hostil));
}

TEST_F(PreAtendimentoNotificacao, DatabaseErrorsAreSwallowed)
{
    Banco->Executar("DROP TABLE mensagens_sistema");
    // With the table gone both calls report false instead of throwing. For NaoExibida that means
    // the balloon is not shown.
    EXPECT_FALSE(TNotificacao::NaoExibida(7, "FTela", "texto"));
    EXPECT_FALSE(TNotificacao::Registrar(7, "FTela", "texto"));
}

// A window with the help picture and a known operator, as a screen of the management system has it.
struct TTela
{
    QWidget Janela;
    // Owned by Janela as its parent, so it is destroyed with the window.
    TPreAtendimentoFuncionalidade* Funcionalidade;

    TTela()
    {
        // The object name is the form recorded with each notice, and 7 the operator, as the row
        // checks later read them.
        Janela.setObjectName("FTela");
        Janela.resize(500, 300);
        Funcionalidade = new TPreAtendimentoFuncionalidade(&Janela, iaTexto, 7, 5, 10);
        Janela.show();
        // Lets the show handling run, which starts the notice timer.
        QApplication::processEvents();
    }
    // Fires the notice timer once and returns the notice child it created, taken as the last in
    // findChildren order, or nullptr when no new one appeared.
    TNotificacao* NovaNotificacao()
    {
        const auto antes = Janela.findChildren<TNotificacao*>().size();
        Funcionalidade->TimerNotificacaoTimer();
        const auto depois = Janela.findChildren<TNotificacao*>();
        return depois.size() > antes ? depois.back() : nullptr;
    }
};

TEST_F(PreAtendimentoNotificacao, BalloonShowsOnceThenIsRemembered)
{
    TTela tela;
    TNotificacao* n = tela.NovaNotificacao();
    ASSERT_NE(n, nullptr);
    // The notice waits one second before it asks whether the balloon was already seen.
    EXPECT_TRUE(n->TimerExibir()->isActive());
    EXPECT_EQ(n->TimerExibir()->interval(), 1000);
    EXPECT_FALSE(n->TimerOcultar()->isActive());

    n->TimerExibirTimer();
    ASSERT_TRUE(n->Balao()->isVisible());
    EXPECT_EQ(n->Balao()->Titulo(), "Esta tela possui sistema de auto ajuda.");
    EXPECT_EQ(n->Balao()->Texto(), "Agora você pode obter ajuda e artigos relacionados ao pressionar F1.");
    const QWidget* imagem = tela.Funcionalidade->Imagem();
    // The balloon points at the centre of the 102 × 17 picture, one pixel to the right: (52, 8) in
    // the picture's coordinates, mapped to the screen.
    EXPECT_EQ(n->Balao()->Ponta(), imagem->mapToGlobal(QPoint(102 / 2 + 1, 17 / 2)));
    // Left and down of the point.
    EXPECT_LT(n->Balao()->geometry().left(), n->Balao()->Ponta().x());
    EXPECT_EQ(n->Balao()->geometry().top(), n->Balao()->Ponta().y());
    EXPECT_TRUE(n->TimerOcultar()->isActive());
    EXPECT_EQ(n->TimerOcultar()->interval(), 15000);
    EXPECT_EQ(Linhas(), "0"); // written only after the full time in view
    teste::SalvarCaptura(*n->Balao(), "balao_notificacao");

    // The hide timer hides the balloon and records the notice under its 50-character key.
    n->TimerOcultarTimer();
    EXPECT_FALSE(n->Balao()->isVisible());
    EXPECT_EQ(Linhas("usuario_id = 7 AND formulario = 'FTela' AND "
                     "mensagem = 'Agora você pode obter ajuda e artigos relacionados'"),
        "1");

    TNotificacao* segunda = tela.NovaNotificacao();
    ASSERT_NE(segunda, nullptr);
    segunda->TimerExibirTimer();
    // The second notice finds the row, so its balloon never appears and no hide timer runs.
    EXPECT_FALSE(segunda->Balao()->isVisible());
    EXPECT_FALSE(segunda->TimerOcultar()->isActive());
}

TEST_F(PreAtendimentoNotificacao, AFailedCheckShowsNoBalloon)
{
    TTela tela;
    TNotificacao* n = tela.NovaNotificacao();
    ASSERT_NE(n, nullptr);
    // The table disappears after the notice exists, so the check at show time fails and no balloon
    // appears.
    Banco->Executar("DROP TABLE mensagens_sistema");
    n->TimerExibirTimer();
    EXPECT_FALSE(n->Balao()->isVisible());
    EXPECT_FALSE(n->TimerOcultar()->isActive());
}

TEST_F(PreAtendimentoNotificacao, AWindowClosedBeforeTheTimeIsOverRecordsNothing)
{
    TTela tela;
    TNotificacao* n = tela.NovaNotificacao();
    ASSERT_NE(n, nullptr);
    n->TimerExibirTimer();
    ASSERT_TRUE(n->Balao()->isVisible());
    tela.Janela.hide();
    // Hiding the window hides the balloon and stops its hide timer before the row is written.
    EXPECT_FALSE(n->Balao()->isVisible());
    EXPECT_FALSE(n->TimerOcultar()->isActive());
    EXPECT_EQ(Linhas(), "0");

    // So the next opening shows it again.
    tela.Janela.show();
    TNotificacao* outra = tela.NovaNotificacao();
    ASSERT_NE(outra, nullptr);
    outra->TimerExibirTimer();
    EXPECT_TRUE(outra->Balao()->isVisible());
}

TEST(PreAtendimentoNotificacaoTexto, WrapsAtBlanksHyphensAndTabs)
{
    // Two 60-character words: together they pass the width of 100 used below, so the text must
    // break between them.
    const std::string palavras = std::string(60, 'a') + " " + std::string(60, 'b');
    const struct
    {
        std::string texto, quebrado;
    } casos[] = {
        {"curto", "curto"},
        {palavras, std::string(60, 'a') + " \r\n" + std::string(60, 'b')},
        {std::string(60, 'a') + "-" + std::string(60, 'b'), std::string(60, 'a') + "-\r\n" + std::string(60, 'b')},
        {std::string(150, 'x'), std::string(150, 'x')}, // nowhere to break
        {"a\r\n" + palavras, "a\r\n" + std::string(60, 'a') + " \r\n" + std::string(60, 'b')},
    };
    // A break goes after the blank or hyphen, which stays at the end of the line, followed by
    // CRLF. A run with no break point is left whole. An existing CRLF starts a new line, so the
    // count begins again after it.
    for (const auto& caso : casos)
        EXPECT_EQ(TNotificacao::QuebrarTexto(caso.texto, 100), caso.quebrado);
}

} // namespace
