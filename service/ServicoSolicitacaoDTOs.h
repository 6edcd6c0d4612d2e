#pragma once

#include "service/TDataHora.h"
#include "service/TRemotavel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The objects that travel in the operations of ServicoSolicitacaoWS. Member names are the XML element
// names; texts are UTF-8. Every class is registered under an XML type name in the service namespace
// (TiposRegistrados); three of them share the name of their base.

#define KYM_DTO(Classe)                                                                                                \
public:                                                                                                                \
    static const TInfoTipo& InfoTipo();                                                                                \
    const TInfoTipo& Tipo() const override                                                                             \
    {                                                                                                                  \
        return InfoTipo();                                                                                             \
    }

class MedicamentoDTO : public TRemotavel
{
    KYM_DTO(MedicamentoDTO)
    std::string coCodigoBarra;
    std::string dsUnidApresentacao;
    std::string inAutorizacaoEstorno;
    std::string inAutorizacaoMedicamento;
    double qtAutorizada = 0;
    double qtDevolvida = 0;
    double qtEstornada = 0;
    double qtPrescrita = 0;
    double qtSolicitada = 0;
    std::string statusTransacao;
    double vlPrecoSubsidiadoMS = 0;
    double vlPrecoSubsidiadoPaciente = 0;
    double vlPrecoSubsidiadoPacientePosEstorno = 0;
    double vlPrecoVenda = 0;
    double vlrSubsidiadoMSPosEstorno = 0;
    double vlrTotalVendaPosEstorno = 0;
};

using ArrayOfMedicamentoDTO = std::vector<std::unique_ptr<MedicamentoDTO>>;

class SolicitacaoDTO : public TRemotavel
{
    KYM_DTO(SolicitacaoDTO)
    ArrayOfMedicamentoDTO arrMedicamentoDTO;
    std::string coSolicitacaoFarmacia;
    // Always written at the fixed offset -03:00.
    std::unique_ptr<TDataHora> dtEmissaoReceita;
    std::string nuCnpj;
    std::string nuCpf;
    std::string nuCrm;
    std::string sgUfCrm;
};

// Travels as "SolicitacaoDTO" with one field more.
class SolicitacaoDTONovo : public SolicitacaoDTO
{
    KYM_DTO(SolicitacaoDTONovo)
    std::string dnaEstacao;
};

class UsuarioDTO : public TRemotavel
{
    KYM_DTO(UsuarioDTO)
};

// The declared type of every operation's credentials; callers pass one of its two subclasses, which
// both travel as "UsuarioFarmaciaDTO" with their own fields.
class UsuarioFarmaciaDTO : public UsuarioDTO
{
    KYM_DTO(UsuarioFarmaciaDTO)
};

class UsuarioFarmaciaDTOAntigo : public UsuarioFarmaciaDTO
{
    KYM_DTO(UsuarioFarmaciaDTOAntigo)
    std::string senha;
    std::string usuario;
};

class UsuarioFarmaciaDTONovo : public UsuarioFarmaciaDTO
{
    KYM_DTO(UsuarioFarmaciaDTONovo)
    std::string senhaFarmacia;
    std::string senhaVendedor;
    std::string usuarioFarmacia;
    std::string usuarioVendedor;
};

class AutorizacaoDTO : public TRemotavel
{
    KYM_DTO(AutorizacaoDTO)
    ArrayOfMedicamentoDTO arrMedicamentoDTO;
    std::string coSolicitacaoFarmacia;
    std::string descMensagemErro;
    std::string inAutorizacaoSolicitacao;
    std::string noPessoa;
    std::string nuAutorizacao;
};

class ConfirmacaoDTO : public TRemotavel
{
    KYM_DTO(ConfirmacaoDTO)
    std::string coSolicitacaoFarmacia;
    std::string descMensagem;
    std::string nuAutorizacao;
    std::string nuCupomFiscal;
};

class ConfirmacaoAutorizacaoDTO : public TRemotavel
{
    KYM_DTO(ConfirmacaoAutorizacaoDTO)
    ArrayOfMedicamentoDTO arrMedicamentoDTO;
    std::string coSolicitacaoFarmacia;
    std::string descMensagemErro;
    std::string inAutorizacaoSolicitacao;
    std::string noPessoa;
    std::string nuAutorizacao;
    std::string nuCupomFiscal;
    std::string statusConfirmacao;
};

class RecebimentoDTO : public TRemotavel
{
    KYM_DTO(RecebimentoDTO)
    ArrayOfMedicamentoDTO arrMedicamentoDTO;
    std::string nuAutorizacao;
    std::string nuCupomFiscal;
};

class ConfirmacaoRecebimentoDTO : public TRemotavel
{
    KYM_DTO(ConfirmacaoRecebimentoDTO)
    ArrayOfMedicamentoDTO arrMedicamentoDTO;
    std::string codigoRetorno;
    std::string cupomVinculado;
    std::string mensagemRetorno;
    std::string nuAutorizacao;
    std::string statusRecebimento;
};

class PesquisaDTO : public TRemotavel
{
    KYM_DTO(PesquisaDTO)
    std::unique_ptr<TDataHora> dataFim;
    std::unique_ptr<TDataHora> dataInicio;
    std::string nuCnpj;
    std::string nuCnpjMatriz;
    std::int32_t numeroPagina = 0;
    std::string statusTransacao;
};

class ItemPesquisaDTO : public TRemotavel
{
    KYM_DTO(ItemPesquisaDTO)
    ArrayOfMedicamentoDTO arrMedicamentoDTO;
    std::string coSolicitacaoFarmacia;
    std::unique_ptr<TDataHora> dtAutorizacao;
    std::unique_ptr<TDataHora> dtRecebimento;
    std::unique_ptr<TDataHora> dtSolicitacao;
    std::string nuAutorizacao;
    std::string nuCpf;
    std::string nuCrm;
    std::string nuCupomFiscal;
    std::string sgUfCrm;
};

using ArrayOfItemPesquisaDTO = std::vector<std::unique_ptr<ItemPesquisaDTO>>;

class RetornoPesquisaDTO : public TRemotavel
{
    KYM_DTO(RetornoPesquisaDTO)
    ArrayOfItemPesquisaDTO arrItemPesquisaDTO;
    std::string codigoRetorno;
    std::unique_ptr<TDataHora> dataFim;
    std::unique_ptr<TDataHora> dataInicio;
    std::string mensagemRetorno;
    std::string nuCnpj;
    std::string nuCnpjMatriz;
    std::int32_t numeroPagina = 0;
    std::int32_t quantidadePaginas = 0;
    std::string statusTransacao;
    std::int32_t totalTransacoes = 0;
    std::int32_t totalTransacoesPagina = 0;
};

class EstornoDTO : public TRemotavel
{
    KYM_DTO(EstornoDTO)
    ArrayOfMedicamentoDTO arrMedicamentoDTO;
    std::string nuAutorizacao;
    std::string nuCnpj;
};

class ConfirmacaoEstornoDTO : public TRemotavel
{
    KYM_DTO(ConfirmacaoEstornoDTO)
    ArrayOfMedicamentoDTO arrMedicamentoDTO;
    std::string descMensagemErro;
    std::string inSituacaoEstorno;
    std::string nuEstorno;
};

#undef KYM_DTO

// One entry of the type registry. Array types have no class description of their own: `Info` is null and
// `Elemento` describes what they hold.
struct TTipoRegistrado
{
    const char* Classe;
    const char* NomeXml;
    const char* Base; // "TRemotavel" for the remotable base, nullptr for array types
    const TInfoTipo* Info;
    const TInfoTipo* Elemento;
};

// The nineteen types the message layer knows, in registration order.
const std::vector<TTipoRegistrado>& TiposRegistrados();
