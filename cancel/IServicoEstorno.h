#pragma once

#include <memory>
#include <string>

class ServicoSolicitacaoWS;
class UsuarioFarmaciaDTONovo;

// Where a send of the branch goes: its environment ("produção", "homologação") and the service URL called.
struct TDestinoEstorno
{
    std::string Ambiente;
    std::string Url;
};

// What a send needs besides the screen's data: the credentials of the operator and the branch, and the
// service bound to the branch's environment. Both read the database, on the caller's thread.
class IServicoEstorno
{
public:
    virtual ~IServicoEstorno() = default;

    virtual std::unique_ptr<UsuarioFarmaciaDTONovo> MontarUsuarioFarmacia(int usuarioId) = 0;
    // Fails with the operator's message when the branch's environment is not set.
    virtual std::unique_ptr<ServicoSolicitacaoWS> ObterServicoSolicitacao() = 0;
    // For the journal of the cancellations sent; fails as the above does.
    virtual TDestinoEstorno ObterDestino() = 0;
};
