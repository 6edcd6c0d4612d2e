/*
 * Builds the class descriptions of the service's DTOs and the registry that lists them. Each
 * InfoTipo() is defined by KYM_INFO and builds its description once, on the first call, holding
 * the XML type name, the base's description, a factory and the fields. A subclass's description
 * points at its base's, so building it builds the base first. TiposRegistrados gathers the classes
 * and the two array types into one static table of pointers to those descriptions, so its first
 * call builds all of them, and the pointers stay valid for the life of the program.
 */
#include "service/ServicoSolicitacaoDTOs.h"

// Defines Classe::InfoTipo() for a class declared with KYM_DTO as a function-local static, built
// once on first call (C++ makes that initialisation thread-safe) and returned by reference, so
// every caller and every Tipo() override sees the same object. Base is nullptr for a class
// directly under TRemotavel, else its parent's InfoTipo(). The variadic fields become a braced
// list; with none, as for UsuarioDTO and UsuarioFarmaciaDTO, the list is empty.
#define KYM_INFO(Classe, NomeXml, Base, ...)                                                                           \
    const TInfoTipo& Classe::InfoTipo()                                                                                \
    {                                                                                                                  \
        static const TInfoTipo info(NomeXml, Base, &CamposDTO::Criar<Classe>, {__VA_ARGS__});                          \
        return info;                                                                                                   \
    }

namespace {
// The prescription date goes out at Brasília's offset whatever the machine's zone.
constexpr const char* FusoReceita = "-03:00";
} // namespace

// Fields are listed in the order the members are declared in the header. Three descriptions reuse
// their parent's XML name: SolicitacaoDTONovo travels as "SolicitacaoDTO", declaring only
// dnaEstacao and naming SolicitacaoDTO's description as its base. UsuarioFarmaciaDTOAntigo and
// UsuarioFarmaciaDTONovo both travel as "UsuarioFarmaciaDTO", each with its own credential fields.
// The XML name therefore does not tell these classes apart; the C++ class does. dtEmissaoReceita
// is the one field declared through KYM_CAMPO_FUSO, with FusoReceita.
KYM_INFO(MedicamentoDTO, "MedicamentoDTO", nullptr, KYM_CAMPO(MedicamentoDTO, coCodigoBarra),
    KYM_CAMPO(MedicamentoDTO, dsUnidApresentacao), KYM_CAMPO(MedicamentoDTO, inAutorizacaoEstorno),
    KYM_CAMPO(MedicamentoDTO, inAutorizacaoMedicamento), KYM_CAMPO(MedicamentoDTO, qtAutorizada),
    KYM_CAMPO(MedicamentoDTO, qtDevolvida), KYM_CAMPO(MedicamentoDTO, qtEstornada),
    KYM_CAMPO(MedicamentoDTO, qtPrescrita), KYM_CAMPO(MedicamentoDTO, qtSolicitada),
    KYM_CAMPO(MedicamentoDTO, statusTransacao), KYM_CAMPO(MedicamentoDTO, vlPrecoSubsidiadoMS),
    KYM_CAMPO(MedicamentoDTO, vlPrecoSubsidiadoPaciente),
    KYM_CAMPO(MedicamentoDTO, vlPrecoSubsidiadoPacientePosEstorno), KYM_CAMPO(MedicamentoDTO, vlPrecoVenda),
    KYM_CAMPO(MedicamentoDTO, vlrSubsidiadoMSPosEstorno), KYM_CAMPO(MedicamentoDTO, vlrTotalVendaPosEstorno))

KYM_INFO(SolicitacaoDTO, "SolicitacaoDTO", nullptr, KYM_CAMPO(SolicitacaoDTO, arrMedicamentoDTO),
    KYM_CAMPO(SolicitacaoDTO, coSolicitacaoFarmacia), KYM_CAMPO_FUSO(SolicitacaoDTO, dtEmissaoReceita, FusoReceita),
    KYM_CAMPO(SolicitacaoDTO, nuCnpj), KYM_CAMPO(SolicitacaoDTO, nuCpf), KYM_CAMPO(SolicitacaoDTO, nuCrm),
    KYM_CAMPO(SolicitacaoDTO, sgUfCrm))

KYM_INFO(SolicitacaoDTONovo, "SolicitacaoDTO", &SolicitacaoDTO::InfoTipo(), KYM_CAMPO(SolicitacaoDTONovo, dnaEstacao))

KYM_INFO(UsuarioDTO, "UsuarioDTO", nullptr)

KYM_INFO(UsuarioFarmaciaDTO, "UsuarioFarmaciaDTO", &UsuarioDTO::InfoTipo())

KYM_INFO(UsuarioFarmaciaDTOAntigo, "UsuarioFarmaciaDTO", &UsuarioFarmaciaDTO::InfoTipo(),
    KYM_CAMPO(UsuarioFarmaciaDTOAntigo, senha), KYM_CAMPO(UsuarioFarmaciaDTOAntigo, usuario))

KYM_INFO(UsuarioFarmaciaDTONovo, "UsuarioFarmaciaDTO", &UsuarioFarmaciaDTO::InfoTipo(),
    KYM_CAMPO(UsuarioFarmaciaDTONovo, senhaFarmacia), KYM_CAMPO(UsuarioFarmaciaDTONovo, senhaVendedor),
    KYM_CAMPO(UsuarioFarmaciaDTONovo, usuarioFarmacia), KYM_CAMPO(UsuarioFarmaciaDTONovo, usuarioVendedor))

KYM_INFO(AutorizacaoDTO, "AutorizacaoDTO", nullptr, KYM_CAMPO(AutorizacaoDTO, arrMedicamentoDTO),
    KYM_CAMPO(AutorizacaoDTO, coSolicitacaoFarmacia), KYM_CAMPO(AutorizacaoDTO, descMensagemErro),
    KYM_CAMPO(AutorizacaoDTO, inAutorizacaoSolicitacao), KYM_CAMPO(AutorizacaoDTO, noPessoa),
    KYM_CAMPO(AutorizacaoDTO, nuAutorizacao))

KYM_INFO(ConfirmacaoDTO, "ConfirmacaoDTO", nullptr, KYM_CAMPO(ConfirmacaoDTO, coSolicitacaoFarmacia),
    KYM_CAMPO(ConfirmacaoDTO, descMensagem), KYM_CAMPO(ConfirmacaoDTO, nuAutorizacao),
    KYM_CAMPO(ConfirmacaoDTO, nuCupomFiscal))

KYM_INFO(ConfirmacaoAutorizacaoDTO, "ConfirmacaoAutorizacaoDTO", nullptr,
    KYM_CAMPO(ConfirmacaoAutorizacaoDTO, arrMedicamentoDTO),
    KYM_CAMPO(ConfirmacaoAutorizacaoDTO, coSolicitacaoFarmacia), KYM_CAMPO(ConfirmacaoAutorizacaoDTO, descMensagemErro),
    KYM_CAMPO(ConfirmacaoAutorizacaoDTO, inAutorizacaoSolicitacao), KYM_CAMPO(ConfirmacaoAutorizacaoDTO, noPessoa),
    KYM_CAMPO(ConfirmacaoAutorizacaoDTO, nuAutorizacao), KYM_CAMPO(ConfirmacaoAutorizacaoDTO, nuCupomFiscal),
    KYM_CAMPO(ConfirmacaoAutorizacaoDTO, statusConfirmacao))

KYM_INFO(RecebimentoDTO, "RecebimentoDTO", nullptr, KYM_CAMPO(RecebimentoDTO, arrMedicamentoDTO),
    KYM_CAMPO(RecebimentoDTO, nuAutorizacao), KYM_CAMPO(RecebimentoDTO, nuCupomFiscal))

KYM_INFO(ConfirmacaoRecebimentoDTO, "ConfirmacaoRecebimentoDTO", nullptr,
    KYM_CAMPO(ConfirmacaoRecebimentoDTO, arrMedicamentoDTO), KYM_CAMPO(ConfirmacaoRecebimentoDTO, codigoRetorno),
    KYM_CAMPO(ConfirmacaoRecebimentoDTO, cupomVinculado), KYM_CAMPO(ConfirmacaoRecebimentoDTO, mensagemRetorno),
    KYM_CAMPO(ConfirmacaoRecebimentoDTO, nuAutorizacao), KYM_CAMPO(ConfirmacaoRecebimentoDTO, statusRecebimento))

KYM_INFO(PesquisaDTO, "PesquisaDTO", nullptr, KYM_CAMPO(PesquisaDTO, dataFim), KYM_CAMPO(PesquisaDTO, dataInicio),
    KYM_CAMPO(PesquisaDTO, nuCnpj), KYM_CAMPO(PesquisaDTO, nuCnpjMatriz), KYM_CAMPO(PesquisaDTO, numeroPagina),
    KYM_CAMPO(PesquisaDTO, statusTransacao))

KYM_INFO(ItemPesquisaDTO, "ItemPesquisaDTO", nullptr, KYM_CAMPO(ItemPesquisaDTO, arrMedicamentoDTO),
    KYM_CAMPO(ItemPesquisaDTO, coSolicitacaoFarmacia), KYM_CAMPO(ItemPesquisaDTO, dtAutorizacao),
    KYM_CAMPO(ItemPesquisaDTO, dtRecebimento), KYM_CAMPO(ItemPesquisaDTO, dtSolicitacao),
    KYM_CAMPO(ItemPesquisaDTO, nuAutorizacao), KYM_CAMPO(ItemPesquisaDTO, nuCpf), KYM_CAMPO(ItemPesquisaDTO, nuCrm),
    KYM_CAMPO(ItemPesquisaDTO, nuCupomFiscal), KYM_CAMPO(ItemPesquisaDTO, sgUfCrm))

KYM_INFO(RetornoPesquisaDTO, "RetornoPesquisaDTO", nullptr, KYM_CAMPO(RetornoPesquisaDTO, arrItemPesquisaDTO),
    KYM_CAMPO(RetornoPesquisaDTO, codigoRetorno), KYM_CAMPO(RetornoPesquisaDTO, dataFim),
    KYM_CAMPO(RetornoPesquisaDTO, dataInicio), KYM_CAMPO(RetornoPesquisaDTO, mensagemRetorno),
    KYM_CAMPO(RetornoPesquisaDTO, nuCnpj), KYM_CAMPO(RetornoPesquisaDTO, nuCnpjMatriz),
    KYM_CAMPO(RetornoPesquisaDTO, numeroPagina), KYM_CAMPO(RetornoPesquisaDTO, quantidadePaginas),
    KYM_CAMPO(RetornoPesquisaDTO, statusTransacao), KYM_CAMPO(RetornoPesquisaDTO, totalTransacoes),
    KYM_CAMPO(RetornoPesquisaDTO, totalTransacoesPagina))

KYM_INFO(EstornoDTO, "EstornoDTO", nullptr, KYM_CAMPO(EstornoDTO, arrMedicamentoDTO),
    KYM_CAMPO(EstornoDTO, nuAutorizacao), KYM_CAMPO(EstornoDTO, nuCnpj))

KYM_INFO(ConfirmacaoEstornoDTO, "ConfirmacaoEstornoDTO", nullptr, KYM_CAMPO(ConfirmacaoEstornoDTO, arrMedicamentoDTO),
    KYM_CAMPO(ConfirmacaoEstornoDTO, descMensagemErro), KYM_CAMPO(ConfirmacaoEstornoDTO, inSituacaoEstorno),
    KYM_CAMPO(ConfirmacaoEstornoDTO, nuEstorno))

const std::vector<TTipoRegistrado>& TiposRegistrados()
{
    // The root name written in the Base column for each class that derives straight from
    // TRemotavel; subclasses give their parent's class name there, and the two array types
    // nullptr.
    static const char* const Base = "TRemotavel";
    // Nineteen entries: seventeen classes and two array types. An array entry
    // (ArrayOfMedicamentoDTO, ArrayOfItemPesquisaDTO) has no description of its own, so Info is
    // null and Elemento points at the element class's description. Classe differs in every entry,
    // while NomeXml repeats for the three subclasses that travel under their parent's name; for
    // example, SolicitacaoDTO and SolicitacaoDTONovo both carry "SolicitacaoDTO". Each parent and
    // each element class comes before the entries that name it, so reading in order meets a base
    // first.
    static const std::vector<TTipoRegistrado> tipos {
        {"MedicamentoDTO", "MedicamentoDTO", Base, &MedicamentoDTO::InfoTipo(), nullptr},
        {"ArrayOfMedicamentoDTO", "ArrayOfMedicamentoDTO", nullptr, nullptr, &MedicamentoDTO::InfoTipo()},
        {"SolicitacaoDTO", "SolicitacaoDTO", Base, &SolicitacaoDTO::InfoTipo(), nullptr},
        {"SolicitacaoDTONovo", "SolicitacaoDTO", "SolicitacaoDTO", &SolicitacaoDTONovo::InfoTipo(), nullptr},
        {"UsuarioDTO", "UsuarioDTO", Base, &UsuarioDTO::InfoTipo(), nullptr},
        {"UsuarioFarmaciaDTO", "UsuarioFarmaciaDTO", "UsuarioDTO", &UsuarioFarmaciaDTO::InfoTipo(), nullptr},
        {"UsuarioFarmaciaDTOAntigo", "UsuarioFarmaciaDTO", "UsuarioFarmaciaDTO", &UsuarioFarmaciaDTOAntigo::InfoTipo(),
            nullptr},
        {"UsuarioFarmaciaDTONovo", "UsuarioFarmaciaDTO", "UsuarioFarmaciaDTO", &UsuarioFarmaciaDTONovo::InfoTipo(),
            nullptr},
        {"AutorizacaoDTO", "AutorizacaoDTO", Base, &AutorizacaoDTO::InfoTipo(), nullptr},
        {"ConfirmacaoDTO", "ConfirmacaoDTO", Base, &ConfirmacaoDTO::InfoTipo(), nullptr},
        {"ConfirmacaoAutorizacaoDTO", "ConfirmacaoAutorizacaoDTO", Base, &ConfirmacaoAutorizacaoDTO::InfoTipo(),
            nullptr},
        {"RecebimentoDTO", "RecebimentoDTO", Base, &RecebimentoDTO::InfoTipo(), nullptr},
        {"ConfirmacaoRecebimentoDTO", "ConfirmacaoRecebimentoDTO", Base, &ConfirmacaoRecebimentoDTO::InfoTipo(),
            nullptr},
        {"PesquisaDTO", "PesquisaDTO", Base, &PesquisaDTO::InfoTipo(), nullptr},
        {"ItemPesquisaDTO", "ItemPesquisaDTO", Base, &ItemPesquisaDTO::InfoTipo(), nullptr},
        {"ArrayOfItemPesquisaDTO", "ArrayOfItemPesquisaDTO", nullptr, nullptr, &ItemPesquisaDTO::InfoTipo()},
        {"RetornoPesquisaDTO", "RetornoPesquisaDTO", Base, &RetornoPesquisaDTO::InfoTipo(), nullptr},
        {"EstornoDTO", "EstornoDTO", Base, &EstornoDTO::InfoTipo(), nullptr},
        {"ConfirmacaoEstornoDTO", "ConfirmacaoEstornoDTO", Base, &ConfirmacaoEstornoDTO::InfoTipo(), nullptr},
    };
    // The same table on every call, built once on the first call like each description it points
    // to.
    return tipos;
}
