/*
 * Works out where the Farmácia Popular service lives for the current branch, and builds the proxy
 * and the credentials of a send. The branch's modo_fp chooses production or homologation. The
 * addresses come from the branch's own configuration row when it has one, otherwise from the
 * build's hosts on port 9443 with the fixed paths. ObterServicoSolicitacao joins these with a
 * transport, sets the log hooks and either a WSDL binding or a plain URL, and passes the transport
 * to CriarPortaServicoSolicitacao. MontarUsuarioFarmacia reads the branch row and the operator row
 * separately to fill in the credentials.
 */
#include "service/ServicoSolicitacaoWS1.h"

#include "BuildSettings.h"
#include "data/UConfigSistemaKYM.h"
#include "data/UDmGerente.h"
#include "service/TWebServiceEvents.h"
#include "service/UFilialConfigFpUrlDao.h"
#include "util/Excecoes.h"
#include "util/util.h"

namespace {

const char* const CaminhoProducao = "/farmaciapopular/services/ServicoSolicitacaoWS";
const char* const CaminhoHomologacao = "/farmaciahomologa/services/ServicoSolicitacaoWS";
const char* const PortaServico = ":9443";

enum class TAmbiente
{
    Producao,
    Homologacao
};

// modo_fp of the branch, compared exactly: "X" production, "Z" homologation; no row or null counts as "X".
TAmbiente AmbienteDaFilial()
{
    const std::string modo = dmGerente
                                 ->ConsultarValor("Select modo_fp from filial where filial_id = :fid", TVariant("X"),
                                     {TVariant(TConfigSistemaKYM::FilialIdInteiro())})
                                 .AsString();
    // The query runs on every call, so each function that checks the environment reads the
    // database again.
    if (modo == "X")
        return TAmbiente::Producao;
    if (modo == "Z")
        return TAmbiente::Homologacao;
    throw Exception("Ambiente da Farmácia Popular não informado!\r\nVerifique o cadastro da filial.");
}

TUrlsServico Par(const std::string& servico)
{
    return {servico, servico + "?wsdl"};
}

// The branch's row when it has one, else the built-in pair. Both run the environment check.
TUrlsServico UrlsDaFilial()
{
    const IFilialConfigFpUrl config = TFilialConfigFpUrlDao::ObterPorFilial(TConfigSistemaKYM::FilialIdInteiro());
    return config ? ObterUrlsFilial(config) : ObterUrlsPadrao();
}

} // namespace

TUrlsServico ObterUrlsPadrao()
{
    if (AmbienteDaFilial() == TAmbiente::Producao)
        return Par(std::string("https://") + BuildSettings::HostProducao + PortaServico + CaminhoProducao);
    return Par(std::string("https://") + BuildSettings::HostHomologacao + PortaServico + CaminhoHomologacao);
}

TUrlsServico ObterUrlsFilial(const IFilialConfigFpUrl& config)
{
    if (AmbienteDaFilial() == TAmbiente::Producao)
        return Par(config->GetProducao());
    return Par(config->GetHomologacao());
}

TDestinoServico ObterDestinoServico()
{
    const TUrlsServico urls = UrlsDaFilial();
    // The environment is queried twice here: once inside UrlsDaFilial and once for the name. An
    // unknown value throws at the first query.
    return {AmbienteDaFilial() == TAmbiente::Producao ? "produção" : "homologação", urls.Servico};
}

std::unique_ptr<ServicoSolicitacaoWS> ObterServicoSolicitacao(
    bool UsarWSDL, const std::string& Endereco, std::unique_ptr<TTransporteHttps> Proxy)
{
    // An unknown environment fails here even with an explicit address.
    const TUrlsServico urls = UrlsDaFilial();

    std::string endereco = Endereco;
    // A non-empty Endereco is used exactly as given, whether it is bound as a WSDL location or as
    // the URL.
    if (endereco.empty())
        endereco = UsarWSDL ? urls.Wsdl : urls.Servico;

    // A reused Proxy keeps whatever hooks it already had when logging is off, because the hooks
    // are only ever assigned here and never cleared.
    std::unique_ptr<TTransporteHttps> transporte = Proxy ? std::move(Proxy) : std::make_unique<TTransporteHttps>();
    // Read again for every proxy, so a change of the ini file takes effect at the next send.
    if (TConfigSistemaKYM::LogFarmPopAtivo()) {
        transporte->AntesEnviar = TWebServiceEvents::SalvarEnvio;
        transporte->AposReceber = TWebServiceEvents::SalvarResposta;
    }
    // With a WSDL binding, Service and Port name the entry in the description, and URL is left
    // untouched. Otherwise only URL is set.
    if (UsarWSDL) {
        transporte->WSDLLocation = endereco;
        transporte->Service = "ServicoSolicitacaoWSService";
        transporte->Port = "ServicoSolicitacaoWS";
    } else {
        transporte->URL = endereco;
    }
    return CriarPortaServicoSolicitacao(std::move(transporte));
}

std::unique_ptr<UsuarioFarmaciaDTONovo> MontarUsuarioFarmacia(int usuarioId)
{
    const auto filial = dmGerente->AbrirConsulta("select usuario_fp, senha_fp from filial where filial_id = :fid",
        {TVariant(TConfigSistemaKYM::FilialIdInteiro())});
    auto credenciais = std::make_unique<UsuarioFarmaciaDTONovo>();
    {
        const auto usuario = dmGerente->AbrirConsulta(
            "select usuario_fp, senha_fp, cpf from usuario where usuario_id = :uid", {TVariant(usuarioId)});
        // A CPF of eleven equal digits passes here: only the check digits count.
        const std::string cpf = SomenteNumeros(usuario->FieldByName("cpf").AsString());
        // When the CPF fails the check-digit test, the digits of usuario_fp take its place.
        // Non-digit characters are stripped in both cases.
        credenciais->usuarioVendedor
            = CPFValido(cpf, false) ? cpf : SomenteNumeros(usuario->FieldByName("usuario_fp").AsString());
        credenciais->senhaVendedor = usuario->FieldByName("senha_fp").AsString();
    }
    credenciais->usuarioFarmacia = filial->FieldByName("usuario_fp").AsString();
    credenciais->senhaFarmacia = filial->FieldByName("senha_fp").AsString();
    return credenciais;
}
