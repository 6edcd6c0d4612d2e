#pragma once

#include "data/IPerguntaOperador.h"

// Asks the core's yes/no questions in an error message box (the connection retry question).
class TPerguntaCaixa : public IPerguntaOperador
{
public:
    bool PerguntarSimNao(const std::string& titulo, const std::string& texto) override;
};
