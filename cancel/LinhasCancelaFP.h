#pragma once

#include <string>

// Rows of the cancellation workflow's database look-ups, typed, so that no caller reads columns by name.

// A user who is not deleted.
struct TUsuarioCancelaFP
{
    std::string Nome;
    std::string Cpf;
    std::string SenhaFp;
    std::string Status; // "N" (any case) when inactive
};

// The live product behind a bar code.
struct TProdutoCancelaFP
{
    std::string Descricao;
    int QtdeApres = 0; // units per pack
};

// One product of a sale recorded locally.
struct TProdutoAutorizacaoCancelaFP
{
    std::string Barras;
    std::string Descricao; // "" when the product has none
    int QtdeAutorizada = 0;
    int QtdeApresentacao = 0;
};
