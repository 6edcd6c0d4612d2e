#include "service/TTransporteHttps.h"

#include "support/PastaTemporaria.h"
#include "support/ServidorHttpsTeste.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>

using teste::TOpcoesServidorHttps;
using teste::TRespostaTeste;
using teste::TServidorHttpsTeste;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

const std::string Caminho = "/farmaciapopular/services/ServicoSolicitacaoWS";
const std::string Envelope = "<?xml version=\"1.0\"?>\r\n<SOAP-ENV:Envelope>ação</SOAP-ENV:Envelope>";

class TransporteHttps : public ::testing::Test
{
protected:
    TransporteHttps() { Transporte.URL = Servidor.Url(Caminho); }

    // The message of the exception a call raises, or nullopt when it returns.
    std::optional<std::string> FalhaDe(const std::string& soapAction = "\"\"")
    {
        try {
            Transporte.Enviar("executarEstorno", soapAction, Envelope);
        } catch (const ESOAPHTTPException& e) {
            return std::string(e.what());
        }
        return std::nullopt;
    }

    TServidorHttpsTeste Servidor;
    TTransporteHttps Transporte;
};

TEST_F(TransporteHttps, PostsTheExactBytesWithTheSoapHeadersAndReturnsTheReplyBytes)
{
    // Large enough that a client would otherwise ask "Expect: 100-continue"; bytes outside ASCII and a CR kept.
    const std::string grande = Envelope + std::string(2 * 1024 * 1024, 'x');
    const std::string resposta = std::string("<r>\xff\xfe\r\n\0ok</r>", 13);
    for (const std::string& acao : {std::string("\"\""), std::string()}) {
        SCOPED_TRACE("soapAction [" + acao + "]");
        Servidor.ResponderProxima(TRespostaTeste::Xml(resposta));
        EXPECT_EQ(Transporte.Enviar("executarEstorno", acao, grande), resposta);
        const auto r = Servidor.UltimaRequisicao();
        EXPECT_EQ(r.Metodo, "POST");
        EXPECT_EQ(r.Caminho, Caminho);
        EXPECT_EQ(r.Versao, "HTTP/1.1");
        EXPECT_EQ(r.Cabecalho("SOAPAction"), "\"\"");
        EXPECT_EQ(r.Cabecalho("Content-Type"), "text/xml; charset=\"utf-8\"");
        EXPECT_EQ(r.Cabecalho("Content-Length"), std::to_string(grande.size()));
        EXPECT_FALSE(r.TemCabecalho("Expect"));
        EXPECT_FALSE(r.TemCabecalho("Transfer-Encoding"));
        EXPECT_FALSE(r.TemCabecalho("Cache-Control"));
        EXPECT_FALSE(r.TemCabecalho("Pragma"));
        EXPECT_TRUE(r.Corpo == grande);
    }
}

TEST_F(TransporteHttps, OpensANewConnectionForEveryCall)
{
    for (int i = 0; i < 3; ++i)
        Transporte.Enviar("executarEstorno", "\"\"", Envelope);
    EXPECT_EQ(Servidor.QuantidadeConexoes(), 3u);
    EXPECT_EQ(Servidor.QuantidadeRequisicoes(), 3u);
}

TEST_F(TransporteHttps, TheServerAnswersFromItsQueueThenItsResponderThenItsDefault)
{
    Servidor.DefinirRespostaPadrao(TRespostaTeste::Xml("<padrao/>"));
    EXPECT_EQ(Transporte.Enviar("op", "\"\"", "<a/>"), "<padrao/>");
    Servidor.DefinirResponder(
        [](const teste::TRequisicaoRecebida& r) { return TRespostaTeste::Xml("eco " + r.Corpo); });
    Servidor.ResponderProxima(TRespostaTeste::Xml("<fila/>"));
    EXPECT_EQ(Transporte.Enviar("op", "\"\"", "<b/>"), "<fila/>");
    EXPECT_EQ(Transporte.Enviar("op", "\"\"", "<c/>"), "eco <c/>");
}

TEST_F(TransporteHttps, HttpStatusAndContentTypeDecideBetweenReplyAndFailure)
{
    struct Caso
    {
        int Status;
        std::string Razao;
        std::string ContentType;
        std::optional<std::string> Falha; // with {url} for the service address
    };
    const Caso casos[] = {
        {200, "OK", "text/xml; charset=utf-8", std::nullopt},
        {200, "OK", "application/soap+xml", std::nullopt},
        {200, "OK", "", std::nullopt},
        {500, "Internal Server Error", "text/xml", std::nullopt}, // a fault is a reply
        {202, "Accepted", "text/xml", std::nullopt},
        {404, "Not Found", "text/html", "Not Found (404) - '{url}'"},
        {302, "Found", "text/xml", "Found (302) - '{url}'"},
        {300, "Multiple Choices", "text/xml", "Multiple Choices (300) - '{url}'"},
        {503, "Servi\xc3\xa7o indispon\xc3\xadvel", "text/xml", "Serviço indisponível (503) - '{url}'"},
        {401, "", "text/xml", " (401) - '{url}'"},
        {200, "OK", "text/html; charset=iso-8859-1",
            "Received content of invalid Content-Type setting: text/html; charset=iso-8859-1 - SOAP expects "
            "\"text/xml\""},
        {500, "Internal Server Error", "Text/Plain",
            "Received content of invalid Content-Type setting: Text/Plain - SOAP expects \"text/xml\""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.Status) + " " + c.ContentType);
        TRespostaTeste r = TRespostaTeste::Xml("<fault/>", c.Status, c.Razao);
        r.ContentType = c.ContentType;
        Servidor.ResponderProxima(r);
        const auto falha = FalhaDe();
        if (!c.Falha) {
            EXPECT_EQ(falha, std::nullopt);
            continue;
        }
        std::string esperada = *c.Falha;
        if (const auto p = esperada.find("{url}"); p != std::string::npos)
            esperada.replace(p, 5, Transporte.URL);
        EXPECT_EQ(falha, esperada);
    }
}

TEST_F(TransporteHttps, TransportFailuresNameTheLibraryErrorTheUrlAndTheSoapAction)
{
    int portaFechada = 0;
    {
        TServidorHttpsTeste outro;
        portaFechada = outro.Porta();
    }
    const std::string sufixo = " - SOAPAction:\"\"";

    Transporte.URL = "https://127.0.0.1:" + std::to_string(portaFechada) + Caminho;
    auto falha = FalhaDe("");
    ASSERT_TRUE(falha);
    EXPECT_THAT(*falha, HasSubstr("onnect"));
    EXPECT_THAT(*falha, EndsWith(" - URL:" + Transporte.URL + sufixo));

    Transporte.URL = Servidor.Url(Caminho);
    Servidor.ResponderProxima(TRespostaTeste::Derrubar());
    falha = FalhaDe();
    ASSERT_TRUE(falha);
    EXPECT_THAT(*falha, EndsWith(" - URL:" + Transporte.URL + sufixo));
    EXPECT_GT(falha->size(), (" - URL:" + Transporte.URL + sufixo).size());

    // An empty address (a branch row without the environment's URL) reaches no server.
    Transporte.URL = "";
    EXPECT_THAT(FalhaDe().value_or(""), EndsWith(" - URL:" + sufixo));
    // Only HTTP(S) is spoken, whatever an address table holds.
    Transporte.URL = "file:///etc/passwd";
    EXPECT_THAT(FalhaDe().value_or(""), EndsWith(" - URL:file:///etc/passwd" + sufixo));
    EXPECT_EQ(Servidor.QuantidadeRequisicoes(), 1u);
}

TEST_F(TransporteHttps, AServerThatNeverAnswersEndsAsATimeOut)
{
    TRespostaTeste lenta = TRespostaTeste::Xml("<tarde/>");
    lenta.Atraso = std::chrono::seconds(20);
    Servidor.ResponderProxima(lenta);
    Transporte.TempoTotalMs = 300;
    const auto falha = FalhaDe();
    ASSERT_TRUE(falha);
    EXPECT_THAT(*falha, HasSubstr("timed out"));
    EXPECT_THAT(*falha, EndsWith(" - URL:" + Transporte.URL + " - SOAPAction:\"\""));
}

TEST_F(TransporteHttps, AReplyBeyondTheSizeLimitIsRefused)
{
    Transporte.TamanhoMaximoResposta = 1000;
    Servidor.ResponderProxima(TRespostaTeste::Xml(std::string(1000, 'a')));
    EXPECT_EQ(FalhaDe(), std::nullopt);
    Servidor.ResponderProxima(TRespostaTeste::Xml(std::string(1001, 'a')));
    EXPECT_EQ(FalhaDe(),
        "A resposta do serviço excede o limite de 1000 bytes - URL:" + Transporte.URL + " - SOAPAction:\"\"");
}

TEST(TransporteHttpsCertificado, AcceptsAnyServerCertificateByDefault)
{
    const TOpcoesServidorHttps casos[] = {{"127.0.0.1", false}, {"servico.invalido", false}, {"127.0.0.1", true}};
    for (const auto& opcoes : casos) {
        SCOPED_TRACE(opcoes.NomeCertificado + (opcoes.CertificadoVencido ? " expired" : ""));
        TServidorHttpsTeste servidor(opcoes);
        servidor.DefinirRespostaPadrao(TRespostaTeste::Xml("<ok/>"));
        TTransporteHttps transporte;
        transporte.ArquivoCa.clear();
        transporte.ChavePublicaFixada.clear();
        transporte.URL = servidor.Url("/");
        EXPECT_EQ(transporte.Enviar("executarEstorno", "\"\"", "<x/>"), "<ok/>");
    }
}

TEST(TransporteHttpsCertificado, StrictModeChecksTheCaBundleOrThePinnedKey)
{
    TServidorHttpsTeste servidor;
    TServidorHttpsTeste outro;
    TServidorHttpsTeste outroNome({"servico.invalido", false});
    TServidorHttpsTeste vencido({"127.0.0.1", true});
    teste::TPastaTemporaria pasta;
    for (auto* s : {&servidor, &outroNome, &vencido}) {
        s->DefinirRespostaPadrao(TRespostaTeste::Xml("<ok/>"));
        pasta.Escrever(std::to_string(s->Porta()) + ".pem", s->CertificadoPem());
    }
    pasta.Escrever("outro.pem", outro.CertificadoPem());
    auto ca = [&](const TServidorHttpsTeste& s) { return pasta.Caminho() + std::to_string(s.Porta()) + ".pem"; };

    struct Caso
    {
        TServidorHttpsTeste* Servidor;
        std::string Ca;
        std::string Pino;
        bool Aceita;
    };
    const Caso casos[] = {
        {&servidor, ca(servidor), "", true},
        {&servidor, pasta.Caminho() + "outro.pem", "", false},
        {&outroNome, ca(outroNome), "", false}, // the name must match the address
        {&vencido, ca(vencido), "", false},
        {&servidor, "", servidor.PinoChavePublica(), true},
        {&servidor, "", outro.PinoChavePublica(), false},
        {&servidor, ca(servidor), outro.PinoChavePublica(), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Ca + " " + c.Pino);
        TTransporteHttps transporte;
        transporte.URL = c.Servidor->Url("/");
        transporte.ArquivoCa = c.Ca;
        transporte.ChavePublicaFixada = c.Pino;
        if (c.Aceita) {
            EXPECT_EQ(transporte.Enviar("executarEstorno", "\"\"", "<x/>"), "<ok/>");
        } else {
            EXPECT_THROW(transporte.Enviar("executarEstorno", "\"\"", "<x/>"), ESOAPHTTPException);
        }
    }
    EXPECT_EQ(servidor.QuantidadeRequisicoes(), 2u);
    EXPECT_EQ(outroNome.QuantidadeRequisicoes() + vencido.QuantidadeRequisicoes(), 0u);
}

TEST_F(TransporteHttps, HooksSeeTheRequestBeforeAndTheReplyAfterTheCall)
{
    std::vector<std::string> vistos;
    Transporte.AntesEnviar
        = [&](const std::string& op, std::string& requisicao) { vistos.push_back("antes " + op + " " + requisicao); };
    Transporte.AposReceber
        = [&](const std::string& op, const std::string& resposta) { vistos.push_back("apos " + op + " " + resposta); };
    Servidor.ResponderProxima(TRespostaTeste::Xml("<r/>"));
    Transporte.Enviar("executarEstorno", "\"\"", Envelope);
    EXPECT_EQ(vistos, (std::vector<std::string> {"antes executarEstorno " + Envelope, "apos executarEstorno <r/>"}));

    // No reply, no after-call hook.
    vistos.clear();
    Servidor.ResponderProxima(TRespostaTeste::Derrubar());
    EXPECT_TRUE(FalhaDe());
    Servidor.ResponderProxima(TRespostaTeste::Xml("<r/>", 404, "Not Found"));
    EXPECT_TRUE(FalhaDe());
    EXPECT_EQ(vistos.size(), 2u);
    EXPECT_THAT(vistos, ::testing::Each(StartsWith("antes ")));

    // A failing before-call hook stops the request; a failing after-call hook discards the reply.
    Servidor.LimparRequisicoes();
    Transporte.AntesEnviar = [](const std::string&, std::string&) { throw EFileError("sem disco"); };
    EXPECT_THROW(Transporte.Enviar("executarEstorno", "\"\"", Envelope), EFileError);
    EXPECT_EQ(Servidor.QuantidadeRequisicoes(), 0u);
    Transporte.AntesEnviar = nullptr;
    Transporte.AposReceber = [](const std::string&, const std::string&) { throw EFileError("sem disco"); };
    EXPECT_THROW(Transporte.Enviar("executarEstorno", "\"\"", Envelope), EFileError);
    EXPECT_EQ(Servidor.QuantidadeRequisicoes(), 1u);
}

TEST(TransporteHttpsEndereco, AWsdlLocationGivesTheServiceAddress)
{
    TTransporteHttps t;
    t.WSDLLocation = "https://10.0.0.1:9443/servico/ServicoSolicitacaoWS?WSDL";
    EXPECT_EQ(t.Endereco(), "https://10.0.0.1:9443/servico/ServicoSolicitacaoWS");
    t.URL = "https://10.0.0.2/x";
    EXPECT_EQ(t.Endereco(), "https://10.0.0.2/x");
}

} // namespace
