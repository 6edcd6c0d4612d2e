/*
 * Checks how the application starts and survives faults. An exception leaving a Qt event handler
 * becomes one error box recorded by TCaixaMensagem, with the program's title, the message plus a
 * full stop and an OK button, and later events are still delivered. The application name is that
 * same title. Starting with a connection file that points at a port from TReleTcp::PortaLivre asks
 * the operator once, and a no still shows the main window at its fixed size, with the database not
 * connected.
 */
#include "app/TAplicacao.h"
#include "cancel/UFMainCancelarFP.h"
#include "support/Captura.h"
#include "util/Excecoes.h"
#include "util/TCaixaMensagem.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An object whose event handler fails, as a screen's handler may on a database error.
class FalhaNoEvento : public QObject
{
public:
    bool event(QEvent* e) override
    {
        // Only the user event fails, and every other event reaches QObject's own handling, so the
        // object behaves normally otherwise.
        if (e->type() == QEvent::User)
            throw EDatabaseError("Lost connection to server during query");
        return QObject::event(e);
    }
};

TEST(Aplicacao, AnExceptionEscapingAHandlerIsShownAndTheProgramGoesOn)
{
    // Empties the record of boxes shown so far, so the counts below see only this test's boxes.
    TCaixaMensagem::Limpar();
    FalhaNoEvento objeto;
    QCoreApplication::postEvent(&objeto, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    ASSERT_EQ(TCaixaMensagem::Mostradas().size(), 1u);
    const TCaixaMostrada& caixa = TCaixaMensagem::Mostradas()[0];
    EXPECT_EQ(caixa.Icone, TIconeCaixa::Erro);
    EXPECT_EQ(caixa.Titulo, "Cancelar vendas Farmácia Popular");
    EXPECT_EQ(caixa.Texto, "Lost connection to server during query.");
    EXPECT_EQ(caixa.Botoes, TBotoesCaixa::Ok);
    // Still alive: the next event is delivered normally.
    QCoreApplication::postEvent(&objeto, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    EXPECT_EQ(TCaixaMensagem::Mostradas().size(), 2u);
}

TEST(Aplicacao, ApplicationTitle)
{
    EXPECT_EQ(QCoreApplication::applicationName().toStdString(), "Cancelar vendas Farmácia Popular");
}

} // namespace

#include "app/Inicio.h"
#include "data/IPerguntaOperador.h"
#include "data/UDmGerente.h"
#include "support/BancoTeste.h"
#include "support/ReleTcp.h"

namespace {

class SempreNao : public IPerguntaOperador
{
public:
    int Vezes = 0;
    // Counts the questions and always answers no, whatever is asked.
    bool PerguntarSimNao(const std::string&, const std::string&) override
    {
        ++Vezes;
        return false;
    }
};

class Inicio : public teste::TesteComBanco
{
};

TEST_F(Inicio, AnsweringNoStillOpensTheMainWindow)
{
    EsquecerInstancias();
    const teste::TServidorTeste& s = teste::TServidorTeste::DoAmbiente();
    // The server's user and password are the real ones, so only the address differs from a working
    // connection.
    EscreverConnectionConf(
        "127.0.0.1:" + std::to_string(teste::TReleTcp::PortaLivre()), Banco->Nome(), s.Usuario, s.Senha);
    SempreNao pergunta;
    const auto janela = IniciarPrograma(pergunta);
    EXPECT_EQ(pergunta.Vezes, 1);
    EXPECT_FALSE(dmGerente->BancodeDados.Connected());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    EXPECT_EQ(janela->size(), QSize(TFMainCancelarFP::LarguraCliente, TFMainCancelarFP::AlturaCliente));
    EncerrarPrograma();
}

} // namespace
