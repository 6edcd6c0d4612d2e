#pragma once

#include "service/ExcecoesSoap.h"
#include "service/ITransporteSoap.h"
#include "service/ServicoSolicitacaoDTOs.h"

#include <memory>

// The Farmácia Popular service's port type. Every operation sends `in0` (the request) and `in1` (the
// pharmacy's credentials, always one of the two UsuarioFarmaciaDTO subclasses); the caller keeps both.
// It blocks until the reply is decoded and returns a new reply object that the caller owns, or null when
// the service answered with no value. Failures are exceptions: ESOAPFault for a service fault,
// ERespostaSoapInvalida for an unreadable reply, and whatever the transport raises.
class ServicoSolicitacaoWS
{
public:
    virtual ~ServicoSolicitacaoWS() = default;

    virtual std::unique_ptr<AutorizacaoDTO> executarSolicitacao(
        const SolicitacaoDTO& in0, const UsuarioFarmaciaDTO& in1)
        = 0;
    virtual std::unique_ptr<ConfirmacaoAutorizacaoDTO> confirmarAutorizacao(
        const ConfirmacaoDTO& in0, const UsuarioFarmaciaDTO& in1)
        = 0;
    virtual std::unique_ptr<ConfirmacaoRecebimentoDTO> confirmarRecebimento(
        const RecebimentoDTO& in0, const UsuarioFarmaciaDTO& in1)
        = 0;
    virtual std::unique_ptr<RetornoPesquisaDTO> pesquisarAutorizacoes(
        const PesquisaDTO& in0, const UsuarioFarmaciaDTO& in1)
        = 0;
    virtual std::unique_ptr<ConfirmacaoEstornoDTO> executarEstorno(const EstornoDTO& in0, const UsuarioFarmaciaDTO& in1)
        = 0;

    // The transport's notices of the last operation, whether it returned or failed (ITransporteSoap::Avisos).
    virtual std::vector<std::string> Avisos() const { return {}; }
    // Whether the last operation's request went out in full (ITransporteSoap::RequisicaoEnviada): when it failed,
    // true means the service may have carried it out.
    virtual bool RequisicaoEnviada() const { return false; }
};

// The port type over `transporte`, which it owns: each operation writes its request, hands it to the
// transport with the SOAPAction value "" (two double quotes) and reads the bytes that come back.
std::unique_ptr<ServicoSolicitacaoWS> CriarPortaServicoSolicitacao(std::unique_ptr<ITransporteSoap> transporte);
