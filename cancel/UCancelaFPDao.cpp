#include "cancel/UCancelaFPDao.h"

#include "cancel/UCancelaFPUtil.h"
#include "data/UDmGerente.h"
#include "util/Texto.h"
#include "util/util.h"

namespace {
constexpr const char* TabelaAutorizacao = "venda_autorizacao_fp";
// Bar codes longer than EAN-13 (GTIN-14 packs) are known to the product tables by their first 13.
constexpr std::size_t TamanhoBarrasProduto = 13;

// A text as an SQL string literal, inner apostrophes doubled. Only for the fixed table name of SHOW TABLES,
// which takes no parameter; values always go as parameters.
std::string QuotedStr(const std::string& texto)
{
    return "'" + Texto::Substituir(texto, "'", "''") + "'";
}
} // namespace

void TCancelaFPDao::CarregarFilial(int filialId, TFilial& filial)
{
    const auto consulta = dmGerente->AbrirConsulta("SELECT nome, cgc FROM filial WHERE filial_id = :fid", {filialId});
    filial.Id = filialId;
    filial.Nome = consulta->FieldByName("nome").AsString();
    filial.Cgc = SomenteNumeros(consulta->FieldByName("cgc").AsString());
}

std::optional<TUsuarioCancelaFP> TCancelaFPDao::ConsultarUsuario(int usuarioId)
{
    // A null apagado fails the comparison too, so such a user is left out like a deleted one.
    const auto consulta = dmGerente->AbrirConsulta(" SELECT    nome, cpf, senha_fp, status  FROM    usuario  WHERE    "
                                                   "usuario.apagado <> \"S\"    AND usuario_id = :uid ",
        {usuarioId});
    if (consulta->IsEmpty())
        return std::nullopt;
    return TUsuarioCancelaFP {consulta->Fields(0).AsString(), consulta->Fields(1).AsString(),
        consulta->Fields(2).AsString(), consulta->Fields(3).AsString()};
}

int TCancelaFPDao::ObterProdutoId(const std::string& barras)
{
    // The product's main code wins over an extra one; deleted products and deleted extra codes never count.
    static const std::string PorCodigoPrincipal
        = "SELECT produto_id FROM produto WHERE barras = :barras AND apagado = \"N\"";
    static const std::string PorCodigoAdicional
        = "SELECT bar.produto_id FROM barras AS bar JOIN produto AS prod ON prod.produto_id = bar.produto_id "
          "WHERE bar.barras = :barras AND bar.apagado = \"N\" AND prod.apagado = \"N\"";
    const std::string codigo = Texto::PrimeirosCaracteres(barras, TamanhoBarrasProduto);
    if (const auto id = dmGerente->ConsultarValor(PorCodigoPrincipal, 0, {codigo}).AsInteger(); id != 0)
        return static_cast<int>(id);
    return static_cast<int>(dmGerente->ConsultarValor(PorCodigoAdicional, 0, {codigo}).AsInteger());
}

std::optional<TProdutoCancelaFP> TCancelaFPDao::ConsultarProduto(const std::string& barras)
{
    const auto consulta = dmGerente->AbrirConsulta(
        "SELECT descricao, qtde_apres FROM produto WHERE produto_id = :pid", {ObterProdutoId(barras)});
    if (consulta->IsEmpty())
        return std::nullopt;
    return TProdutoCancelaFP {consulta->Fields(0).AsString(), consulta->Fields(1).AsInteger()};
}

bool TCancelaFPDao::ExisteTabelaAutorizacao()
{
    static const std::string sql = "SHOW TABLES LIKE " + QuotedStr(TabelaAutorizacao);
    const auto consulta = dmGerente->AbrirConsulta(sql);
    return !consulta->IsEmpty();
}

std::string TCancelaFPDao::MontarSqlAutorizacao(bool contar)
{
    const std::string colunas
        = contar ? "COUNT(*) AS contador" : "prod.barras, prod.descricao, aut.qtde_autorizada, aut.qtde_apresentacao";
    return "SELECT " + colunas + " " + "FROM venda_autorizacao_fp AS aut " + "JOIN produto AS prod ON "
        + "prod.produto_id = aut.produto_id " + "WHERE aut.pre_autorizacao = :paut " + "AND aut.filial_id = :fid";
}

std::string TCancelaFPDao::LocalizarAutorizacao(int filialId, const std::string& autorizacao)
{
    // Asked on every look-up, so that a table the sales system creates while this program is open is seen.
    if (!ExisteTabelaAutorizacao())
        return {};
    static const std::string sql = MontarSqlAutorizacao(true);
    // The sales system may have stored the number grouped in thousands or as plain digits.
    const std::string formatada = TCancelaFPUtil::FormatarAutorizacao(autorizacao);
    if (dmGerente->ConsultarValor(sql, 0, {formatada, filialId}).AsInteger() > 0)
        return formatada;
    if (dmGerente->ConsultarValor(sql, 0, {autorizacao, filialId}).AsInteger() > 0)
        return autorizacao;
    return {};
}

std::vector<TProdutoAutorizacaoCancelaFP> TCancelaFPDao::ConsultarProdutosAutorizacao(
    int filialId, const std::string& autorizacaoBanco)
{
    static const std::string sql = MontarSqlAutorizacao(false);
    const auto consulta = dmGerente->AbrirConsulta(sql, {autorizacaoBanco, filialId});
    std::vector<TProdutoAutorizacaoCancelaFP> produtos;
    for (consulta->First(); !consulta->Eof(); consulta->Next())
        produtos.push_back({consulta->Fields(0).AsString(), consulta->Fields(1).AsString(),
            consulta->Fields(2).AsInteger(), consulta->Fields(3).AsInteger()});
    return produtos;
}
