#pragma once

#include <exception>

// The program's name: the task-bar text and the caption of the standard error display.
inline constexpr const char* TituloAplicacao = "Cancelar vendas Farmácia Popular";

// The standard error display: error icon, the program's name as caption, the message ended by ".".
void MostrarExcecao(const std::exception& e);

// Runs an event handler; a failure goes to the standard error display instead of ending the program.
template <class F> void Proteger(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        MostrarExcecao(e);
    }
}
