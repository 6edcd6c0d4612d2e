/*
 * Shows an exception's message in the error box under the program's title, first adding "." when
 * needed.
 */
#include "ui/ErroPadrao.h"

#include "util/TCaixaMensagem.h"

#include <string>

void MostrarExcecao(const std::exception& e)
{
    std::string texto = e.what();
    // A last byte above '.' gets one: "Falhou" becomes "Falhou."; an ending of ".", "!" or ")" is
    // kept as it is.
    if (!texto.empty() && static_cast<unsigned char>(texto.back()) > '.')
        texto += '.';
    TCaixaMensagem::Mostrar(nullptr, TIconeCaixa::Erro, TituloAplicacao, texto, TBotoesCaixa::Ok, TRespostaCaixa::Ok);
}
