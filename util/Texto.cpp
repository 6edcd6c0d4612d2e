/*
 * Locale-free text helpers over UTF-8 bytes: trimming, ASCII case, integer parsing, character
 * counting and cutting, hex digits and replacement. TamanhoSequencia is the only place UTF-8 is
 * decoded, and ContarCaracteres and PrimeirosCaracteres step through it, so both count an invalid
 * byte as one character.
 */
#include "util/Texto.h"

#include "util/Excecoes.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace Texto {

namespace {
char Minuscula(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EhBrancoOuControle(char c)
{
    // The cast keeps bytes of 0x80 and up (parts of UTF-8 sequences) from being taken as blanks;
    // as signed chars they would be negative.
    return static_cast<unsigned char>(c) <= 32;
}

// Length of the UTF-8 sequence that starts at s[i], 1 for a byte that starts no valid sequence.
std::size_t TamanhoSequencia(std::string_view s, std::size_t i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xC3 gives 2, 0xE2 gives 3 and 0xF0 gives 4, while a
    // continuation byte or 0xF8 and up gives 1.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut by the end of the text, or with a byte that is not 10xxxxxx, counts as one
    // byte, so callers never step past the end.
    if (i + n > s.size())
        return 1;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 1;
    return n;
}
} // namespace

std::string Trim(std::string_view s)
{
    std::size_t ini = 0, fim = s.size();
    while (ini < fim && EhBrancoOuControle(s[ini]))
        ++ini;
    while (fim > ini && EhBrancoOuControle(s[fim - 1]))
        --fim;
    return std::string(s.substr(ini, fim - ini));
}

std::string TrimRight(std::string_view s)
{
    std::size_t fim = s.size();
    while (fim > 0 && EhBrancoOuControle(s[fim - 1]))
        --fim;
    return std::string(s.substr(0, fim));
}

std::string Minusculas(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        c = Minuscula(c);
    return r;
}

bool IguaisSemCaixa(std::string_view a, std::string_view b)
{
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Minuscula(x) == Minuscula(y); });
}

int StrToIntDef(std::string_view s, int padrao)
{
    // One leading '+' is dropped because from_chars takes only '-'; a second one, as in "++5",
    // gives padrao.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty() || s.front() == '+')
        return padrao;
    long long v = 0;
    // Parsed as long long, so 2147483648 fails the range check. Leading blanks make from_chars
    // fail, and trailing text such as "5x" leaves fim short.
    auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (erro != std::errc() || fim != s.data() + s.size() || v < INT_MIN || v > INT_MAX)
        return padrao;
    return static_cast<int>(v);
}

int StrToInt(std::string_view s)
{
    // Two defaults tell a failure from a real value: "7" gives 7 both times, while bad text gives
    // 0 and 1.
    const int a = StrToIntDef(s, 0), b = StrToIntDef(s, 1);
    if (a != b)
        throw EConvertError("'" + std::string(s) + "' não é um valor inteiro válido");
    return a;
}

std::size_t ContarCaracteres(std::string_view s)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += TamanhoSequencia(s, i))
        ++n;
    return n;
}

std::string PrimeirosCaracteres(std::string_view s, std::size_t n)
{
    std::size_t i = 0;
    for (std::size_t k = 0; k < n && i < s.size(); ++k)
        i += TamanhoSequencia(s, i);
    return std::string(s.substr(0, i));
}

int ValorDigitoHex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string Substituir(std::string_view s, std::string_view de, std::string_view para)
{
    if (de.empty())
        return std::string(s);
    std::string r;
    std::size_t pos = 0;
    // The search resumes after each match, so matches never overlap: replacing "aa" in "aaa" with
    // "b" gives "ba".
    for (std::size_t achado; (achado = s.find(de, pos)) != std::string_view::npos; pos = achado + de.size())
        r.append(s.substr(pos, achado - pos)).append(para);
    r.append(s.substr(pos));
    return r;
}

} // namespace Texto
