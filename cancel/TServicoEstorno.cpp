/*
 * Adapts the shared service functions to IServicoEstorno; the stored factory makes a fresh
 * transport each time a service is obtained.
 */
#include "cancel/TServicoEstorno.h"

#include "service/ServicoSolicitacaoWS1.h"

TServicoEstorno::TServicoEstorno(std::function<std::unique_ptr<TTransporteHttps>()> criarTransporte)
    : FCriarTransporte(std::move(criarTransporte))
{
}

std::unique_ptr<UsuarioFarmaciaDTONovo> TServicoEstorno::MontarUsuarioFarmacia(int usuarioId)
{
    return ::MontarUsuarioFarmacia(usuarioId);
}

std::unique_ptr<ServicoSolicitacaoWS> TServicoEstorno::ObterServicoSolicitacao()
{
    // An empty factory passes nullptr as the transport, with no custom endpoint.
    return ::ObterServicoSolicitacao(false, "", FCriarTransporte ? FCriarTransporte() : nullptr);
}

TDestinoEstorno TServicoEstorno::ObterDestino()
{
    const TDestinoServico destino = ObterDestinoServico();
    return {destino.Ambiente, destino.Url};
}
