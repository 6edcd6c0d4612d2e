#pragma once

#include "cancel/TFilial.h"
#include "data/TMyQuery.h"

#include <memory>
#include <string>

// Every database look-up of the cancellation workflow. All read-only; nothing here raises for a missing row
// (empty query, id 0, empty texts), while database errors reach the caller with the server's message.
class TCancelaFPDao
{
public:
    TCancelaFPDao() = delete;

    // Name and CNPJ (digits only) of the branch; both empty when the branch is not in the database.
    static void CarregarFilial(int filialId, TFilial& filial);
    // Columns nome, cpf, senha_fp, status of a user that is not deleted; zero or one row.
    static std::unique_ptr<TMyQuery> ConsultarUsuario(int usuarioId);
    // The live product of a bar code (its first 13 characters): the main code first, then the extra codes of
    // the barras table. 0 when neither knows it.
    static int ObterProdutoId(const std::string& barras);
    // Columns descricao, qtde_apres of the product of a bar code; zero or one row.
    static std::unique_ptr<TMyQuery> ConsultarProduto(const std::string& barras);
    // Whether the local sales table of authorised sales exists (older databases lack it).
    static bool ExisteTabelaAutorizacao();
    // The statement over the authorised sales, counting its rows or listing its products; parameters :paut
    // (text) and :fid (integer).
    static std::string MontarSqlAutorizacao(bool contar);
    // The authorisation number as the sales system stored it for this branch (grouped in thousands or plain
    // digits), or "" when the branch has no such sale or the table is absent.
    static std::string LocalizarAutorizacao(int filialId, const std::string& autorizacao);
    // Columns barras, descricao, qtde_autorizada, qtde_apresentacao of the products of a locally recorded
    // sale; `autorizacaoBanco` is the form LocalizarAutorizacao returned.
    static std::unique_ptr<TMyQuery> ConsultarProdutosAutorizacao(int filialId, const std::string& autorizacaoBanco);
};
