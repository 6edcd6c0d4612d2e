#pragma once

#include <string>

// The three plain message boxes of the screens, owned by the main window. Texts are UTF-8; a line break is
// written CR LF.

// Question icon, buttons "Sim" and "Não"; "Sim" is the default button when `simPadrao`, "Não" otherwise.
// True only when the operator chose "Sim".
bool Confirmar(const std::string& mensagem, bool simPadrao, const std::string& titulo);

// Information icon and an "OK" button.
void Informar(const std::string& mensagem, const std::string& titulo);

// Exclamation icon, an "OK" button and the caption "Atenção...".
void Avisar(const std::string& mensagem);
