#pragma once

#include <string>

// Free-standing text and validation helpers shared by the screens and the services. Pure functions: none
// raises for bad input (a validator answers false, a text helper returns what is left).

// The characters '0' to '9' of `texto`, in their order.
std::string SomenteNumeros(const std::string& texto);

// Check digits of a CPF. `digitos` must be exactly eleven digits. With `rejeitarRepetidos`, eleven equal
// digits are refused even though the check-digit rule accepts them.
bool CPFValido(const std::string& digitos, bool rejeitarRepetidos);

// Check digits of a CNPJ (14 digits) or of an 8-digit code with a Luhn check digit. Any text may be
// passed: only its digits count. With `rejeitarRepetidos`, fourteen equal digits are refused.
bool CNPJValido(const std::string& texto, bool rejeitarRepetidos);

// `texto` without its double quotes and apostrophes.
std::string RemoverAspas(const std::string& texto);

// Key filter of the digit-only edits: the key itself for a digit, Backspace or Enter; '\0' (which the edit
// ignores) for any other key.
char SomenteDigitosKeyPress(char tecla);
