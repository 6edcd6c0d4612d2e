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
    TTransporteGravador(std::vector<TChamada>& chamadas, std::string resposta)
        : FChamadas(chamadas)
        , FResposta(std::move(resposta))
    {
    }
    std::string Enviar(
        const std::string& operacao, const std::string& soapAction, const std::string& requisicao) override
    {
        FChamadas.push_back({operacao, soapAction, requisicao});
        if (FResposta.empty()) {
            throw Exception("Connection refused - URL:https://127.0.0.1:9443/x - SOAPAction:\"\"");
        }
        return FResposta;
    }

private:
    std::vector<TChamada>& FChamadas;
    std::string FResposta;
};

std::unique_ptr<ServicoSolicitacaoWS> Porta(std::vector<TChamada>& chamadas, const std::string& resposta)
{
    return CriarPortaServicoSolicitacao(std::make_unique<TTransporteGravador>(chamadas, resposta));
}

} // namespace

TEST(ServicoSolicitacaoWS, ExecutarEstornoSendsTheRequestAndDecodesTheReply)
{
    std::vector<TChamada> chamadas;
    const auto porta = Porta(chamadas, LerFixtureSoap("resposta_estorno_href.xml"));
    const auto estorno = Estorno("123456789012", "12345678000195", {{"7891234567895", 3}});
    const auto credencial = Credencial("s3nh@F&rm", "v<e>nd", "farmácia01", "12345678909");

    const std::unique_ptr<ConfirmacaoEstornoDTO> r = porta->executarEstorno(*estorno, *credencial);

    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(chamadas[0].Operacao, "executarEstorno");
    EXPECT_EQ(chamadas[0].SoapAction, "\"\"");
    EXPECT_EQ(chamadas[0].Requisicao, RequisicaoEsperada("requisicao_estorno_1_produto.xml"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->inSituacaoEstorno, "00E");
    EXPECT_EQ(r->arrMedicamentoDTO.size(), 2u);
    // The caller's objects are untouched and still its own.
    EXPECT_EQ(estorno->arrMedicamentoDTO.size(), 1u);
}

TEST(ServicoSolicitacaoWS, EveryOperationGoesOutUnderItsOwnName)
{
    const std::string resposta
        = Envelope("<p:resp xmlns:p=\"urn:p\"><r><nuAutorizacao>42</nuAutorizacao></r></p:resp>");
    const UsuarioFarmaciaDTONovo credencial;
    const struct
    {
        const char* Operacao;
        const char* TipoIn0;
        std::function<std::string(ServicoSolicitacaoWS&)> Chamar;
    } casos[] = {
        {"executarSolicitacao", "SolicitacaoDTO",
            [&](ServicoSolicitacaoWS& p) {
                return p.executarSolicitacao(SolicitacaoDTONovo(), credencial)->nuAutorizacao;
            }},
        {"confirmarAutorizacao", "ConfirmacaoDTO",
            [&](ServicoSolicitacaoWS& p) {
                return p.confirmarAutorizacao(ConfirmacaoDTO(), credencial)->nuAutorizacao;
            }},
        {"confirmarRecebimento", "RecebimentoDTO",
            [&](ServicoSolicitacaoWS& p) {
                return p.confirmarRecebimento(RecebimentoDTO(), credencial)->nuAutorizacao;
            }},
        {"pesquisarAutorizacoes", "PesquisaDTO",
            [&](ServicoSolicitacaoWS& p) {
                p.pesquisarAutorizacoes(PesquisaDTO(), credencial);
                return std::string("42");
            }},
        {"executarEstorno", "EstornoDTO",
            [&](ServicoSolicitacaoWS& p) {
                p.executarEstorno(EstornoDTO(), credencial);
                return std::string("42");
            }},
    };
    for (const auto& caso : casos) {
        std::vector<TChamada> chamadas;
        const auto porta = Porta(chamadas, resposta);
        EXPECT_EQ(caso.Chamar(*porta), "42") << caso.Operacao;
        ASSERT_EQ(chamadas.size(), 1u);
        EXPECT_EQ(chamadas[0].Operacao, caso.Operacao);
        EXPECT_EQ(chamadas[0].SoapAction, "\"\"");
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
    const auto semRede = Porta(chamadas, "");
    try {
        semRede->executarEstorno(EstornoDTO(), UsuarioFarmaciaDTONovo());
        FAIL() << "no failure";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Connection refused - URL:https://127.0.0.1:9443/x - SOAPAction:\"\"");
    }
    const auto comFalha = Porta(chamadas, LerFixtureSoap("resposta_fault.xml"));
    EXPECT_THROW(comFalha->executarEstorno(EstornoDTO(), UsuarioFarmaciaDTONovo()), ESOAPFault);
    const auto html = Porta(chamadas, "<html>Bad Gateway</html>");
    EXPECT_THROW(html->executarEstorno(EstornoDTO(), UsuarioFarmaciaDTONovo()), ERespostaSoapInvalida);
    EXPECT_THROW(CriarPortaServicoSolicitacao(nullptr), EInvalidOperation);
}

namespace {

// Gives every field of `o` (and of the objects its arrays hold) a value of its own.
void Preencher(TRemotavel& o, int& n)
{
    for (const TCampoDTO& campo : o.Tipo().Campos()) {
        ++n;
        switch (campo.Tipo) {
        case TTipoCampo::Texto:
            campo.De<std::string>(o) = "t" + std::to_string(n) + " ação <&> \"x\"";
            break;
        case TTipoCampo::Double:
            campo.De<double>(o) = n % 7 == 0 ? NAN : n + 0.25;
            break;
        case TTipoCampo::Inteiro:
            campo.De<std::int32_t>(o) = -n;
            break;
        case TTipoCampo::DataHora:
            campo.De<std::unique_ptr<TDataHora>>(o) = std::make_unique<TDataHora>(
                2000 + n, 1 + n % 12, 1 + n % 28, n % 24, n % 60, n % 60, n % 1000, (n % 5 - 2) * 90);
            break;
        case TTipoCampo::Array:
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
        const std::size_t fim = requisicao.find("</ns1:op>") + 9;
        std::string resposta = requisicao;
        resposta.replace(
            inicio, fim - inicio, "<ns1:opResponse xmlns:ns1=\"urn:x\"><opReturn href=\"#1\"/></ns1:opResponse>");

        const auto lido = TLeitorSoap::LerResposta(resposta, *tipo.Info);
        ASSERT_TRUE(lido);
        EXPECT_EQ(&lido->Tipo(), tipo.Info);
        EXPECT_EQ(TEscritorSoap::EscreverRequisicao("op", *lido, credencial), requisicao);
    }
}
