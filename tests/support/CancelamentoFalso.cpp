/*
 * Fakes for the cancellation document. TConsultasFixas answers look-ups from maps the fixture
 * fills, and TServicoRoteirizado hands out a port whose only working call, executarEstorno,
 * records what was sent and returns whatever Responder produces; Retorno builds such replies. The
 * Cancelamento fixture fills the maps with operators, products and two stored sales, then loads
 * branch 1. Its helpers drive the document's authorisation and product tables the way typing
 * would, and read fields and grid rows back.
 */
#include "support/CancelamentoFalso.h"

#include "service/ServicoSolicitacaoWS.h"
#include "util/Excecoes.h"

namespace teste {

namespace {

std::string SomenteDigitos(std::string t)
{
    // Keeps only ASCII digits, e.g. "1.234.567" becomes "1234567".
    std::erase_if(t, [](char c) { return c < '0' || c > '9'; });
    return t;
}

// The port of the service: the cancellation goes to the script, every other operation is not used here.
class TPortaRoteirizada : public ServicoSolicitacaoWS
{
public:
    explicit TPortaRoteirizada(TServicoRoteirizado& servico)
        : FServico(servico)
    {
    }
    // Calls other than the cancellation throw, so the document reaching one of them shows up as an
    // exception in the test.
    std::unique_ptr<AutorizacaoDTO> executarSolicitacao(const SolicitacaoDTO&, const UsuarioFarmaciaDTO&) override
    {
        throw Exception("não usado");
    }
    std::unique_ptr<ConfirmacaoAutorizacaoDTO> confirmarAutorizacao(
        const ConfirmacaoDTO&, const UsuarioFarmaciaDTO&) override
    {
        throw Exception("não usado");
    }
    std::unique_ptr<ConfirmacaoRecebimentoDTO> confirmarRecebimento(
        const RecebimentoDTO&, const UsuarioFarmaciaDTO&) override
    {
        throw Exception("não usado");
    }
    std::unique_ptr<RetornoPesquisaDTO> pesquisarAutorizacoes(const PesquisaDTO&, const UsuarioFarmaciaDTO&) override
    {
        throw Exception("não usado");
    }
    std::unique_ptr<ConfirmacaoEstornoDTO> executarEstorno(const EstornoDTO& e, const UsuarioFarmaciaDTO&) override
    {
        return FServico.Estornar(e);
    }
    // Warnings and request state are read from the service when asked, so a test may set them
    // before or after the port is obtained.
    std::vector<std::string> Avisos() const override { return FServico.Avisos; }
    bool RequisicaoEnviada() const override { return FServico.RequisicaoEnviada; }

private:
    // The port holds a reference: the service must outlive every port it hands out.
    TServicoRoteirizado& FServico;
};

} // namespace

// ---------------------------------------------------------------- look-ups

TFilial TConsultasFixas::CarregarFilial(int filialId)
{
    // Every branch id gets the same name and CNPJ; only the id comes from the argument.
    return {filialId, "Farmácia Central", "11222333000181"};
}

std::optional<TUsuarioCancelaFP> TConsultasFixas::ConsultarUsuario(int id)
{
    const auto i = Usuarios.find(id);
    return i == Usuarios.end() ? std::nullopt : std::optional(i->second);
}

std::optional<TProdutoCancelaFP> TConsultasFixas::ConsultarProduto(const std::string& barras)
{
    const auto i = Produtos.find(barras);
    return i == Produtos.end() ? std::nullopt : std::optional(i->second);
}

std::string TConsultasFixas::LocalizarAutorizacao(int, const std::string& autorizacao)
{
    // Counted so a test can check whether, and how often, the document looked an authorisation up.
    ++ConsultasAutorizacao;
    // Stored sales are compared with their digits only against the number given, and the stored
    // form is returned; with the fixture, "1234567" finds "1.234.567", and no match gives empty
    // text.
    for (const auto& [guardada, produtos] : Vendas)
        if (SomenteDigitos(guardada) == autorizacao)
            return guardada;
    return {};
}

std::vector<TProdutoAutorizacaoCancelaFP> TConsultasFixas::ConsultarProdutosAutorizacao(
    int, const std::string& guardada)
{
    // operator[] inserts an empty list for an unknown key, so an unknown authorisation yields no
    // products and adds an entry to Vendas.
    return Vendas[guardada];
}

// ---------------------------------------------------------------- service

std::unique_ptr<UsuarioFarmaciaDTONovo> TServicoRoteirizado::MontarUsuarioFarmacia(int usuarioId)
{
    // Remembered so that each recorded send carries the operator whose credentials were built
    // last.
    UsuarioCredenciais = usuarioId;
    return std::make_unique<UsuarioFarmaciaDTONovo>();
}

std::unique_ptr<ServicoSolicitacaoWS> TServicoRoteirizado::ObterServicoSolicitacao()
{
    return std::make_unique<TPortaRoteirizada>(*this);
}

TDestinoEstorno TServicoRoteirizado::ObterDestino()
{
    return {"homologação", "https://127.0.0.1:9443/farmaciahomologa"};
}

std::unique_ptr<ConfirmacaoEstornoDTO> TServicoRoteirizado::Estornar(const EstornoDTO& e)
{
    std::vector<std::pair<std::string, double>> itens;
    for (const auto& m : e.arrMedicamentoDTO)
        itens.emplace_back(m->coCodigoBarra, m->qtDevolvida);
    // Each send is recorded as authorisation, CNPJ, (bar code, returned quantity) pairs and
    // operator id, before any reply is produced.
    Enviados.emplace_back(e.nuAutorizacao, e.nuCnpj, itens, UsuarioCredenciais);
    // Without Responder the port returns null, which is how a test makes the service give no
    // reply.
    return Responder ? Responder() : nullptr;
}

std::unique_ptr<ConfirmacaoEstornoDTO> Retorno(const std::string& situacao, const std::string& descricao,
    const std::vector<std::tuple<std::string, double, std::string>>& itens)
{
    auto r = std::make_unique<ConfirmacaoEstornoDTO>();
    r->inSituacaoEstorno = situacao;
    r->descMensagemErro = descricao;
    for (const auto& [barras, estornada, observacao] : itens) {
        auto m = std::make_unique<MedicamentoDTO>();
        m->coCodigoBarra = barras;
        m->qtEstornada = estornada;
        m->inAutorizacaoEstorno = observacao;
        r->arrMedicamentoDTO.push_back(std::move(m));
    }
    return r;
}

// ---------------------------------------------------------------- the fixture

void Cancelamento::SetUp()
{
    // Operators 11, 12 and 13 differ from 10 in the last field, in a blank CPF with an empty
    // password, and in the CPF number respectively.
    Consultas.Usuarios[10] = {"Ana Souza", "529.982.247-25", "segredo", "S"};
    Consultas.Usuarios[11] = {"Bruno Inativo", "529.982.247-25", "x", "n"};
    Consultas.Usuarios[12] = {"Caio Sem Cadastro", " ", "", "S"};
    Consultas.Usuarios[13] = {"Dora CPF Ruim", "111.111.111-11", "x", "S"};
    Consultas.Produtos[Losartana] = {"Losartana 50mg", 30};
    Consultas.Produtos[Metformina] = {"Metformina 850mg", 60};
    // This product has no description, both here and in the stored sale.
    Consultas.Produtos[Sinvastatina] = {"", 28};
    // One sale is stored in dotted form with two products and one in plain digits with none; the
    // last number of each product row matches the product table's.
    Consultas.Vendas["1.234.567"] = {{Metformina, "Metformina 850mg", 2, 60}, {Sinvastatina, "", 1, 28}};
    Consultas.Vendas["7654321"] = {};
    // The branch is loaded through the fake look-ups after the tables are filled.
    Documento.CarregarFilial(1);
}

bool Cancelamento::Digitar(const char* campo, const std::string& texto)
{
    TTabelaMemoria& a = Documento.cdsAutorizacao();
    // Whether the table was already editing decides the clean-up: an edit opened only by this call
    // is cancelled on rejection, while one the test opened is left as it is.
    const bool navegando = !a.EmEdicao();
    const bool aceito = a.Edit() && a.FieldByName(campo).SetTexto(texto);
    // An accepted text is posted only while the table is still in edit mode.
    if (aceito && a.EmEdicao())
        a.Post();
    else if (navegando && a.EmEdicao())
        a.Cancel();
    return aceito;
}

void Cancelamento::EditarCelula(int linha, const char* campo, const std::string& texto, bool postar)
{
    TTabelaMemoria& p = Documento.cdsProdutos();
    p.IrPara(linha);
    p.Edit();
    p.FieldByName(campo).SetTexto(texto);
    // With postar false the row stays in edit mode for the test to post or cancel.
    if (postar)
        p.Post();
}

std::string Cancelamento::Campo(const char* nome)
{
    return Documento.cdsAutorizacao().FieldByName(nome).Texto();
}

std::vector<std::string> Cancelamento::Linhas()
{
    TTabelaMemoria& p = Documento.cdsProdutos();
    std::vector<std::string> r;
    for (int l = 0; l < p.RecordCount(); ++l) {
        std::string linha;
        for (int c = 0; c < p.QuantidadeCampos(); ++c)
            linha += (c ? "|" : "") + p.ValorNaLinha(l, c).AsString();
        r.push_back(linha);
    }
    return r;
}

} // namespace teste
