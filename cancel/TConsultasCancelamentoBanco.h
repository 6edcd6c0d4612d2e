#pragma once

#include "cancel/IConsultasCancelamento.h"

// The look-ups of a cancellation in the local database, through the database module.
class TConsultasCancelamentoBanco : public IConsultasCancelamento
{
public:
    TFilial CarregarFilial(int filialId) override;
    std::optional<TUsuarioCancelaFP> ConsultarUsuario(int usuarioId) override;
    std::optional<TProdutoCancelaFP> ConsultarProduto(const std::string& barras) override;
    std::string LocalizarAutorizacao(int filialId, const std::string& autorizacao) override;
    std::vector<TProdutoAutorizacaoCancelaFP> ConsultarProdutosAutorizacao(
        int filialId, const std::string& autorizacaoBanco) override;
};
