#pragma once

#include <string>
#include <string_view>

// Small text helpers shared by every layer. Texts are UTF-8.
namespace Texto {

// Drops blanks and control characters (code 32 and below) at both ends.
std::string Trim(std::string_view s);
std::string TrimRight(std::string_view s);
// ASCII letters only; other bytes are left as they are.
std::string Minusculas(std::string_view s);
bool IguaisSemCaixa(std::string_view a, std::string_view b);

// Whole decimal number with optional sign, in the 32-bit range; `padrao` for anything else.
int StrToIntDef(std::string_view s, int padrao);
// The same, failing with EConvertError ("'x' não é um valor inteiro válido").
int StrToInt(std::string_view s);

// Number of Unicode characters (invalid UTF-8 bytes count as one character each).
std::size_t ContarCaracteres(std::string_view s);
// The first `n` Unicode characters of `s`.
std::string PrimeirosCaracteres(std::string_view s, std::size_t n);

// Value of one hexadecimal digit (either case), -1 for any other character.
int ValorDigitoHex(char c);

std::string Substituir(std::string_view s, std::string_view de, std::string_view para);

} // namespace Texto
