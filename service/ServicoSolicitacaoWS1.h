#pragma once

#include "service/ServicoSolicitacaoWS.h"
#include "service/TTransporteHttps.h"
#include "service/UFilialConfigFpUrlClass.h"

#include <memory>
#include <string>

// A service address and the address of its description ("?wsdl" appended).
struct TUrlsServico
{
    std::string Servico;
    std::string Wsdl;
};

// Where the proxy of a send goes: the branch's environment by name ("produção", "homologação") and its service
// URL, with the same checks.
struct TDestinoServico
{
    std::string Ambiente;
    std::string Url;
};
TDestinoServico ObterDestinoServico();

// The proxy bound to the branch's environment, made anew for every send. `UsarWSDL` binds it from the
// service description at `Endereco` (or the computed one) instead of the service URL; `Endereco` empty means
// the computed address; `Proxy` is a transport to reuse (none: a new one). The branch's environment is checked
// before any proxy exists; the message log hooks are installed when the ini file's switch is on now.
std::unique_ptr<ServicoSolicitacaoWS> ObterServicoSolicitacao(
    bool UsarWSDL = false, const std::string& Endereco = "", std::unique_ptr<TTransporteHttps> Proxy = nullptr);

// The credentials of a send: the branch's own Farmácia Popular login and the operator's (his CPF when it is a
// valid one, otherwise the digits of his usuario_fp). Missing rows give empty texts.
std::unique_ptr<UsuarioFarmaciaDTONovo> MontarUsuarioFarmacia(int usuarioId);

// The built-in addresses of the branch's environment.
TUrlsServico ObterUrlsPadrao();
// The addresses the branch's row gives for its environment.
TUrlsServico ObterUrlsFilial(const IFilialConfigFpUrl& config);
