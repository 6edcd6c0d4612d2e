#pragma once

#include "cancel/LinhasCancelaFP.h"
#include "cancel/TFilial.h"

#include <optional>
#include <string>
#include <vector>

// Every database look-up of the cancellation workflow. All read-only; nothing here raises for a missing row
// (no row, id 0, empty texts), while database errors reach the caller with the server's message.
class TCancelaFPDao
{
public:
    TCancelaFPDao() = delete;

    // Name and CNPJ (digits only) of the branch; both empty when the branch is not in the database.
    static void CarregarFilial(int filialId, TFilial& filial);
    // A user that is not deleted.
    static std::optional<TUsuarioCancelaFP> ConsultarUsuario(int usuarioId);
    // The live product of a bar code (its first 13 characters): the main code first, then the extra codes of
    // the barras table. 0 when neither knows it.
    static int ObterProdutoId(const std::string& barras);
    // The product of a bar code.
    static std::optional<TProdutoCancelaFP> ConsultarProduto(const std::string& barras);
    // Whether the local sales table of authorised sales exists (older databases lack it).
    static bool ExisteTabelaAutorizacao();
    // The statement over the authorised sales, counting its rows or listing its products; parameters :paut
    // (text) and :fid (integer).
    static std::string MontarSqlAutorizacao(bool contar);
    // The authorisation number as the sales system stored it for this branch (grouped in thousands or plain
    // digits), or "" when the branch has no such sale or the table is absent.
    static std::string LocalizarAutorizacao(int filialId, const std::string& autorizacao);
    // The products of a locally recorded sale, in the server's order; `autorizacaoBanco` is the form
    // LocalizarAutorizacao returned.
    static std::vector<TProdutoAutorizacaoCancelaFP> ConsultarProdutosAutorizacao(
        int filialId, const std::string& autorizacaoBanco);
};
