/*
 * Conversions of TVariant between its alternatives, and the text form of TDateTime. Each As method
 * returns the held value when the type matches and converts between integer, double and text
 * otherwise. A null, or any alternative a method has no rule for, gives zero, empty text or an
 * empty date. Text that, once trimmed, does not parse in full fails with EConvertError.
 */
#include "data/TVariant.h"

#include "util/Excecoes.h"
#include "util/Texto.h"

#include <charconv>
#include <cmath>
#include <cstdio>

std::string TDateTime::Texto() const
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", Ano, Mes, Dia, Hora, Minuto, Segundo);
    return buf;
}

bool TDateTime::LerTexto(const std::string& texto, TDateTime& r)
{
    TDateTime d;
    int lidos = 0;
    // The first %n records where the date ends and the second, reached only when all three time
    // fields match, moves that mark past the time; 4 or 5 matched fields are refused.
    const int campos = std::sscanf(texto.c_str(), "%4d-%2d-%2d%n %2d:%2d:%2d%n", &d.Ano, &d.Mes, &d.Dia, &lidos,
        &d.Hora, &d.Minuto, &d.Segundo, &lidos);
    if (campos != 3 && campos != 6)
        return false;
    // Up to three digits after the dot are padded on the right with zeros, so ".5" gives 500 ms
    // and ".12345" gives 123 ms; text that is not a number gives 0.
    if (static_cast<std::size_t>(lidos) < texto.size() && texto[lidos] == '.') {
        std::string frac = texto.substr(lidos + 1, 3);
        frac.resize(3, '0');
        d.Milissegundo = Texto::StrToIntDef(frac, 0);
    }
    r = d;
    return true;
}

std::int64_t TVariant::AsInteger() const
{
    if (IsInteger())
        return std::get<std::int64_t>(FValor);
    if (IsFloat())
        return static_cast<std::int64_t>(std::trunc(std::get<double>(FValor)));
    if (IsString()) {
        const std::string t = Texto::Trim(std::get<std::string>(FValor));
        std::int64_t v = 0;
        // from_chars must use up the whole trimmed text, so " 12 " gives 12 while "12a", "" and
        // "+5" all fail.
        auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (t.empty() || erro != std::errc() || fim != t.data() + t.size())
            throw EConvertError("'" + std::get<std::string>(FValor) + "' não é um valor inteiro válido");
        return v;
    }
    return 0;
}

double TVariant::AsFloat() const
{
    if (IsFloat())
        return std::get<double>(FValor);
    if (IsInteger())
        return static_cast<double>(std::get<std::int64_t>(FValor));
    if (IsString()) {
        const std::string t = Texto::Trim(std::get<std::string>(FValor));
        double v = 0;
        auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (t.empty() || erro != std::errc() || fim != t.data() + t.size())
            throw EConvertError("'" + std::get<std::string>(FValor) + "' não é um valor de ponto flutuante válido");
        return v;
    }
    return 0;
}

std::string TVariant::AsString() const
{
    if (IsString())
        return std::get<std::string>(FValor);
    if (IsInteger())
        return std::to_string(std::get<std::int64_t>(FValor));
    if (IsFloat()) {
        char buf[64];
        // Fifteen significant digits: 0.1 prints as "0.1" and 1e20 as "1e+20".
        std::snprintf(buf, sizeof buf, "%.15g", std::get<double>(FValor));
        return buf;
    }
    if (IsDateTime())
        return std::get<TDateTime>(FValor).Texto();
    return {};
}

TDateTime TVariant::AsDateTime() const
{
    if (IsDateTime())
        return std::get<TDateTime>(FValor);
    TDateTime d;
    // Only text that cannot be read throws; null and numbers give the empty date.
    if (IsString() && !TDateTime::LerTexto(std::get<std::string>(FValor), d))
        throw EConvertError("'" + std::get<std::string>(FValor) + "' não é uma data e hora válida");
    return d;
}
