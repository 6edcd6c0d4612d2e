/*
 * Asks the core's yes/no question in the error-icon message box; only a Sim reply counts as yes.
 */
#include "ui/TPerguntaCaixa.h"

#include "util/TCaixaMensagem.h"

bool TPerguntaCaixa::PerguntarSimNao(const std::string& titulo, const std::string& texto)
{
    return TCaixaMensagem::Mostrar(nullptr, TIconeCaixa::Erro, titulo, texto, TBotoesCaixa::SimNao, TRespostaCaixa::Sim)
        == TRespostaCaixa::Sim;
}
