#pragma once

#include <memory>

class ServicoSolicitacaoWS;
class UsuarioFarmaciaDTONovo;

// What a send needs besides the screen's data: the credentials of the operator and the branch, and the
// service bound to the branch's environment. Both read the database, on the caller's thread.
class IServicoEstorno
{
public:
    virtual ~IServicoEstorno() = default;

    virtual std::unique_ptr<UsuarioFarmaciaDTONovo> MontarUsuarioFarmacia(int usuarioId) = 0;
    // Fails with the operator's message when the branch's environment is not set.
    virtual std::unique_ptr<ServicoSolicitacaoWS> ObterServicoSolicitacao() = 0;
};
