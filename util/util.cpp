/*
 * Validates CPF and CNPJ numbers and filters text and keys down to digits. The validators weigh
 * the digits, reduce each sum modulo 11 through DigitoModulo11 and compare the results with the
 * two check digits. An 8-digit text given to CNPJValido goes instead to a Luhn-style check. The
 * lists of repeated digits are built on first use and kept in function-local statics.
 */
#include "util/util.h"

#include <algorithm>
#include <array>

namespace {
// ASCII control codes that the key filter lets through along with the digits.
constexpr char Backspace = 8;
constexpr char Enter = 13;

bool EhDigito(char c)
{
    return c >= '0' && c <= '9';
}

bool SoDigitos(const std::string& texto)
{
    return std::all_of(texto.begin(), texto.end(), EhDigito);
}

// Eleven (CPF) or fourteen (CNPJ) times the same digit: numbers that pass the check-digit rule but
// belong to nobody.
template <std::size_t Tamanho> std::array<std::string, 10> DigitosRepetidos()
{
    std::array<std::string, 10> lista;
    for (int d = 0; d < 10; ++d)
        lista[d] = std::string(Tamanho, static_cast<char>('0' + d));
    return lista;
}

const std::array<std::string, 10>& DigitosRepetidosCPF()
{
    static const auto lista = DigitosRepetidos<11>();
    return lista;
}

const std::array<std::string, 10>& DigitosRepetidosCNPJ()
{
    static const auto lista = DigitosRepetidos<14>();
    return lista;
}

template <std::size_t N> bool NaLista(const std::array<std::string, N>& lista, const std::string& texto)
{
    return std::find(lista.begin(), lista.end(), texto) != lista.end();
}

int Digito(char c)
{
    return c - '0';
}

// Modulo-11 check digit: 0 for a remainder of 0 or 1, else 11 minus the remainder.
int DigitoModulo11(int soma)
{
    // Example: a sum of 100 leaves remainder 1 and gives 0, and a sum of 101 leaves remainder 2
    // and gives 9.
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool CodigoOitoDigitosValido(const std::string& t)
{
    int soma = 0;
    for (int i = 0; i < 7; ++i) {
        int valor = Digito(t[i]);
        if (i % 2 == 0) { // positions 1, 3, 5 and 7 counted from 1
            valor *= 2;
            if (valor > 9)
                valor -= 9; // sum of its two digits
        }
        soma += valor;
    }
    // Example: a sum of 23 gives 10 - 3 = 7, and a sum of 30 gives 0.
    const int verificador = soma % 10 == 0 ? 0 : 10 - soma % 10;
    return Digito(t[7]) == verificador;
}
} // namespace

std::string SomenteNumeros(const std::string& texto)
{
    std::string resultado;
    std::copy_if(texto.begin(), texto.end(), std::back_inserter(resultado), EhDigito);
    return resultado;
}

bool CPFValido(const std::string& digitos, bool rejeitarRepetidos)
{
    if (digitos.size() != 11 || !SoDigitos(digitos))
        return false;
    if (rejeitarRepetidos && NaLista(DigitosRepetidosCPF(), digitos))
        return false;
    int soma1 = 0;
    int soma2 = 0;
    for (int i = 0; i < 9; ++i) {
        // The first sum weighs the nine digits 10 down to 2, and the second weighs them 11 down to
        // 3.
        soma1 += (10 - i) * Digito(digitos[i]);
        soma2 += (11 - i) * Digito(digitos[i]);
    }
    const int primeiro = DigitoModulo11(soma1);
    // The first check digit takes weight 2 in the second sum, which completes the weights 11 down
    // to 2.
    const int segundo = DigitoModulo11(soma2 + 2 * primeiro);
    return Digito(digitos[9]) == primeiro && Digito(digitos[10]) == segundo;
}

bool CNPJValido(const std::string& texto, bool rejeitarRepetidos)
{
    // Dots, slashes and dashes drop out here, so formatted and bare input validate alike.
    const std::string t = SomenteNumeros(texto);
    if (rejeitarRepetidos && NaLista(DigitosRepetidosCNPJ(), t))
        return false;
    // Eight or fourteen zeros are refused whatever rejeitarRepetidos says, because of the two
    // checks below.
    const bool algumNaoZero = t.find_first_not_of('0') != std::string::npos;
    if (t.size() == 8 && algumNaoZero)
        return CodigoOitoDigitosValido(t);
    if (t.size() != 14 || !algumNaoZero)
        return false;

    static constexpr std::array<int, 13> Pesos {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int soma1 = 0;
    int soma2 = 0;
    for (int i = 0; i < 12; ++i) {
        // The first sum uses the weights from the second entry on (5,4,3,2,9..2) and the second
        // uses them from the first (6..2), both over the first twelve digits.
        soma1 += Pesos[i + 1] * Digito(t[i]);
        soma2 += Pesos[i] * Digito(t[i]);
    }
    // The first check digit enters the second sum with the last weight, 2.
    soma2 += Pesos[12] * Digito(t[12]);
    return Digito(t[12]) == DigitoModulo11(soma1) && Digito(t[13]) == DigitoModulo11(soma2);
}

std::string RemoverAspas(const std::string& texto)
{
    std::string resultado = texto;
    std::erase(resultado, '"');
    std::erase(resultado, '\'');
    return resultado;
}

char SomenteDigitosKeyPress(char tecla)
{
    if (tecla == Backspace || tecla == Enter || EhDigito(tecla))
        return tecla;
    return '\0';
}
