/*
 * Tests the SOAP port that CriarPortaServicoSolicitacao builds, with a recording transport in
 * place of the network. TTransporteGravador stores each operation name, SOAPAction and request
 * body it is handed, then returns a canned reply, or throws a connection-style Exception when that
 * reply is empty. The tests compare requests with fixtures and check that each operation uses its
 * own name and reply type. They also check that transport failures, SOAP faults and non-SOAP
 * replies reach the caller as distinct exceptions, and that RequisicaoEnviada is passed through. A
 * last test writes every registered class, turns the request into a response, reads it back and
 * checks that writing it again gives the same text.
 */
#include "service/ServicoSolicitacaoWS.h"
#include "ApoioSoap.h"
#include "service/TEscritorSoap.h"
#include "service/TLeitorSoap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace teste;

namespace {

struct TChamada
{
    std::string Operacao;
    std::string SoapAction;
    std::string Requisicao;
};

// Records what the port hands over and answers with a canned reply (or fails like a network would).
class TTransporteGravador : public ITransporteSoap
{
public:
    // The vector is held by reference, so it must outlive every port built over this transport.
    TTransporteGravador(std::vector<TChamada>& chamadas, std::string resposta)
        : FChamadas(chamadas)
        , FResposta(std::move(resposta))
    {
    }
    std::string Enviar(
        const std::string& operacao, const std::string& soapAction, const std::string& requisicao) override
    {
        FChamadas.push_back({operacao, soapAction, requisicao});
        // The call is recorded before the reply or the failure, so a failing call still counts as
        // one.
        if (FResposta.empty()) {
            throw Exception("Connection refused - URL:https://127.0.0.1:9443/x - SOAPAction:\"\"");
        }
        return FResposta;
    }

private:
    std::vector<TChamada>& FChamadas;
    std::string FResposta;
};

// The port takes ownership of the recording transport.
std::unique_ptr<ServicoSolicitacaoWS> Porta(std::vector<TChamada>& chamadas, const std::string& resposta)
{
    return CriarPortaServicoSolicitacao(std::make_unique<TTransporteGravador>(chamadas, resposta));
}

} // namespace

TEST(ServicoSolicitacaoWS, ExecutarEstornoSendsTheRequestAndDecodesTheReply)
{
    std::vector<TChamada> chamadas;
    const auto porta = Porta(chamadas, LerFixtureSoap("resposta_estorno_href.xml"));
    // The passwords carry &, < and >, and a user name a non-ASCII letter, so the fixture's bytes
    // also fix how they are escaped and encoded.
    const auto estorno = Estorno("123456789012", "12345678000195", {{"7891234567895", 3}});
    const auto credencial = Credencial("s3nh@F&rm", "v<e>nd", "farmácia01", "12345678909");

    const std::unique_ptr<ConfirmacaoEstornoDTO> r = porta->executarEstorno(*estorno, *credencial);

    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(chamadas[0].Operacao, "executarEstorno");
    // The SOAPAction value is two quote characters, an empty quoted string.
    EXPECT_EQ(chamadas[0].SoapAction, "\"\"");
    EXPECT_EQ(chamadas[0].Requisicao, RequisicaoEsperada("requisicao_estorno_1_produto.xml"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->inSituacaoEstorno, "00E");
    // The reply fixture yields two products although one was sent, so the count comes from the
    // reply alone.
    EXPECT_EQ(r->arrMedicamentoDTO.size(), 2u);
    // The caller's objects are untouched and still its own.
    EXPECT_EQ(estorno->arrMedicamentoDTO.size(), 1u);
}

TEST(ServicoSolicitacaoWS, EveryOperationGoesOutUnderItsOwnNameAndReadsItsOwnReply)
{
    const UsuarioFarmaciaDTONovo credencial;
    // Each reply carries a value in a field that only that operation's reply type has, so that a reply read as
    // another type's comes back empty.
    const struct
    {
        const char* Operacao;
        const char* TipoIn0;
        const char* Resposta; // the return element's content
        const char* Esperado;
        std::function<std::string(ServicoSolicitacaoWS&)> Chamar;
    } casos[] = {
        {"executarSolicitacao", "SolicitacaoDTO", "<noPessoa>Maria da Silva</noPessoa>", "Maria da Silva",
            [&](ServicoSolicitacaoWS& p) { return p.executarSolicitacao(SolicitacaoDTONovo(), credencial)->noPessoa; }},
        {"confirmarAutorizacao", "ConfirmacaoDTO", "<statusConfirmacao>CONFIRMADA</statusConfirmacao>", "CONFIRMADA",
            [&](ServicoSolicitacaoWS& p) {
                return p.confirmarAutorizacao(ConfirmacaoDTO(), credencial)->statusConfirmacao;
            }},
        {"confirmarRecebimento", "RecebimentoDTO", "<cupomVinculado>000123</cupomVinculado>", "000123",
            [&](ServicoSolicitacaoWS& p) {
                return p.confirmarRecebimento(RecebimentoDTO(), credencial)->cupomVinculado;
            }},
        {"pesquisarAutorizacoes", "PesquisaDTO", "<quantidadePaginas>7</quantidadePaginas>", "7",
            [&](ServicoSolicitacaoWS& p) {
                // quantidadePaginas is an integer, turned to text for the common comparison.
                return std::to_string(p.pesquisarAutorizacoes(PesquisaDTO(), credencial)->quantidadePaginas);
            }},
        {"executarEstorno", "EstornoDTO", "<nuEstorno>4711</nuEstorno>", "4711",
            [&](ServicoSolicitacaoWS& p) { return p.executarEstorno(EstornoDTO(), credencial)->nuEstorno; }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Operacao);
        std::vector<TChamada> chamadas;
        // The reply wraps the value in <r>, inside an element named after the operation plus
        // "Response". It sits under a namespace that is not the service's, which the port still
        // reads.
        const auto porta = Porta(chamadas,
            Envelope(std::string("<p:") + caso.Operacao + "Response xmlns:p=\"urn:p\"><r>" + caso.Resposta
                + "</r></p:" + caso.Operacao + "Response>"));
        EXPECT_EQ(caso.Chamar(*porta), caso.Esperado);
        ASSERT_EQ(chamadas.size(), 1u);
        EXPECT_EQ(chamadas[0].Operacao, caso.Operacao);
        EXPECT_EQ(chamadas[0].SoapAction, "\"\"");
        // The argument goes as in0, referring to id 1, and the credentials as in1, referring to id
        // 2. Id 1's xsi:type is the operation's argument type, so executarSolicitacao sends
        // SolicitacaoDTO even though a SolicitacaoDTONovo is passed.
        const std::string operacao = std::string("<ns1:") + caso.Operacao + " xmlns:ns1=\""
            + BuildSettings::ServiceNamespace + "\"><in0 href=\"#1\"/><in1 href=\"#2\"/></ns1:" + caso.Operacao + ">";
        EXPECT_NE(chamadas[0].Requisicao.find(operacao), std::string::npos) << chamadas[0].Requisicao;
        EXPECT_NE(chamadas[0].Requisicao.find(std::string("id=\"1\" xsi:type=\"ns1:") + caso.TipoIn0 + "\""),
            std::string::npos);
    }
}

TEST(ServicoSolicitacaoWS, FailuresReachTheCallerAsTheyCame)
{
    std::vector<TChamada> chamadas;
    // An empty canned reply makes the transport throw, and that same Exception, message intact,
    // reaches the caller.
    const auto semRede = Porta(chamadas, "");
    try {
        semRede->executarEstorno(EstornoDTO(), UsuarioFarmaciaDTONovo());
        FAIL() << "no failure";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Connection refused - URL:https://127.0.0.1:9443/x - SOAPAction:\"\"");
    }
    // A fault envelope becomes ESOAPFault.
    const auto comFalha = Porta(chamadas, LerFixtureSoap("resposta_fault.xml"));
    EXPECT_THROW(comFalha->executarEstorno(EstornoDTO(), UsuarioFarmaciaDTONovo()), ESOAPFault);
    // A body that is not SOAP, such as an HTML gateway page, becomes ERespostaSoapInvalida.
    const auto html = Porta(chamadas, "<html>Bad Gateway</html>");
    EXPECT_THROW(html->executarEstorno(EstornoDTO(), UsuarioFarmaciaDTONovo()), ERespostaSoapInvalida);
    // A port needs a transport: null is refused when the port is built.
    EXPECT_THROW(CriarPortaServicoSolicitacao(nullptr), EInvalidOperation);
}

// Whether the last request went out is the transport's word, passed on as it is, a failed operation included.
TEST(ServicoSolicitacaoWS, TellsWhetherTheLastRequestWentOutAsItsTransportDoes)
{
    // Always throws, and answers RequisicaoEnviada from a bool the test owns, so the answer can
    // change between calls.
    class TTransporteInterrompido : public ITransporteSoap
    {
    public:
        explicit TTransporteInterrompido(const bool& enviada)
            : FEnviada(enviada)
        {
        }
        std::string Enviar(const std::string&, const std::string&, const std::string&) override
        {
            throw Exception("A conexão com o servidor foi interrompida");
        }
        bool RequisicaoEnviada() const override { return FEnviada; }

    private:
        const bool& FEnviada;
    };
    bool enviada = false;
    const auto porta = CriarPortaServicoSolicitacao(std::make_unique<TTransporteInterrompido>(enviada));
    // true, then false, so the port is seen to keep no earlier answer.
    for (const bool valor : {true, false}) {
        enviada = valor;
        EXPECT_THROW(porta->executarEstorno(EstornoDTO(), UsuarioFarmaciaDTONovo()), Exception);
        EXPECT_EQ(porta->RequisicaoEnviada(), valor);
    }
}

namespace {

// Gives every field of `o` (and of the objects its arrays hold) a value of its own.
void Preencher(TRemotavel& o, int& n)
{
    for (const TCampoDTO& campo : o.Tipo().Campos()) {
        // n runs across the whole object tree, so no two fields share a value and each array
        // element gets numbers of its own.
        ++n;
        switch (campo.Tipo) {
        case TTipoCampo::Texto:
            // Texts carry non-ASCII letters, markup characters and quotes, so escaping is part of
            // the round trip.
            campo.De<std::string>(o) = "t" + std::to_string(n) + " ação <&> \"x\"";
            break;
        case TTipoCampo::Double:
            // Every seventh double is NaN, which must survive as text.
            campo.De<double>(o) = n % 7 == 0 ? NAN : n + 0.25;
            break;
        case TTipoCampo::Inteiro:
            campo.De<std::int32_t>(o) = -n;
            break;
        case TTipoCampo::DataHora:
            // Day 1 to 28 is valid in any month, and the zone is (n % 5 - 2) * 90 minutes, from
            // -180 to 180; for example, n = 3 gives -90.
            campo.De<std::unique_ptr<TDataHora>>(o) = std::make_unique<TDataHora>(
                2000 + n, 1 + n % 12, 1 + n % 28, n % 24, n % 60, n % 60, n % 1000, (n % 5 - 2) * 90);
            break;
        case TTipoCampo::Array:
            // Each array gets two new elements, each filled in turn, nested arrays included.
            for (int i = 0; i < 2; ++i) {
                Preencher(campo.Array->Acrescentar(campo.Endereco(o)), n);
            }
            break;
        }
    }
}

} // namespace

// What the writer sends, the reader takes back: every registered class, every field type, nested arrays.
TEST(SoapIdaEVolta, EveryRegisteredClassSurvivesWritingAndReading)
{
    const UsuarioFarmaciaDTONovo credencial;
    for (const TTipoRegistrado& tipo : TiposRegistrados()) {
        // Entries with no Info are skipped, as there is no object to create for them.
        if (!tipo.Info) {
            continue;
        }
        SCOPED_TRACE(tipo.Classe);
        const auto original = tipo.Info->Criar();
        int n = 0;
        Preencher(*original, n);
        const std::string requisicao = TEscritorSoap::EscreverRequisicao("op", *original, credencial);

        // The request's operation element becomes a response whose return refers to the first object.
        const std::size_t inicio = requisicao.find("<ns1:op ");
        // 9 is the length of "</ns1:op>", so the replaced range ends just past the closing tag and
        // the objects written after it stay as they were.
        const std::size_t fim = requisicao.find("</ns1:op>") + 9;
        std::string resposta = requisicao;
        resposta.replace(
            inicio, fim - inicio, "<ns1:opResponse xmlns:ns1=\"urn:x\"><opReturn href=\"#1\"/></ns1:opResponse>");

        const auto lido = TLeitorSoap::LerResposta(resposta, *tipo.Info);
        ASSERT_TRUE(lido);
        EXPECT_EQ(&lido->Tipo(), tipo.Info);
        // Comparing the rewritten text rather than the objects lets NaN fields match, and shows
        // any field the reader dropped or changed.
        EXPECT_EQ(TEscritorSoap::EscreverRequisicao("op", *lido, credencial), requisicao);
    }
}
