#pragma once

#include "cancel/LinhasCancelaFP.h"
#include "cancel/TFilial.h"

#include <optional>
#include <string>
#include <vector>

// The facts a cancellation reads from the pharmacy's database. Nothing here raises for a missing row; database
// errors reach the caller with the server's message.
class IConsultasCancelamento
{
public:
    virtual ~IConsultasCancelamento() = default;

    // Name and CNPJ (digits) of the branch; empty texts when it is not in the database.
    virtual TFilial CarregarFilial(int filialId) = 0;
    virtual std::optional<TUsuarioCancelaFP> ConsultarUsuario(int usuarioId) = 0;
    virtual std::optional<TProdutoCancelaFP> ConsultarProduto(const std::string& barras) = 0;
    // The authorisation as the sales system stored it for the branch, or "" when it has no such sale.
    virtual std::string LocalizarAutorizacao(int filialId, const std::string& autorizacao) = 0;
    // The products of a sale recorded locally, in the database's order; `autorizacaoBanco` is the stored form.
    virtual std::vector<TProdutoAutorizacaoCancelaFP> ConsultarProdutosAutorizacao(
        int filialId, const std::string& autorizacaoBanco)
        = 0;
};
