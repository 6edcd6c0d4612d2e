#pragma once

#include "cancel/IServicoEstorno.h"

#include <functional>
#include <memory>

class TTransporteHttps;

// The Farmácia Popular service of the branch's environment, with the message log when it is switched on.
class TServicoEstorno : public IServicoEstorno
{
public:
    // Makes the transport of each send; empty, the transport takes the build's settings.
    explicit TServicoEstorno(std::function<std::unique_ptr<TTransporteHttps>()> criarTransporte = {});

    std::unique_ptr<UsuarioFarmaciaDTONovo> MontarUsuarioFarmacia(int usuarioId) override;
    std::unique_ptr<ServicoSolicitacaoWS> ObterServicoSolicitacao() override;
    TDestinoEstorno ObterDestino() override;

private:
    std::function<std::unique_ptr<TTransporteHttps>()> FCriarTransporte;
};
