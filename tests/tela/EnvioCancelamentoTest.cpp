// Sending a cancellation from the screen, end to end: the operator's keys and clicks on the real screen, the
// test database, the HTTPS service on loopback, and the dialog the operator sees.
#include "tela/TesteTela.h"

#include "BuildSettings.h"
#include "cancel/UProgresso.h"
#include "data/PastaExecutavel.h"
#include "diario/TDiarioCancelamentos.h"
#include "service/FalhaTransporte.h"
#include "service/TWebServiceEvents.h"
#include "support/Captura.h"
#include "support/Fixtures.h"
#include "support/ServidorHttpsTeste.h"
#include "ui/UMensagemGenerica3.h"
#include "util/TAoSair.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <map>
#include <regex>
#include <sstream>

namespace {

using namespace teste;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Matcher;
using ::testing::StartsWith;

const char* const Caminho = "/farmaciahomologa/services/ServicoSolicitacaoWS";

// One product of a reply: bar code, quantity cancelled as the service writes it, and its remark.
struct TProdutoRetorno
{
    std::string Barras;
    std::string Estornada;
    std::string Observacao;
};

std::string RespostaEstorno(
    const std::string& situacao, const std::string& descricao, const std::vector<TProdutoRetorno>& produtos)
{
    std::string itens;
    for (const TProdutoRetorno& p : produtos)
        itens += "<MedicamentoDTO><coCodigoBarra>" + p.Barras + "</coCodigoBarra><inAutorizacaoEstorno>" + p.Observacao
            + "</inAutorizacaoEstorno><qtEstornada>" + p.Estornada + "</qtEstornada></MedicamentoDTO>";
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
                       "<r:executarEstornoResponse xmlns:r=\"")
        + BuildSettings::ServiceNamespace + "\"><resultado><arrMedicamentoDTO>" + itens
        + "</arrMedicamentoDTO><descMensagemErro>" + descricao + "</descMensagemErro><inSituacaoEstorno>" + situacao
        + "</inSituacaoEstorno><nuEstorno>4711</nuEstorno></resultado></r:executarEstornoResponse></S:Body>"
          "</S:Envelope>";
}

// Texts of the elements called `nome` in a request, in document order (our writer puts every value in an
// element of its own, and the objects of an array in array order).
std::vector<std::string> Valores(const std::string& xml, const std::string& nome)
{
    const std::regex padrao("<" + nome + "(?:\\s[^>]*)?(?:/>|>([^<]*)</" + nome + ">)");
    std::vector<std::string> r;
    for (auto i = std::sregex_iterator(xml.begin(), xml.end(), padrao); i != std::sregex_iterator(); ++i)
        r.push_back((*i)[1].str());
    return r;
}

// What the operator saw of one message dialog, and of the screen behind it at that moment.
struct TDialogoVisto
{
    bool Exibido = false;
    std::string Legenda; // window caption: the kind of message
    TTipoMensagem Tipo = tmNenhum;
    std::string Titulo;
    std::string Subtitulo; // "" when none
    std::string Mensagem;
    int Espera = 0; // seconds before the buttons can be used
    bool ProgressoAberto = true; // the progress window was still there
    bool EnviarHabilitado = true; // the send button could be clicked while the dialog showed
};

class EnvioCancelamento : public teste::TesteTela
{
protected:
    void SetUp() override
    {
        TesteTela::SetUp();
        Servidor = std::make_unique<teste::TServidorHttpsTeste>();
        Banco->Executar("INSERT INTO filial (filial_id, nome, cgc, usuario_fp, senha_fp, modo_fp) VALUES "
                        "(1, 'Farmácia Central', '11.222.333/0001-81', 'farmacia01', 'senhaFarmacia', 'Z');"
                        "INSERT INTO usuario (usuario_id, nome, cpf, senha_fp, usuario_fp, status, apagado) VALUES "
                        "(10, 'Ana Souza', '529.982.247-25', 'segredo', 'ana.fp', 'S', 'N');"
                        "INSERT INTO produto (produto_id, barras, descricao, qtde_apres, apagado) VALUES "
                        "(1, '7891000100103', 'Losartana 50mg', 30, 'N'),"
                        "(2, '7891000100110', 'Metformina 850mg', 60, 'N'),"
                        "(3, '7891000100127', 'Sinvastatina 20mg', 28, 'N');"
                        "INSERT INTO venda_autorizacao_fp (pre_autorizacao, filial_id, produto_id, qtde_autorizada, "
                        "qtde_apresentacao) VALUES ('1.234.567', 1, 2, 2, 60), ('1.234.567', 1, 3, 1, 28);"
                        "INSERT INTO filial_config_fp_url (filial_id, homologacao, producao) VALUES (1, '"
            + Servidor->Url(Caminho) + "', '" + Servidor->Url("/producao") + "')");
        AbrirTela();
    }

    void TearDown() override
    {
        tela.reset();
        Servidor.reset();
        TesteTela::TearDown();
    }

    // The operator's cancellation: user 10, the authorisation of the sale recorded locally (its products come in
    // at once), an unknown product (nothing to cancel), one more product, and a quantity changed in the grid, left
    // typed in its cell or posted.
    void MontarCancelamento(bool deixarNaCelula = false)
    {
        Preencher("DBUsuarioId", "10");
        Preencher("DBAutorizacao", "1234567");
        AdicionarProduto(Desconhecido, "1");
        AdicionarProduto(Losartana, "2");
        ClicarCelula(1, 2);
        Teclar("3");
        if (deixarNaCelula)
            return;
        Tecla(Qt::Key_Return); // on to "Qtde Apres."
        Tecla(Qt::Key_Return); // leaving the last editable column posts the row
    }

    // Clicks `botao` and reads the message dialog that comes up.
    TDialogoVisto Clicar(const char* botao)
    {
        return Acionar([this, botao] { QTest::mouseClick(Botao(botao), Qt::LeftButton); });
    }

    // The same for any way of pressing a button: `acao` returns once whatever it pressed has run.
    TDialogoVisto Acionar(const std::function<void()>& acao)
    {
        TDialogoVisto visto;
        TfrmMensagemGenerica3::AoExibir([&](const TMensagemExibida& m) {
            visto = {true, m.Legenda, m.Tipo, m.Titulo, m.Subtitulo, m.Mensagem, m.TempoEspera,
                TFProgresso::Atual() != nullptr, Botao("btnEnviarCancelamento")->isEnabled()};
        });
        // These tests repeat sends on purpose: the question before sending again an authorisation the journal
        // knows as cancelled is answered Yes (no other box of a send asks anything).
        TCaixaMensagem::ResponderProxima(TRespostaCaixa::Sim);
        acao();
        TfrmMensagemGenerica3::AoExibir({});
        return visto;
    }

    TDialogoVisto Enviar() { return Clicar("btnEnviarCancelamento"); }

    std::unique_ptr<teste::TServidorHttpsTeste> Servidor;
};

TEST_F(EnvioCancelamento, TheRequestCarriesTheAuthorisationAsTypedTheBranchTheProductsToCancelAndTheCredentials)
{
    MontarCancelamento(true);
    Servidor->ResponderProxima(TRespostaTeste::Xml(RespostaEstorno("00E", "", {{Metformina, "120", ""}})));
    const TDialogoVisto visto = Enviar();
    ASSERT_TRUE(visto.Exibido);
    ASSERT_EQ(Servidor->QuantidadeRequisicoes(), 1u);

    const teste::TRequisicaoRecebida r = Servidor->UltimaRequisicao();
    EXPECT_EQ(r.Metodo, "POST");
    EXPECT_EQ(r.Caminho, Caminho);
    EXPECT_EQ(r.Cabecalho("SOAPAction"), "\"\"");
    EXPECT_THAT(r.Corpo, HasSubstr("executarEstorno"));
    // Recorded locally as 1.234.567, sent as typed.
    EXPECT_THAT(Valores(r.Corpo, "nuAutorizacao"), ElementsAre("1234567"));
    EXPECT_THAT(Valores(r.Corpo, "nuCnpj"), ElementsAre("11222333000181"));
    // Grid order; the unknown product (presentation 0) has nothing to cancel and stays out; the quantity left
    // typed in its cell counts (3 × 28).
    EXPECT_THAT(Valores(r.Corpo, "coCodigoBarra"), ElementsAre(Metformina, Sinvastatina, Losartana));
    EXPECT_THAT(Valores(r.Corpo, "qtDevolvida"), ElementsAre("120", "84", "60"));
    EXPECT_THAT(Valores(r.Corpo, "qtEstornada"), ElementsAre("0", "0", "0"));
    EXPECT_THAT(Valores(r.Corpo, "inAutorizacaoEstorno"), ElementsAre("", "", ""));
    EXPECT_THAT(Valores(r.Corpo, "usuarioFarmacia"), ElementsAre("farmacia01"));
    EXPECT_THAT(Valores(r.Corpo, "senhaFarmacia"), ElementsAre("senhaFarmacia"));
    EXPECT_THAT(Valores(r.Corpo, "usuarioVendedor"), ElementsAre("52998224725"));
    EXPECT_THAT(Valores(r.Corpo, "senhaVendedor"), ElementsAre("segredo"));

    // The walk over the products leaves the grid on the row the operator was on.
    EXPECT_EQ(grade->currentIndex().row(), 1);

    // Pressing send again sends the same request again: nothing was cleared.
    const std::vector<std::string> tela = Tela();
    EXPECT_THAT(tela,
        ElementsAre("10", "Ana Souza", "1234567", "7891000100110|Metformina 850mg|2|60|120",
            "7891000100127|Sinvastatina 20mg|3|28|84", "7891000100134|PRODUTO NÃO LOCALIZADO|1|0|0",
            "7891000100103|Losartana 50mg|2|30|60"));
    Servidor->ResponderProxima(TRespostaTeste::Xml(RespostaEstorno("00E", "", {})));
    EXPECT_TRUE(Enviar().Exibido);
    ASSERT_EQ(Servidor->QuantidadeRequisicoes(), 2u);
    EXPECT_EQ(Servidor->Requisicoes()[1].Corpo, r.Corpo);
    EXPECT_EQ(Tela(), tela);
}

TEST_F(EnvioCancelamento, EachOutcomeIsShownAfterTheSendAndAgainWithoutWaitingAsTheLastResult)
{
    MontarCancelamento();
    const std::string url = Servidor->Url(Caminho);
    const std::string ilegivel = "<html><body>Manutenção</body></html>";

    struct Caso
    {
        const char* Nome;
        std::function<void()> Preparar;
        bool ChegaAoServico;
        std::string Titulo;
        std::string Subtitulo;
        Matcher<std::string> Mensagem;
        bool Erro; // error icon and caption, else information
        int Espera;
    };
    const auto responder = [this](TRespostaTeste r) { return [this, r] { Servidor->ResponderProxima(r); }; };
    const std::string falha = "Falha no envio do cancelamento";
    const std::string recusa = "Falha no cancelamento da autorização";
    const std::string sucesso = "Cancelamento processado com sucesso";
    const Caso casos[] = {
        {"00E, two products, 2.9 reported",
            responder(
                TRespostaTeste::Xml(RespostaEstorno("00E", "", {{Metformina, "120", ""}, {Sinvastatina, "2.9", ""}}))),
            true, sucesso, "00E - Estorno autorizado.",
            "Barras: 7891000100110 - Cancelado: 120\r\nBarras: 7891000100127 - Cancelado: 2", false, 5},
        // After a success, a failure is what the last result shows.
        {"SOAP fault",
            responder(TRespostaTeste::Xml(teste::LerFixtureSoap("resposta_fault.xml"), 500, "Internal Server Error")),
            true, falha, "", "Usuário ou senha inválidos para a farmácia.", true, 0},
        {"01E", responder(TRespostaTeste::Xml(RespostaEstorno("01E", "", {{Losartana, "30", ""}}))), true, sucesso,
            "01E - Estorno parcialmente autorizado.", "Barras: 7891000100103 - Cancelado: 30", false, 5},
        // Even a failure without a message is shown as a failure, never as the success before it.
        {"failure without a message", [this] { FalharSemMensagem = true; }, false, falha, "",
            "O envio falhou sem informar o motivo.", true, 0},
        {"refusal with remarks",
            responder(TRespostaTeste::Xml(RespostaEstorno("02E", "ESTORNO NÃO AUTORIZADO",
                {{Metformina, "0", "QUANTIDADE SUPERIOR À DISPENSADA"}, {Sinvastatina, "0", ""},
                    {Losartana, "0", "PRODUTO NÃO CONSTA NA AUTORIZAÇÃO"}}))),
            true, recusa, "02E - ESTORNO NÃO AUTORIZADO",
            "Barras: 7891000100110\r\nQUANTIDADE SUPERIOR À DISPENSADA\r\n\r\nBarras: 7891000100103\r\nPRODUTO NÃO "
            "CONSTA "
            "NA AUTORIZAÇÃO",
            true, 3},
        {"HTTP error", responder(TRespostaTeste::Xml("", 404, "Not Found")), true, falha, "",
            "Not Found (404) - '" + url + "'", true, 0},
        // A gateway that forwarded the request and gave up waiting: the service may have carried it out.
        {"gateway error", responder(TRespostaTeste::Xml("", 503, "Service Unavailable")), true, falha, "",
            "Service Unavailable (503) - '" + url + "'\r\n\r\n" + AvisoRequisicaoEnviada(), true, 0},
        {"refusal without remarks",
            responder(TRespostaTeste::Xml(RespostaEstorno("03E", "AUTORIZAÇÃO JÁ ESTORNADA", {{Metformina, "0", ""}}))),
            true, recusa, "", "03E - AUTORIZAÇÃO JÁ ESTORNADA", true, 3},
        {"time-out",
            [this] {
                TRespostaTeste lenta = TRespostaTeste::Xml(RespostaEstorno("00E", "", {}));
                lenta.Atraso = std::chrono::seconds(30);
                Servidor->ResponderProxima(lenta);
                TempoTotalMs = 300;
            },
            true, falha, "", StartsWith("O servidor não respondeu dentro do tempo limite - URL:" + url), true, 0},
        {"unreadable reply", responder(TRespostaTeste::Xml(ilegivel)), true, falha, "",
            "A resposta do serviço não é um envelope SOAP 1.1 com um Body.\r\nMotivo: o elemento raiz é 'html', não "
            "o Envelope do SOAP 1.1",
            true, 0},
        {"dropped connection", responder(TRespostaTeste::Derrubar()), true, falha, "", HasSubstr(" - URL:" + url), true,
            0},
        // The reply is outside input: quantities no integer holds are written out, not converted.
        {"00E, quantities out of range",
            responder(TRespostaTeste::Xml(RespostaEstorno("00E", "",
                {{Metformina, "NaN", ""}, {Sinvastatina, "-INF", ""}, {Losartana, "1e20", ""},
                    {Desconhecido, "-2.9", ""}}))),
            true, sucesso, "00E - Estorno autorizado.",
            "Barras: 7891000100110 - Cancelado: NaN\r\nBarras: 7891000100127 - Cancelado: -INF\r\nBarras: "
            "7891000100103 - Cancelado: 100000000000000000000\r\nBarras: 7891000100134 - Cancelado: -2",
            false, 5},
        {"environment not set", [this] { Banco->Executar("UPDATE filial SET modo_fp = 'H'"); }, false, falha, "",
            "Ambiente da Farmácia Popular não informado!\r\nVerifique o cadastro da filial.", true, 0},
    };

    const std::vector<std::string> antes = Tela();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        TempoTotalMs = 10000;
        FalharSemMensagem = false;
        caso.Preparar();
        const std::size_t requisicoes = Servidor->QuantidadeRequisicoes();
        const TDialogoVisto visto = Enviar();
        ASSERT_TRUE(visto.Exibido);
        EXPECT_EQ(Servidor->QuantidadeRequisicoes(), requisicoes + (caso.ChegaAoServico ? 1 : 0));
        EXPECT_EQ(visto.Legenda, caso.Erro ? "Erro" : "Informação");
        EXPECT_EQ(visto.Tipo, caso.Erro ? tmErro : tmInformacao);
        EXPECT_EQ(visto.Titulo, caso.Titulo);
        EXPECT_EQ(visto.Subtitulo, caso.Subtitulo);
        EXPECT_THAT(visto.Mensagem, caso.Mensagem);
        EXPECT_EQ(visto.Espera, caso.Espera);
        // The progress window went before the outcome came up; the send button waits for the outcome.
        EXPECT_FALSE(visto.ProgressoAberto);
        EXPECT_FALSE(visto.EnviarHabilitado);
        EXPECT_EQ(TFProgresso::Atual(), nullptr);
        EXPECT_TRUE(Botao("btnEnviarCancelamento")->isEnabled());
        EXPECT_EQ(Tela(), antes);

        // The same dialog again, without the waiting time.
        AteOcioso();
        ASSERT_TRUE(Botao("btnUltimoEnvio")->isEnabled());
        const TDialogoVisto ultimo = Clicar("btnUltimoEnvio");
        ASSERT_TRUE(ultimo.Exibido);
        EXPECT_EQ(ultimo.Legenda, visto.Legenda);
        EXPECT_EQ(ultimo.Titulo, visto.Titulo);
        EXPECT_EQ(ultimo.Subtitulo, visto.Subtitulo);
        EXPECT_EQ(ultimo.Mensagem, visto.Mensagem);
        EXPECT_EQ(ultimo.Espera, 0);
        EXPECT_EQ(Servidor->QuantidadeRequisicoes(), requisicoes + (caso.ChegaAoServico ? 1 : 0));
    }
}

TEST_F(EnvioCancelamento, WhileTheServiceIsCalledTheScreenPaintsTakesNoInputAndCannotSendTwice)
{
    MontarCancelamento();
    TRespostaTeste lenta = TRespostaTeste::Xml(RespostaEstorno("00E", "", {{Metformina, "120", ""}}));
    lenta.Atraso = std::chrono::milliseconds(800);
    Servidor->ResponderProxima(lenta);

    int batidas = 0;
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] { ++batidas; });
    relogio.start(20);
    bool durante = false;
    QTimer::singleShot(300, [&] {
        durante = true;
        TFProgresso* progresso = TFProgresso::Atual();
        ASSERT_NE(progresso, nullptr);
        EXPECT_TRUE(progresso->isVisible());
        EXPECT_EQ(progresso->windowTitle().toStdString(), "Aguarde...");
        EXPECT_EQ(progresso->findChild<QLabel*>("Label1")->text().toStdString(), "Enviando cancelamento");
        auto* enviar = Botao("btnEnviarCancelamento");
        EXPECT_FALSE(enviar->isEnabled());
        QPixmap quadro = tela->screen()->grabWindow(0);
        QDir().mkpath(KYM_PASTA_CAPTURAS);
        quadro.save(QString(KYM_PASTA_CAPTURAS) + "/envio_progresso.png");
        // The operator's clicks and keys do nothing meanwhile, and the window cannot be closed under the call.
        QTest::mouseClick(enviar, Qt::LeftButton);
        QTest::keyClick(tela->windowHandle(), Qt::Key_E, Qt::AltModifier);
        // (the progress window has the focus: keys are sent to the grid itself)
        QTest::mouseClick(
            grade->viewport(), Qt::LeftButton, {}, grade->visualRect(grade->model()->index(0, 2)).center());
        QTest::keyClick(grade, Qt::Key_9);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : grade, Qt::Key_Return);
        QTest::mouseClick(Botao("btnFechar"), Qt::LeftButton);
        tela->close();
    });
    const std::vector<std::string> antes = Tela();
    const TDialogoVisto visto = Enviar();
    relogio.stop();
    EXPECT_TRUE(durante);
    EXPECT_TRUE(visto.Exibido);
    EXPECT_EQ(visto.Titulo, "Cancelamento processado com sucesso");
    // Timers kept firing while the call was out: the interface thread was not blocked.
    EXPECT_GE(batidas, 10);
    EXPECT_EQ(Servidor->QuantidadeRequisicoes(), 1u);
    EXPECT_TRUE(tela->isVisible());
    EXPECT_EQ(Tela(), antes);
    EXPECT_TRUE(TCaixaMensagem::Mostradas().empty());
}

// Keys typed ahead, still waiting when the send has been checked, reach nothing until the outcome is shown: the
// request is what the screen showed, and the keys are dropped, not kept for later.
TEST_F(EnvioCancelamento, KeysTypedAheadOfTheSendChangeNothingThatIsSent)
{
    MontarCancelamento();
    const auto postar = [](QWidget* alvo, Qt::Key tecla, Qt::KeyboardModifiers mod) {
        for (QEvent::Type tipo : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(alvo, new QKeyEvent(tipo, tecla, mod));
    };
    struct Caso
    {
        const char* Nome;
        std::function<void()> Digitar;
    };
    const Caso casos[] = {
        {"minus and Yes on a product",
            [&] {
                ClicarCelula(1, 1);
                postar(grade, Qt::Key_Minus, Qt::KeypadModifier);
                TCaixaMensagem::ResponderProxima(TRespostaCaixa::Sim);
            }},
        {"Enter in the quantity strip",
            [&] {
                Edit("EditBarras")->setFocus();
                Teclar(Losartana);
                Edit("EditQtde")->setFocus();
                Edit("EditQtde")->selectAll();
                Teclar("5");
                postar(Edit("EditQtde"), Qt::Key_Return, Qt::NoModifier);
            }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        Servidor->ResponderProxima(TRespostaTeste::Xml(RespostaEstorno("00E", "", {})));
        const std::size_t requisicoes = Servidor->QuantidadeRequisicoes();
        const std::vector<std::string> antes = Tela();
        TCaixaMensagem::Limpar();
        caso.Digitar();
        EXPECT_TRUE(Enviar().Exibido);
        ASSERT_EQ(Servidor->QuantidadeRequisicoes(), requisicoes + 1);
        const std::string corpo = Servidor->UltimaRequisicao().Corpo;
        EXPECT_THAT(Valores(corpo, "coCodigoBarra"), ElementsAre(Metformina, Sinvastatina, Losartana));
        EXPECT_THAT(Valores(corpo, "qtDevolvida"), ElementsAre("120", "84", "60"));
        AteOcioso();
        EXPECT_EQ(Tela(), antes);
        // The only question is the journal's, before sending the same authorisation again.
        for (const TCaixaMostrada& caixa : Caixas())
            EXPECT_TRUE(caixa.Texto.starts_with("Esta autorização já tem cancelamento")) << caixa.Texto;
        TCaixaMensagem::Limpar();
        Edit("EditBarras")->clear();
    }
}

TEST_F(EnvioCancelamento, ADatabaseLostBeforeTheCredentialsFailsThatSendAndTheNextOneGoesOut)
{
    MontarCancelamento();
    const std::vector<std::string> antes = Tela();
    const std::string ids = Banco->Valor("SELECT GROUP_CONCAT(id) FROM information_schema.processlist WHERE db = '"
        + Banco->Nome() + "' AND id <> CONNECTION_ID()");
    ASSERT_FALSE(ids.empty());
    std::stringstream lista(ids);
    for (std::string id; std::getline(lista, id, ',');)
        Banco->Executar("KILL " + id);

    const TDialogoVisto falha = Enviar();
    ASSERT_TRUE(falha.Exibido);
    EXPECT_EQ(falha.Titulo, "Falha no envio do cancelamento");
    EXPECT_EQ(falha.Tipo, tmErro);
    EXPECT_FALSE(falha.Mensagem.empty());
    EXPECT_EQ(TFProgresso::Atual(), nullptr);
    EXPECT_TRUE(Botao("btnEnviarCancelamento")->isEnabled());
    EXPECT_EQ(Tela(), antes);
    EXPECT_EQ(Servidor->QuantidadeRequisicoes(), 0u);

    // The database connection is opened again: sending once more reaches the service.
    Servidor->ResponderProxima(TRespostaTeste::Xml(RespostaEstorno("00E", "", {{Metformina, "120", ""}})));
    const TDialogoVisto envio = Enviar();
    ASSERT_TRUE(envio.Exibido);
    EXPECT_EQ(envio.Legenda, "Informação");
    EXPECT_EQ(Servidor->QuantidadeRequisicoes(), 1u);
}

TEST_F(EnvioCancelamento, AReplyWithoutValueShowsNothingAndLeavesNoLastResult)
{
    MontarCancelamento();
    Servidor->ResponderProxima(TRespostaTeste::Xml(RespostaEstorno("00E", "", {{Metformina, "120", ""}})));
    ASSERT_TRUE(Enviar().Exibido);
    Servidor->ResponderProxima(TRespostaTeste::Xml(
        std::string(
            "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body><r:executarEstornoResponse "
            "xmlns:r=\"")
        + BuildSettings::ServiceNamespace + "\"/></S:Body></S:Envelope>"));
    EXPECT_FALSE(Enviar().Exibido);
    EXPECT_EQ(Servidor->QuantidadeRequisicoes(), 2u);
    EXPECT_TRUE(Botao("btnEnviarCancelamento")->isEnabled());
    AteOcioso();
    EXPECT_FALSE(Botao("btnUltimoEnvio")->isEnabled());
}

TEST_F(EnvioCancelamento, WithTheLogSwitchedOnTheCallWritesTheRequestAndTheReplyBesideTheProgram)
{
    EscreverSistemaIni("[FilialMatriz]\r\nusa_fislogica=1\r\nCodLogica=1\r\n[log]\r\nfarmpop=1\r\n");
    MontarCancelamento();
    const std::string resposta = RespostaEstorno("00E", "", {{Metformina, "120", ""}});
    Servidor->ResponderProxima(TRespostaTeste::Xml(resposta));
    ASSERT_TRUE(Enviar().Exibido);

    std::map<std::string, std::string> arquivos; // name prefix -> content
    for (const auto& entrada : std::filesystem::directory_iterator(Pasta->Caminho())) {
        const std::string nome = entrada.path().filename().string();
        for (const char* prefixo : {"farma_pop_env_", "farma_pop_resp_"})
            if (nome.starts_with(prefixo))
                arquivos[prefixo] = Pasta->Ler(nome);
    }
    ASSERT_EQ(arquivos.size(), 2u);
    EXPECT_THAT(arquivos["farma_pop_env_"], HasSubstr(">1234567</nuAutorizacao>"));
    EXPECT_THAT(arquivos["farma_pop_resp_"], StartsWith(resposta));
}

// A file of the log that cannot be written (here the reply's: once the request has arrived, the program's folder
// becomes one under a plain file, which stops even root) never turns an answered call into a failure: the reply is
// shown, and then why the log is missing.
TEST_F(EnvioCancelamento, AMessageLogThatCannotBeWrittenIsToldAfterTheReply)
{
    EscreverSistemaIni("[FilialMatriz]\r\nusa_fislogica=1\r\nCodLogica=1\r\n[log]\r\nfarmpop=1\r\n");
    const auto relogio = TWebServiceEvents::Relogio;
    TWebServiceEvents::Relogio = [] { return std::time_t(1'800'000'000); };
    const std::string pasta = PastaExecutavel();
    const TAoSair restaurar([&] {
        TWebServiceEvents::Relogio = relogio;
        DefinirPastaExecutavel(pasta);
    });
    Pasta->Escrever("arquivo", "");
    const std::string inacessivel = pasta + "arquivo/";
    const std::string resp = inacessivel + "farma_pop_resp_" + TWebServiceEvents::CarimboHorario() + ".xml";
    MontarCancelamento();
    const std::string resposta = RespostaEstorno("00E", "", {{Metformina, "120", ""}});
    Servidor->DefinirResponder([&](const TRequisicaoRecebida&) {
        DefinirPastaExecutavel(inacessivel);
        return TRespostaTeste::Xml(resposta);
    });
    const TDialogoVisto visto = Enviar();
    EXPECT_EQ(visto.Titulo, "Cancelamento processado com sucesso");
    EXPECT_EQ(visto.Mensagem,
        "Barras: " + std::string(Metformina) + " - Cancelado: 120\r\n\r\nNão foi possível gravar o log de mensagens \""
            + resp + "\": a pasta não existe.");
    EXPECT_TRUE(Pasta->Existe("farma_pop_env_" + TWebServiceEvents::CarimboHorario() + ".xml"));
    EXPECT_EQ(Servidor->QuantidadeRequisicoes(), 1u);
}

} // namespace

namespace {

// Every way of sending, with every kind of edit left half done: what leaves is what the screen shows at that
// moment, or nothing.
TEST_F(EnvioCancelamento, WhatLeavesIsWhatTheScreenShowsWhateverWasLeftHalfTyped)
{
    Banco->Executar("INSERT INTO usuario (usuario_id, nome, cpf, senha_fp, usuario_fp, status, apagado) VALUES "
                    "(11, 'Bruno Lima', '111.444.777-35', 'outro', 'bruno.fp', 'S', 'N');"
                    "INSERT INTO venda_autorizacao_fp (pre_autorizacao, filial_id, produto_id, qtde_autorizada, "
                    "qtde_apresentacao) VALUES ('2.345.678', 1, 2, 2, 60), ('3.456.789', 1, 3, 1, 28)");
    enum class TEntrada
    {
        Clique,
        AltE,
        EspacoNoBotao,
        EnterNoBotao
    };
    struct Caso
    {
        const char* Nome;
        TEntrada Entrada;
        std::function<void()> Pendente; // leaves an edit half done; the focus stays where it was typed
        std::vector<std::string> Tela; // what the screen shows afterwards
        std::string Cpf; // operator of the request; "" when nothing may leave
        std::vector<std::string> Barras = {};
        std::vector<std::string> Quantidades = {};
        std::string Caixa = ""; // text of the message box shown, if any
    };
    const auto digitar = [this](const char* edit, const QString& texto) {
        return [this, edit, texto] {
            auto* e = Edit(edit);
            e->setFocus();
            e->selectAll();
            Teclar(texto);
        };
    };
    const auto celula = [this](int coluna, const QString& texto) {
        return [this, coluna, texto] {
            ClicarCelula(0, coluna);
            Teclar(texto);
            ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr); // the cell editor is open
        };
    };
    const std::string ana = "52998224725";
    // A send stopped because taking the pending edit changed the screen says so.
    const std::string outroOperador = "O cancelamento não foi enviado.\r\nUsuário alterado para: 11 - Bruno "
                                      "Lima.\r\n\r\nConfira a lista e envie novamente.";
    const std::string outraAutorizacao = "O cancelamento não foi enviado.\r\nAutorização alterada para: "
                                         "3456789.\r\nLista de produtos atualizada.\r\n\r\nConfira a lista e envie "
                                         "novamente.";
    const std::vector<std::string> vista = {"10", "Ana Souza", "2345678", "7891000100110|Metformina 850mg|1|60|60"};
    const Caso casos[] = {
        {"click, nothing pending", TEntrada::Clique, [] {}, vista, ana, {Metformina}, {"60"}},
        {"Alt+E, nothing pending", TEntrada::AltE, [] {}, vista, ana, {Metformina}, {"60"}},
        {"Space on the button", TEntrada::EspacoNoBotao, [] {}, vista, ana, {Metformina}, {"60"}},
        // Enter on any control but the quantity edit and the grid moves on: it does not press the button.
        {"Enter on the button", TEntrada::EnterNoBotao, [] {}, vista, ""},
        {"click, another operator typed", TEntrada::Clique, digitar("DBUsuarioId", "11"),
            {"11", "Bruno Lima", "2345678", vista[3]}, "", {}, {}, outroOperador},
        {"Alt+E, another operator typed", TEntrada::AltE, digitar("DBUsuarioId", "11"),
            {"11", "Bruno Lima", "2345678", vista[3]}, "", {}, {}, outroOperador},
        {"Alt+E, unknown operator typed", TEntrada::AltE, digitar("DBUsuarioId", "99"),
            {"99", "Ana Souza", "2345678", vista[3]}, "", {}, {}, "Usuário inválido."},
        {"click, another authorisation typed", TEntrada::Clique, digitar("DBAutorizacao", "3456789"),
            {"10", "Ana Souza", "3456789", "7891000100127|Sinvastatina 20mg|1|28|28"}, "", {}, {}, outraAutorizacao},
        {"Alt+E, another authorisation typed", TEntrada::AltE, digitar("DBAutorizacao", "3456789"),
            {"10", "Ana Souza", "3456789", "7891000100127|Sinvastatina 20mg|1|28|28"}, "", {}, {}, outraAutorizacao},
        // The same number again keeps the quantity the operator changed.
        {"click, same authorisation retyped", TEntrada::Clique, digitar("DBAutorizacao", "2345678"), vista, ana,
            {Metformina}, {"60"}},
        {"Alt+E, same authorisation retyped", TEntrada::AltE, digitar("DBAutorizacao", "2.345.678"), vista, ana,
            {Metformina}, {"60"}},
        {"click, cell open at 0", TEntrada::Clique, celula(3, "0"),
            {"10", "Ana Souza", "2345678", "7891000100110|Metformina 850mg|1|0|0"}, ""},
        {"Alt+E, cell open at 0", TEntrada::AltE, celula(3, "0"),
            {"10", "Ana Souza", "2345678", "7891000100110|Metformina 850mg|1|0|0"}, ""},
        {"click, cell open at a new quantity", TEntrada::Clique, celula(2, "3"),
            {"10", "Ana Souza", "2345678", "7891000100110|Metformina 850mg|3|60|180"}, ana, {Metformina}, {"180"}},
        {"Alt+E, cell open at a new quantity", TEntrada::AltE, celula(2, "3"),
            {"10", "Ana Souza", "2345678", "7891000100110|Metformina 850mg|3|60|180"}, ana, {Metformina}, {"180"}},
    };

    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        // A fresh screen and a first send: operator 10, the sale recorded locally (its one product loads at once),
        // and the operator's own change of its quantity; no journal remembers the cases before.
        tela.reset();
        for (const char* parte : {"", "-wal", "-shm"})
            std::filesystem::remove(TDiarioCancelamentos::CaminhoPadrao() + parte);
        AbrirTela();
        Preencher("DBUsuarioId", "10");
        Preencher("DBAutorizacao", "2345678");
        ClicarCelula(0, 2);
        Teclar("1");
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_Return);
        ASSERT_EQ(Tela(), vista);
        TCaixaMensagem::Limpar();

        caso.Pendente();
        Servidor->ResponderProxima(TRespostaTeste::Xml(RespostaEstorno("00E", "", {})));
        const std::size_t antes = Servidor->QuantidadeRequisicoes();
        auto* enviar = Botao("btnEnviarCancelamento");
        const TDialogoVisto visto = Acionar([&] {
            switch (caso.Entrada) {
            case TEntrada::Clique:
                QTest::mouseClick(enviar, Qt::LeftButton);
                break;
            case TEntrada::AltE:
                QTest::keyClick(tela->windowHandle(), Qt::Key_E, Qt::AltModifier);
                // The accelerator presses the button and releases it a moment later.
                EXPECT_TRUE(QTest::qWaitFor([enviar] { return !enviar->isDown(); }, 2000));
                break;
            case TEntrada::EspacoNoBotao:
            case TEntrada::EnterNoBotao:
                enviar->setFocus(Qt::TabFocusReason);
                QTest::keyClick(enviar, caso.Entrada == TEntrada::EspacoNoBotao ? Qt::Key_Space : Qt::Key_Return);
                break;
            }
        });

        EXPECT_EQ(Tela(), caso.Tela);
        if (caso.Cpf.empty()) {
            EXPECT_FALSE(visto.Exibido);
            EXPECT_EQ(Servidor->QuantidadeRequisicoes(), antes);
        } else {
            EXPECT_TRUE(visto.Exibido);
            ASSERT_EQ(Servidor->QuantidadeRequisicoes(), antes + 1);
            const std::string corpo = Servidor->UltimaRequisicao().Corpo;
            EXPECT_THAT(Valores(corpo, "nuAutorizacao"), ElementsAre(caso.Tela[2]));
            EXPECT_THAT(Valores(corpo, "usuarioVendedor"), ElementsAre(caso.Cpf));
            EXPECT_EQ(Valores(corpo, "coCodigoBarra"), caso.Barras);
            EXPECT_EQ(Valores(corpo, "qtDevolvida"), caso.Quantidades);
        }
        std::vector<std::string> caixas;
        for (const TCaixaMostrada& c : TCaixaMensagem::Mostradas())
            caixas.push_back(c.Texto);
        EXPECT_EQ(caixas, caso.Caixa.empty() ? std::vector<std::string>() : std::vector<std::string> {caso.Caixa});
        // The button says what its action does: with nothing to cancel it cannot be pressed.
        AteOcioso();
        EXPECT_EQ(enviar->isEnabled(), tela->findChild<QAction*>("EnviarCancelamentoAction")->isEnabled());
        EXPECT_EQ(enviar->isEnabled(), !caso.Tela[3].ends_with("|0"));
    }
}

} // namespace
