/*
 * Answers the cancellation's look-ups by handing each one to TCancelaFPDao's static database
 * functions, adding no rule of its own, so database errors reach the caller unchanged.
 */
#include "cancel/TConsultasCancelamentoBanco.h"

#include "cancel/UCancelaFPDao.h"

TFilial TConsultasCancelamentoBanco::CarregarFilial(int filialId)
{
    TFilial filial;
    // The DAO fills the struct in place: Id is set to filialId even when the branch is missing,
    // and the name and CNPJ then stay empty.
    TCancelaFPDao::CarregarFilial(filialId, filial);
    return filial;
}

std::optional<TUsuarioCancelaFP> TConsultasCancelamentoBanco::ConsultarUsuario(int usuarioId)
{
    return TCancelaFPDao::ConsultarUsuario(usuarioId);
}

std::optional<TProdutoCancelaFP> TConsultasCancelamentoBanco::ConsultarProduto(const std::string& barras)
{
    return TCancelaFPDao::ConsultarProduto(barras);
}

std::string TConsultasCancelamentoBanco::LocalizarAutorizacao(int filialId, const std::string& autorizacao)
{
    return TCancelaFPDao::LocalizarAutorizacao(filialId, autorizacao);
}

std::vector<TProdutoAutorizacaoCancelaFP> TConsultasCancelamentoBanco::ConsultarProdutosAutorizacao(
    int filialId, const std::string& autorizacaoBanco)
{
    return TCancelaFPDao::ConsultarProdutosAutorizacao(filialId, autorizacaoBanco);
}
