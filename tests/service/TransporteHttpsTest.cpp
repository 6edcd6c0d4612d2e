/*
 * Tests TTransporteHttps by pointing it at an in-process HTTPS test server, queuing or fixing that
 * server's replies, calling Enviar, and then checking both sides. On the server side the checks
 * cover what was recorded: method, headers, body, TLS version, and connection and request counts.
 * On the client side they cover what the call returned or threw and what RequisicaoEnviada and
 * Avisos report afterwards. Failures are compared as exact ESOAPHTTPException texts: a cause, then
 * " - URL:" and " - SOAPAction:", then the TalvezProcessado warning when the whole request had
 * gone out. Three helpers cover cases the test server cannot: a plain TCP listener, a CONNECT
 * proxy, and a libcurl function table whose setopt refuses one chosen option. Proxy environment
 * variables are set per case through TVariavelAmbiente, so each case sees only the proxy settings
 * it names.
 */
#include "service/TTransporteHttps.h"

#include "service/BibliotecaCurl.h"

#include "support/LocalidadeTeste.h"
#include "support/PastaTemporaria.h"
#include "support/ProxyConnect.h"
#include "support/ServidorHttpsTeste.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstdarg>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using teste::TOpcoesServidorHttps;
using teste::TRespostaTeste;
using teste::TServidorHttpsTeste;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

const std::string Caminho = "/farmaciapopular/services/ServicoSolicitacaoWS";
const std::string Envelope = "<?xml version=\"1.0\"?>\r\n<SOAP-ENV:Envelope>ação</SOAP-ENV:Envelope>";
// Ends the failure of a call whose request had gone out in full.
const std::string TalvezProcessado
    = "\r\n\r\nA requisição chegou a ser enviada por completo: o serviço pode ter processado o cancelamento. "
      "Verifique a situação da autorização junto ao serviço antes de enviar novamente.";

class TransporteHttps : public ::testing::Test
{
protected:
    // Every fixture test starts with the transport aimed at its own server. Servidor is declared
    // before Transporte, so it already exists when this body asks it for a URL.
    TransporteHttps() { Transporte.URL = Servidor.Url(Caminho); }

    // The message of the exception a call raises, or nullopt when it returns.
    std::optional<std::string> FalhaDe(const std::string& soapAction = "\"\"")
    {
        // Only ESOAPHTTPException is turned into a message. Any other exception, such as one
        // thrown by a hook, passes through to the test.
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
    // The length is given explicitly so that the embedded NUL byte stays inside the expected reply
    // instead of ending the literal.
    const std::string resposta = std::string("<r>\xff\xfe\r\n\0ok</r>", 13);
    // Both an explicit quoted empty action and an empty string must produce the same header. The
    // check below expects the quoted form in both passes.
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
        // The exact body size must be announced up front, and the absence of Transfer-Encoding
        // below shows the body is not sent in chunks.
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
    // One connection per request means no connection is kept alive and reused between calls.
    EXPECT_EQ(Servidor.QuantidadeConexoes(), 3u);
    EXPECT_EQ(Servidor.QuantidadeRequisicoes(), 3u);
}

TEST_F(TransporteHttps, TheServerAnswersFromItsQueueThenItsResponderThenItsDefault)
{
    // Trace of the order: the first call finds no queue and no responder, so it gets the default.
    // After both are set, the next call takes the queued reply and empties the queue. The third
    // call falls to the responder, which echoes "eco <c/>".
    Servidor.DefinirRespostaPadrao(TRespostaTeste::Xml("<padrao/>"));
    EXPECT_EQ(Transporte.Enviar("op", "\"\"", "<a/>"), "<padrao/>");
    Servidor.DefinirResponder(
        [](const teste::TRequisicaoRecebida& r) { return TRespostaTeste::Xml("eco " + r.Corpo); });
    Servidor.ResponderProxima(TRespostaTeste::Xml("<fila/>"));
    EXPECT_EQ(Transporte.Enviar("op", "\"\"", "<b/>"), "<fila/>");
    EXPECT_EQ(Transporte.Enviar("op", "\"\"", "<c/>"), "eco <c/>");
}

// Whether the request went out (RequisicaoEnviada) follows: a reply says it did; an error status says the
// request was turned down unprocessed, except a gateway's 502, 503 or 504, given after it forwarded the request,
// which adds that the service may have carried it out.
TEST_F(TransporteHttps, HttpStatusAndContentTypeDecideBetweenReplyAndFailure)
{
    struct Caso
    {
        int Status;
        std::string Razao;
        std::string ContentType;
        std::optional<std::string> Falha; // with {url} for the service address
        // Defaults to true, because most rows either get a reply or fail only after the request
        // went out. Rows for a status the service turned down set it to false.
        bool Enviada = true;
    };
    // A 500 carrying text/xml is returned as a SOAP fault reply, not raised. With a non-XML
    // Content-Type, the same 500 fails on the type check instead. An empty reason phrase leaves
    // the message beginning with a space, as the 401 row shows.
    const Caso casos[] = {
        {200, "OK", "text/xml; charset=utf-8", std::nullopt},
        {200, "OK", "application/soap+xml", std::nullopt},
        {200, "OK", "", std::nullopt},
        {500, "Internal Server Error", "text/xml", std::nullopt}, // a fault is a reply
        {202, "Accepted", "text/xml", std::nullopt},
        {404, "Not Found", "text/html", "Not Found (404) - '{url}'", false},
        {302, "Found", "text/xml", "Found (302) - '{url}'", false},
        {300, "Multiple Choices", "text/xml", "Multiple Choices (300) - '{url}'", false},
        {502, "Bad Gateway", "text/html", "Bad Gateway (502) - '{url}'" + TalvezProcessado},
        {503, "Servi\xc3\xa7o indispon\xc3\xadvel", "text/xml",
            "Serviço indisponível (503) - '{url}'" + TalvezProcessado},
        {504, "Gateway Time-out", "text/html", "Gateway Time-out (504) - '{url}'" + TalvezProcessado},
        {501, "Not Implemented", "text/html", "Not Implemented (501) - '{url}'", false},
        {401, "", "text/xml", " (401) - '{url}'", false},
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
        // Checked for every row, including those where the call returns, so a reply must always
        // mark the request as sent.
        EXPECT_EQ(Transporte.RequisicaoEnviada(), c.Enviada);
        if (!c.Falha) {
            EXPECT_EQ(falha, std::nullopt);
            continue;
        }
        std::string esperada = *c.Falha;
        // The value 5 is the length of "{url}". Only its first occurrence is replaced, by the
        // transport's current URL.
        if (const auto p = esperada.find("{url}"); p != std::string::npos)
            esperada.replace(p, 5, Transporte.URL);
        EXPECT_EQ(falha, esperada);
    }
}

// A plain TCP listener on loopback that answers each connection with fixed bytes, unencrypted, and closes it:
// an HTTP server behind an https address, or a proxy that refuses the tunnel.
class TOuvinteSemTls
{
public:
    explicit TOuvinteSemTls(std::string resposta)
        : FResposta(std::move(resposta))
    {
        // The address is zero-initialised, so sin_port is 0 and the kernel picks a free port.
        // getsockname then reads that port back into the same struct.
        FSocket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in endereco {};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t tamanho = sizeof endereco;
        if (bind(FSocket, reinterpret_cast<sockaddr*>(&endereco), tamanho) != 0 || listen(FSocket, 8) != 0
            || getsockname(FSocket, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0)
            throw std::runtime_error("listener on loopback");
        FPorta = ntohs(endereco.sin_port);
        // The thread starts last, after the socket is listening and the port is known, so Porta is
        // valid as soon as the constructor returns.
        FThread = std::thread([this] { Atender(); });
    }
    ~TOuvinteSemTls()
    {
        // The worker sees FParar within one 50 ms poll period, which bounds how long join waits.
        // The socket is closed only after join, so the worker never polls a closed descriptor.
        FParar = true;
        FThread.join();
        close(FSocket);
    }
    int Porta() const { return FPorta; }

private:
    void Atender()
    {
        // Polling with a timeout, instead of blocking in accept, lets the loop notice FParar even
        // when no client ever connects.
        pollfd fd {FSocket, POLLIN, 0};
        while (!FParar) {
            if (poll(&fd, 1, 50) <= 0)
                continue;
            const int cliente = accept(FSocket, nullptr, nullptr);
            if (cliente < 0)
                continue;
            char pedido[4096];
            pollfd leitura {cliente, POLLIN, 0};
            // Waits up to two seconds to read part of the request, then answers with the fixed
            // bytes regardless of what arrived.
            if (poll(&leitura, 1, 2000) > 0) [[maybe_unused]]
                const auto lidos = recv(cliente, pedido, sizeof pedido, 0);
            // MSG_NOSIGNAL keeps a client that has already hung up from raising SIGPIPE in the
            // test process.
            [[maybe_unused]] const auto escritos = send(cliente, FResposta.data(), FResposta.size(), MSG_NOSIGNAL);
            close(cliente);
        }
    }
    std::string FResposta;
    int FSocket = -1;
    int FPorta = 0;
    // Atomic because the destructor writes it on one thread while Atender reads it on the worker
    // thread.
    std::atomic<bool> FParar {false};
    std::thread FThread;
};

// What the operator reads when no reply came: a Portuguese text for the failures met at the counter,
// libcurl's own text for anything else, always followed by the address and the action; when the whole request
// had gone out, by the warning that the service may have carried it out, and RequisicaoEnviada says so.
TEST_F(TransporteHttps, TransportFailuresReadInPortugueseWithTheUrlAndTheSoapAction)
{
    // The server is destroyed at the end of this block, and the "closed port" case relies on
    // nothing listening on its port afterwards.
    int portaFechada = 0;
    {
        TServidorHttpsTeste outro;
        portaFechada = outro.Porta();
    }
    const TOuvinteSemTls semTls("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    const TOuvinteSemTls proxyRecusa("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
    // Both spellings of no_proxy and all_proxy are emptied, so only the https_proxy each case sets
    // can route or bypass a call.
    const teste::TVariavelAmbiente semExcecoes("no_proxy", ""), semExcecoesM("NO_PROXY", "");
    const teste::TVariavelAmbiente semProxyGeral("all_proxy", ""), semProxyGeralM("ALL_PROXY", "");
    const std::string local = "https://127.0.0.1:";
    struct Caso
    {
        const char* Nome;
        std::string Url;
        std::string Proxy; // https_proxy for the call
        std::function<void()> Preparar;
        std::string Texto;
        bool Enviada = false; // the whole request went out before the failure
        // The defaults mean most rows only name a cause. Only rows whose request went out in full
        // set Enviada, and only the oversized row replaces the body.
        std::string Corpo = Envelope;
    };
    const Caso casos[] = {
        {"closed port", local + std::to_string(portaFechada) + Caminho, "", nullptr,
            "Não foi possível estabelecer conexão com o servidor"},
        {"unknown host", "https://servico.invalid:9443" + Caminho, "", nullptr,
            "O nome do servidor não foi encontrado"},
        {"no answer in time", Servidor.Url(Caminho), "",
            [&] {
                TRespostaTeste lenta = TRespostaTeste::Xml("<tarde/>");
                lenta.Atraso = std::chrono::seconds(20);
                Servidor.ResponderProxima(lenta);
                Transporte.TempoTotalMs = 300;
            },
            "O servidor não respondeu dentro do tempo limite", true},
        {"connection dropped without a reply", Servidor.Url(Caminho), "",
            [&] { Servidor.ResponderProxima(TRespostaTeste::Derrubar()); },
            "O servidor encerrou a conexão sem enviar resposta", true},
        {"reply cut short", Servidor.Url(Caminho), "",
            [&] {
                TRespostaTeste cortada = TRespostaTeste::Xml("<resposta>" + std::string(4000, 'r') + "</resposta>");
                cortada.CortarResposta = true;
                Servidor.ResponderProxima(cortada);
            },
            "A conexão com o servidor foi interrompida", true},
        // More than the connection's buffers hold, so that the server's closing stops the sending.
        {"connection dropped before the request was all sent", Servidor.Url(Caminho), "",
            [&] { Servidor.ResponderProxima(TRespostaTeste::DerrubarSemLerCorpo()); },
            "A conexão com o servidor foi interrompida", false, Envelope + std::string(64 * 1024 * 1024, 'x')},
        {"plain HTTP behind an https address", local + std::to_string(semTls.Porta()) + Caminho, "", nullptr,
            "Falha ao estabelecer a conexão segura (TLS) com o servidor"},
        {"proxy not found", "https://servico.invalid:9443" + Caminho, "http://proxy.invalid:3128", nullptr,
            "O nome do servidor proxy não foi encontrado"},
        {"proxy refuses the tunnel", "https://servico.invalid:9443" + Caminho,
            "http://127.0.0.1:" + std::to_string(proxyRecusa.Porta()), nullptr,
            "O servidor proxy recusou a conexão com o serviço"},
        // Anything else keeps the library's own text: only HTTP(S) is spoken, whatever an address table holds,
        // and a branch row without the environment's URL reaches no server.
        {"another scheme", "file:///etc/passwd", "", nullptr, "Protocol \"file\" not supported or disabled in libcurl"},
        {"no address", "", "", nullptr, "URL using bad/illegal format or missing URL"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Transporte.URL = c.Url;
        // The timeout is reset before Preparar runs, so the 300 ms set by the "no answer in time"
        // row applies to that row alone.
        Transporte.TempoTotalMs = 10000;
        // The proxy is set under both spellings, and to empty for rows without one, so no row
        // inherits the previous row's proxy.
        const teste::TVariavelAmbiente proxy("https_proxy", c.Proxy), proxyM("HTTPS_PROXY", c.Proxy);
        if (c.Preparar)
            c.Preparar();
        try {
            Transporte.Enviar("executarEstorno", "", c.Corpo);
            ADD_FAILURE() << "no failure";
        } catch (const ESOAPHTTPException& e) {
            // The action passed to Enviar is empty, yet the message must show the quoted empty
            // action.
            EXPECT_EQ(std::string(e.what()),
                c.Texto + " - URL:" + c.Url + " - SOAPAction:\"\"" + (c.Enviada ? TalvezProcessado : ""));
            // No HTTP status was received in any of these rows, so the status code is expected to
            // be 0.
            EXPECT_EQ(e.StatusCode(), 0);
        }
        EXPECT_EQ(Transporte.RequisicaoEnviada(), c.Enviada);
    }
    // Exactly three rows reach the server with a complete request: the slow reply, the dropped
    // connection and the cut reply. The row dropped before its body was read is not counted.
    EXPECT_EQ(Servidor.QuantidadeRequisicoes(), 3u);
}

// The system's proxy (here https_proxy) carries a call, tunnelled to the test server whatever host the address
// names, except to the hosts of its bypass list and to loopback, which always go direct.
TEST_F(TransporteHttps, GoesThroughTheSystemProxyExceptToItsBypassListAndToLoopback)
{
    // The proxy forwards every tunnel to the test server whatever host it is asked for. Alvos
    // lists the CONNECT targets it received, in order.
    teste::TProxyConnect proxy(Servidor.Porta());
    const teste::TVariavelAmbiente https("https_proxy", proxy.Url()), httpsM("HTTPS_PROXY", "");
    // Uppercase variants are emptied so that only the lowercase values each case sets take effect.
    const teste::TVariavelAmbiente geral("all_proxy", ""), geralM("ALL_PROXY", ""), semExcecoesM("NO_PROXY", "");
    Servidor.DefinirRespostaPadrao(TRespostaTeste::Xml("<ok/>"));
    // The .invalid host cannot be resolved, so this address succeeds only through the proxy. A
    // bypassed call fails with "name not found".
    const std::string longe = "https://servico.farmacia.invalid:9443" + Caminho;
    const std::string porta = std::to_string(Servidor.Porta());
    const std::string naoEncontrado = "O nome do servidor não foi encontrado - URL:" + longe + " - SOAPAction:\"\"";
    struct Caso
    {
        const char* Nome;
        std::string Url;
        std::string Excecoes; // no_proxy
        std::string Tunel; // the proxy's target; empty: the call went direct
        std::string Falha; // empty: the reply came
    };
    const Caso casos[] = {
        {"a named host", longe, "", "servico.farmacia.invalid:9443", ""},
        {"a named host not in the bypass list", longe, "outro.invalid,10.0.0.0/8", "servico.farmacia.invalid:9443", ""},
        {"its domain in the bypass list", longe, "intranet,farmacia.invalid", "", naoEncontrado},
        {"every host bypassed", longe, "*", "", naoEncontrado},
        {"loopback", Servidor.Url(Caminho), "", "", ""},
        {"loopback by name", "https://localhost:" + porta + Caminho, "", "", ""},
        {"loopback with a bypass list of its own", Servidor.Url(Caminho), "farmacia.invalid", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        const teste::TVariavelAmbiente excecoes("no_proxy", c.Excecoes);
        // The tunnel and request counts are taken before the call, so each case checks only its
        // own increase.
        const std::size_t tuneis = proxy.Alvos().size();
        const std::size_t requisicoes = Servidor.QuantidadeRequisicoes();
        Transporte.URL = c.Url;
        // The calls bypassed through the domain list or "*" try to resolve the host directly and
        // fail. Loopback addresses reach the server directly even while a proxy is set.
        EXPECT_EQ(FalhaDe().value_or(""), c.Falha);
        const std::vector<std::string> alvos = proxy.Alvos();
        if (c.Tunel.empty()) {
            EXPECT_EQ(alvos.size(), tuneis);
        } else {
            ASSERT_EQ(alvos.size(), tuneis + 1);
            EXPECT_EQ(alvos.back(), c.Tunel);
        }
        // The server sees a request only when a reply came. A bypassed call fails before
        // connecting.
        EXPECT_EQ(Servidor.QuantidadeRequisicoes(), requisicoes + (c.Falha.empty() ? 1 : 0));
    }
}

TEST_F(TransporteHttps, AReplyBeyondTheSizeLimitIsRefused)
{
    Transporte.TamanhoMaximoResposta = 1000;
    // A reply of exactly the limit, 1000 bytes, is accepted. One byte more, 1001, is refused with
    // the "may have been processed" warning, since the request had already gone out.
    Servidor.ResponderProxima(TRespostaTeste::Xml(std::string(1000, 'a')));
    EXPECT_EQ(FalhaDe(), std::nullopt);
    Servidor.ResponderProxima(TRespostaTeste::Xml(std::string(1001, 'a')));
    EXPECT_EQ(FalhaDe(),
        "A resposta do serviço excede o limite de 1000 bytes - URL:" + Transporte.URL + " - SOAPAction:\"\""
            + TalvezProcessado);
}

TEST(TransporteHttpsCertificado, AcceptsAnyServerCertificateByDefault)
{
    // The fields are certificate name and expired flag. Cases: a matching name, a wrong name, and
    // an expired certificate. With both the CA file and the pin cleared, every case must still get
    // its reply.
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
    // Each server presents a different certificate. "outro" is used only as a source of an
    // unrelated certificate and public key, and receives no calls.
    TServidorHttpsTeste outroNome({"servico.invalido", false});
    TServidorHttpsTeste vencido({"127.0.0.1", true});
    teste::TPastaTemporaria pasta;
    for (auto* s : {&servidor, &outroNome, &vencido}) {
        s->DefinirRespostaPadrao(TRespostaTeste::Xml("<ok/>"));
        pasta.Escrever(std::to_string(s->Porta()) + ".pem", s->CertificadoPem());
    }
    pasta.Escrever("outro.pem", outro.CertificadoPem());
    // Builds the CA file path from the folder and the server's port, matching the names written
    // just above.
    auto ca = [&](const TServidorHttpsTeste& s) { return pasta.Caminho() + std::to_string(s.Porta()) + ".pem"; };

    const std::string naoConfiavel = "O certificado do servidor não foi emitido por uma autoridade confiável";
    const std::string outraChave = "A chave pública do certificado do servidor não é a esperada";
    struct Caso
    {
        TServidorHttpsTeste* Servidor;
        std::string Ca;
        std::string Pino;
        std::string Recusa; // the operator's text; empty when the certificate is accepted
    };
    // The last row pairs the right CA with the wrong pin and is still refused, so the pin is
    // checked even when the CA file accepts the certificate.
    const Caso casos[] = {
        {&servidor, ca(servidor), "", ""},
        {&servidor, pasta.Caminho() + "outro.pem", "", naoConfiavel},
        {&outroNome, ca(outroNome), "", "O certificado do servidor não corresponde ao endereço do serviço"},
        {&vencido, ca(vencido), "", "O certificado do servidor está fora do prazo de validade"},
        {&servidor, "", servidor.PinoChavePublica(), ""},
        {&servidor, "", outro.PinoChavePublica(), outraChave},
        {&servidor, ca(servidor), outro.PinoChavePublica(), outraChave},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Ca + " " + c.Pino);
        TTransporteHttps transporte;
        transporte.URL = c.Servidor->Url("/");
        transporte.ArquivoCa = c.Ca;
        transporte.ChavePublicaFixada = c.Pino;
        try {
            EXPECT_EQ(transporte.Enviar("executarEstorno", "\"\"", "<x/>"), "<ok/>");
            EXPECT_EQ(c.Recusa, "");
        } catch (const ESOAPHTTPException& e) {
            EXPECT_EQ(std::string(e.what()), c.Recusa + " - URL:" + transporte.URL + " - SOAPAction:\"\"");
        }
    }
    // Only the two accepted rows, the right CA and the right pin, reach the server. Every refusal
    // happens before a request is sent, which is why the other two servers see none.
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
    // An error status is a failure too, so the after-call hook must not see the 404 body.
    Servidor.ResponderProxima(TRespostaTeste::Xml("<r/>", 404, "Not Found"));
    EXPECT_TRUE(FalhaDe());
    EXPECT_EQ(vistos.size(), 2u);
    EXPECT_THAT(vistos, ::testing::Each(StartsWith("antes ")));

    // A file a hook could not write costs nothing but a notice: the request goes, the reply comes back.
    Servidor.LimparRequisicoes();
    // Only EFileError from a hook is downgraded to an entry in Avisos. The call still returns the
    // reply.
    Transporte.AntesEnviar = [](const std::string&, std::string&) { throw EFileError("sem disco para o envio"); };
    Transporte.AposReceber
        = [](const std::string&, const std::string&) { throw EFileError("sem disco para a resposta"); };
    Servidor.ResponderProxima(TRespostaTeste::Xml("<r/>"));
    EXPECT_EQ(Transporte.Enviar("executarEstorno", "\"\"", Envelope), "<r/>");
    EXPECT_EQ(Transporte.Avisos(), (std::vector<std::string> {"sem disco para o envio", "sem disco para a resposta"}));
    // They are the last call's: a failed call keeps its own, the next one starts clean.
    Servidor.ResponderProxima(TRespostaTeste::Derrubar());
    EXPECT_TRUE(FalhaDe());
    // This call failed before any reply, so the after-call hook never ran. Only the before-call
    // notice is kept.
    EXPECT_EQ(Transporte.Avisos(), (std::vector<std::string> {"sem disco para o envio"}));
    Transporte.AntesEnviar = nullptr;
    Transporte.AposReceber = nullptr;
    Transporte.Enviar("executarEstorno", "\"\"", Envelope);
    EXPECT_TRUE(Transporte.Avisos().empty());
    // Since LimparRequisicoes, three requests arrived: the call with failing hooks, the dropped
    // call and the call with no hooks.
    EXPECT_EQ(Servidor.QuantidadeRequisicoes(), 3u);

    // Any other failure of a hook still stops the request, or discards the reply.
    Transporte.AntesEnviar = [](const std::string&, std::string&) { throw Exception("abandonar"); };
    EXPECT_THROW(Transporte.Enviar("executarEstorno", "\"\"", Envelope), Exception);
    // The count is unchanged, so a non-file exception from AntesEnviar stops the call before
    // anything is sent.
    EXPECT_EQ(Servidor.QuantidadeRequisicoes(), 3u);
    EXPECT_FALSE(Transporte.RequisicaoEnviada());
    Transporte.AntesEnviar = nullptr;
    Transporte.AposReceber = [](const std::string&, const std::string&) { throw Exception("descartar"); };
    EXPECT_THROW(Transporte.Enviar("executarEstorno", "\"\"", Envelope), Exception);
    // The request was sent and answered before AposReceber threw, which is why the count rises to
    // 4.
    EXPECT_EQ(Servidor.QuantidadeRequisicoes(), 4u);
    EXPECT_TRUE(Transporte.RequisicaoEnviada()); // the reply came: the service had the request
}

// What one call's hooks share is the call's alone: the next call starts with nothing, and outside a call there
// is nothing to share.
TEST_F(TransporteHttps, TheHooksOfACallShareItsDataAndTheNextCallStartsEmpty)
{
    std::vector<std::string> vistos;
    Transporte.AntesEnviar = [&](const std::string&, std::string& requisicao) {
        // DadosChamada is static and points to a std::any that lives only for the current call.
        // Outside a call it returns null, as the last check expects.
        std::any* dados = TTransporteHttps::DadosChamada();
        vistos.push_back(dados->has_value() ? "cheio" : "vazio");
        *dados = requisicao;
    };
    Transporte.AposReceber = [&](const std::string&, const std::string&) {
        vistos.push_back(std::any_cast<std::string>(*TTransporteHttps::DadosChamada()));
    };
    Transporte.Enviar("executarEstorno", "\"\"", "<a/>");
    Transporte.Enviar("executarEstorno", "\"\"", "<b/>");
    // Trace: the first call's before-hook finds the value empty and stores "<a/>", and its
    // after-hook reads "<a/>" back. The second call starts empty again.
    EXPECT_EQ(vistos, (std::vector<std::string> {"vazio", "<a/>", "vazio", "<b/>"}));
    EXPECT_EQ(TTransporteHttps::DadosChamada(), nullptr);
}

// An old server (TLS 1.0 alone, ECDHE or DHE suites signed with MD5+SHA1) is reached while certificates go
// unchecked, and refused by strict checks, which keep the TLS library's defaults; a current server still gets
// the newest TLS.
TEST(TransporteHttpsTls, AnOldServerIsReachedWhileChecksAreOffAndRefusedByStrictChecks)
{
    teste::TPastaTemporaria pasta;
    for (const std::string suite : {"ECDHE-RSA-AES128-SHA", "DHE-RSA-AES128-SHA"}) {
        SCOPED_TRACE(suite);
        // The ":@SECLEVEL=0" suffix in the cipher string lets the TLS 1.0 server offer these weak
        // suites at all.
        TServidorHttpsTeste antigo({.CifrasTls10 = suite + ":@SECLEVEL=0"});
        antigo.DefinirRespostaPadrao(TRespostaTeste::Xml("<ok/>"));
        // The same file name is rewritten on each pass, so the CA file always holds the current
        // server's certificate.
        pasta.Escrever("antigo.pem", antigo.CertificadoPem());
        TTransporteHttps transporte;
        transporte.URL = antigo.Url("/");
        transporte.ArquivoCa.clear();
        transporte.ChavePublicaFixada.clear();
        EXPECT_EQ(transporte.Enviar("executarEstorno", "\"\"", "<x/>"), "<ok/>");
        EXPECT_EQ(antigo.UltimaRequisicao().Tls, "TLSv1");

        const std::pair<std::string, std::string> estritos[]
            = {{pasta.Caminho() + "antigo.pem", ""}, {"", antigo.PinoChavePublica()}};
        // Turning on either the CA file or the pin makes the TLS handshake itself fail, so neither
        // call reaches the server.
        for (const auto& [ca, pino] : estritos) {
            SCOPED_TRACE(ca + pino);
            transporte.ArquivoCa = ca;
            transporte.ChavePublicaFixada = pino;
            try {
                transporte.Enviar("executarEstorno", "\"\"", "<x/>");
                ADD_FAILURE() << "no failure";
            } catch (const ESOAPHTTPException& e) {
                EXPECT_EQ(std::string(e.what()),
                    "Falha ao estabelecer a conexão segura (TLS) com o servidor - URL:" + transporte.URL
                        + " - SOAPAction:\"\"");
            }
        }
        // Only the unchecked call of each pass counts as a request.
        EXPECT_EQ(antigo.QuantidadeRequisicoes(), 1u);
    }

    TServidorHttpsTeste atual;
    TTransporteHttps transporte;
    transporte.URL = atual.Url("/");
    transporte.ArquivoCa.clear();
    transporte.ChavePublicaFixada.clear();
    transporte.Enviar("executarEstorno", "\"\"", "<x/>");
    // A server with default settings must negotiate TLS 1.3 with the same transport.
    EXPECT_EQ(atual.UltimaRequisicao().Tls, "TLSv1.3");
}

// A libcurl that refuses one option, as an older version or a TLS back end without the feature does; every
// other option goes to libcurl itself.
CURLoption OpcaoRecusada;
// The refused option and its error code are globals because the replacement must keep the C
// signature of setopt, which has no context pointer.
CURLcode CodigoRecusa;
CURLcode SetoptRecusando(CURL* curl, CURLoption opcao, ...)
{
    std::va_list argumentos;
    va_start(argumentos, opcao);
    CURLcode r = CodigoRecusa;
    if (opcao != OpcaoRecusada) {
        // libcurl encodes each option's argument type in its number range. The variadic argument
        // is read as long, as a pointer, or as curl_off_t according to that range, and then
        // forwarded.
        if (opcao < CURLOPTTYPE_OBJECTPOINT)
            r = Curl().EasySetopt(curl, opcao, va_arg(argumentos, long));
        else if (opcao < CURLOPTTYPE_OFF_T) // objects, texts and functions
            r = Curl().EasySetopt(curl, opcao, va_arg(argumentos, void*));
        else
            r = Curl().EasySetopt(curl, opcao, va_arg(argumentos, curl_off_t));
    }
    va_end(argumentos);
    return r;
}

TEST_F(TransporteHttps, AnOptionLibcurlRefusesStopsTheCallBeforeAnythingIsSent)
{
    // The copy keeps every real function except EasySetopt. The transport uses it through a
    // pointer, so the copy must outlive every call below.
    TBibliotecaCurl biblioteca = Curl();
    biblioteca.EasySetopt = SetoptRecusando;
    Transporte.Biblioteca = &biblioteca;
    struct Caso
    {
        CURLoption Opcao;
        CURLcode Codigo;
        std::string Ca, Pino;
        std::string Finalidade;
    };
    // Rows that refuse a certificate option also set a CA file or a pin, turning on the checks
    // those options belong to.
    const Caso casos[] = {
        // libcurl before 7.85 does not know the option
        {CURLOPT_PROTOCOLS_STR, CURLE_UNKNOWN_OPTION, "", "", "restrição aos protocolos HTTP e HTTPS"},
        // a TLS back end without pinning
        {CURLOPT_PINNEDPUBLICKEY, CURLE_NOT_BUILT_IN, "", Servidor.PinoChavePublica(),
            "chave pública fixada do servidor"},
        {CURLOPT_SSL_VERIFYPEER, CURLE_NOT_BUILT_IN, "/ca.pem", "", "verificação do certificado do servidor"},
        {CURLOPT_SSLVERSION, CURLE_NOT_BUILT_IN, "", "", "versões do TLS aceitas"},
        {CURLOPT_SSL_CIPHER_LIST, CURLE_NOT_BUILT_IN, "", "", "cifras do TLS aceitas"},
        {CURLOPT_TIMEOUT_MS, CURLE_BAD_FUNCTION_ARGUMENT, "", "", "tempo limite da chamada"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Finalidade);
        OpcaoRecusada = c.Opcao;
        CodigoRecusa = c.Codigo;
        Transporte.ArquivoCa = c.Ca;
        Transporte.ChavePublicaFixada = c.Pino;
        EXPECT_EQ(FalhaDe(),
            "A biblioteca libcurl recusou a configuração de " + c.Finalidade + " (" + Curl().EasyStrerror(c.Codigo)
                + "); nada foi enviado - URL:" + Transporte.URL + " - SOAPAction:\"\"");
    }
    // No connection was opened in any row, so each refusal stopped the call before connecting.
    EXPECT_EQ(Servidor.QuantidadeConexoes(), 0u);

    // The same table, refusing nothing, sends.
    OpcaoRecusada = CURLOPT_LASTENTRY;
    Transporte.ArquivoCa.clear();
    Transporte.ChavePublicaFixada.clear();
    EXPECT_EQ(FalhaDe(), std::nullopt);
}

TEST(TransporteHttpsEndereco, AWsdlLocationGivesTheServiceAddress)
{
    TTransporteHttps t;
    // Without a URL, the address is the WSDL location minus its "?WSDL" query. Once URL is set, it
    // takes precedence.
    t.WSDLLocation = "https://10.0.0.1:9443/servico/ServicoSolicitacaoWS?WSDL";
    EXPECT_EQ(t.Endereco(), "https://10.0.0.1:9443/servico/ServicoSolicitacaoWS");
    t.URL = "https://10.0.0.2/x";
    EXPECT_EQ(t.Endereco(), "https://10.0.0.2/x");
}

} // namespace
