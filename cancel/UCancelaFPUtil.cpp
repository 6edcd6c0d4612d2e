#include "cancel/UCancelaFPUtil.h"

#include "util/SeparadorMilhar.h"
#include "util/util.h"

#include <algorithm>

std::string TCancelaFPUtil::FormatarAutorizacao(const std::string& texto)
{
    // Grouped from the digits themselves rather than through a floating-point number, which would change
    // the digits of a number longer than fifteen; as a number, leading zeros go.
    std::string digitos = SomenteNumeros(texto);
    digitos.erase(0, std::min(digitos.find_first_not_of('0'), digitos.size()));
    if (digitos.empty())
        return "0";
    const std::string separador = SeparadorMilhar();
    std::string resultado;
    for (std::size_t i = 0; i < digitos.size(); ++i) {
        if (i > 0 && (digitos.size() - i) % 3 == 0)
            resultado += separador;
        resultado += digitos[i];
    }
    return resultado;
}

bool TCancelaFPUtil::BarrasValido(const std::string& barras)
{
    const std::size_t n = barras.size();
    if (n != 8 && n != 12 && n != 13 && n != 14)
        return false;
    if (!std::all_of(barras.begin(), barras.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // EAN-13 weighs its odd positions (from the left) 1 and its even ones 3; the other lengths the reverse.
    const int pesoImpar = n == 13 ? 1 : 3;
    const int pesoPar = 4 - pesoImpar;
    int soma = 0;
    for (std::size_t i = 0; i + 1 < n; ++i)
        soma += (barras[i] - '0') * ((i + 1) % 2 == 1 ? pesoImpar : pesoPar);
    const int verificador = (10 - soma % 10) % 10;
    return barras[n - 1] - '0' == verificador;
}
