/*
 * Implements the port type over a transport. Each of the five operations goes through one
 * template: TEscritorSoap writes the request, the owned transport posts it, and TLeitorSoap
 * decodes the reply into the operation's return type. The port holds no state besides the
 * transport. Avisos and RequisicaoEnviada read straight from the transport, so they describe
 * whichever operation ran last.
 */
#include "service/ServicoSolicitacaoWS.h"

#include "service/TEscritorSoap.h"
#include "service/TLeitorSoap.h"

namespace {

// Every operation of the service is posted with this SOAPAction header value.
constexpr const char* SoapAction = "\"\"";

class TPortaServicoSolicitacao : public ServicoSolicitacaoWS
{
public:
    explicit TPortaServicoSolicitacao(std::unique_ptr<ITransporteSoap> transporte)
        : FTransporte(std::move(transporte))
    {
    }

    std::unique_ptr<AutorizacaoDTO> executarSolicitacao(
        const SolicitacaoDTO& in0, const UsuarioFarmaciaDTO& in1) override
    {
        return Chamar<AutorizacaoDTO>("executarSolicitacao", in0, in1);
    }
    std::unique_ptr<ConfirmacaoAutorizacaoDTO> confirmarAutorizacao(
        const ConfirmacaoDTO& in0, const UsuarioFarmaciaDTO& in1) override
    {
        return Chamar<ConfirmacaoAutorizacaoDTO>("confirmarAutorizacao", in0, in1);
    }
    std::unique_ptr<ConfirmacaoRecebimentoDTO> confirmarRecebimento(
        const RecebimentoDTO& in0, const UsuarioFarmaciaDTO& in1) override
    {
        return Chamar<ConfirmacaoRecebimentoDTO>("confirmarRecebimento", in0, in1);
    }
    std::unique_ptr<RetornoPesquisaDTO> pesquisarAutorizacoes(
        const PesquisaDTO& in0, const UsuarioFarmaciaDTO& in1) override
    {
        return Chamar<RetornoPesquisaDTO>("pesquisarAutorizacoes", in0, in1);
    }
    std::unique_ptr<ConfirmacaoEstornoDTO> executarEstorno(
        const EstornoDTO& in0, const UsuarioFarmaciaDTO& in1) override
    {
        return Chamar<ConfirmacaoEstornoDTO>("executarEstorno", in0, in1);
    }
    std::vector<std::string> Avisos() const override { return FTransporte->Avisos(); }
    bool RequisicaoEnviada() const override { return FTransporte->RequisicaoEnviada(); }

private:
    std::unique_ptr<ITransporteSoap> FTransporte;

    // The steps run in order. If writing the request throws, nothing reaches the transport. An
    // exception from the transport or the reader passes to the caller unchanged.
    template <class T> std::unique_ptr<T> Chamar(const char* operacao, const TRemotavel& in0, const TRemotavel& in1)
    {
        const std::string requisicao = TEscritorSoap::EscreverRequisicao(operacao, in0, in1);
        const std::string resposta = FTransporte->Enviar(operacao, SoapAction, requisicao);
        return TLeitorSoap::Ler<T>(resposta);
    }
};

} // namespace

std::unique_ptr<ServicoSolicitacaoWS> CriarPortaServicoSolicitacao(std::unique_ptr<ITransporteSoap> transporte)
{
    // A null transport is refused when the port is created, so every later call can dereference
    // FTransporte without checking it.
    if (!transporte) {
        throw EInvalidOperation("CriarPortaServicoSolicitacao - transporte não informado");
    }
    return std::make_unique<TPortaServicoSolicitacao>(std::move(transporte));
}
