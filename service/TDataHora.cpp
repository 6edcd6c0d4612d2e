/*
 * Converts TDataHora values to and from the xsd:dateTime text the service exchanges. Valida is the
 * one range check. ParaXsd refuses to write an invalid value and DeXsd refuses to return one, both
 * through Invalida, which raises EConvertError carrying the offending text. DeXsd is a
 * hand-written cursor parser. LerDigitos and Esperar advance the shared position only when they
 * succeed, and any failure goes straight to the error.
 */
#include "service/TDataHora.h"

#include "util/Excecoes.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool Bissexto(int ano)
{
    // Gregorian rule: 2000 and 2024 are leap years, 1900 is not.
    return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
}

int DiasNoMes(int ano, int mes)
{
    static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The table is indexed by mes - 1, so mes must already lie in 1..12. Valida tests Mes before
    // it calls this, and the short-circuit keeps the index in range.
    return mes == 2 && Bissexto(ano) ? 29 : dias[mes - 1];
}

[[noreturn]] void Invalida(std::string_view texto)
{
    throw EConvertError("'" + std::string(texto) + "' não é uma data/hora válida");
}

// Exactly `n` decimal digits at `pos`.
bool LerDigitos(std::string_view s, std::size_t& pos, int n, int& valor)
{
    // Running out of text counts as a failure, not a short read. So "2024-1-05" fails at the
    // month, because "1-" is not two digits.
    if (pos + n > s.size()) {
        return false;
    }
    valor = 0;
    for (int i = 0; i < n; ++i) {
        const char c = s[pos + i];
        if (c < '0' || c > '9') {
            return false;
        }
        valor = valor * 10 + (c - '0');
    }
    pos += n;
    return true;
}

bool Esperar(std::string_view s, std::size_t& pos, char c)
{
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

TDataHora::TDataHora(int ano, int mes, int dia, int hora, int minuto, int segundo, int milissegundo, int fusoMinutos)
    : Ano(ano)
    , Mes(mes)
    , Dia(dia)
    , Hora(hora)
    , Minuto(minuto)
    , Segundo(segundo)
    , Milissegundo(milissegundo)
    , FusoMinutos(fusoMinutos)
{
}

bool TDataHora::Valida() const
{
    // Zone offsets beyond ±14 hours (840 minutes) are refused, as are dates such as 29 February in
    // a non-leap year.
    return Ano >= 1 && Ano <= 9999 && Mes >= 1 && Mes <= 12 && Dia >= 1 && Dia <= DiasNoMes(Ano, Mes) && Hora >= 0
        && Hora <= 23 && Minuto >= 0 && Minuto <= 59 && Segundo >= 0 && Segundo <= 59 && Milissegundo >= 0
        && Milissegundo <= 999 && FusoMinutos >= -14 * 60 && FusoMinutos <= 14 * 60;
}

std::string TDataHora::ParaXsd() const
{
    if (!Valida()) {
        char texto[96];
        std::snprintf(texto, sizeof texto, "%d-%d-%d %d:%d:%d.%d (%+d min)", Ano, Mes, Dia, Hora, Minuto, Segundo,
            Milissegundo, FusoMinutos);
        Invalida(texto);
    }
    char texto[40];
    int n = std::snprintf(
        texto, sizeof texto, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", Ano, Mes, Dia, Hora, Minuto, Segundo, Milissegundo);
    // Valida has kept every field within its width, so n is always 23 here. Example: 2024-03-05
    // 14:07:09.042 with offset -180 becomes "2024-03-05T14:07:09.042-03:00"; with offset 0 it ends
    // in "042Z".
    if (FusoMinutos == 0) {
        texto[n++] = 'Z';
        texto[n] = '\0';
    } else {
        const int absoluto = std::abs(FusoMinutos);
        std::snprintf(
            texto + n, sizeof texto - n, "%c%02d:%02d", FusoMinutos < 0 ? '-' : '+', absoluto / 60, absoluto % 60);
    }
    return texto;
}

TDataHora TDataHora::DeXsd(std::string_view texto)
{
    // Blanks around the value are not part of it (xsd whitespace "collapse").
    std::string_view s = texto;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    TDataHora d;
    std::size_t pos = 0;
    if (!LerDigitos(s, pos, 4, d.Ano) || !Esperar(s, pos, '-') || !LerDigitos(s, pos, 2, d.Mes) || !Esperar(s, pos, '-')
        || !LerDigitos(s, pos, 2, d.Dia) || !Esperar(s, pos, 'T') || !LerDigitos(s, pos, 2, d.Hora)
        || !Esperar(s, pos, ':') || !LerDigitos(s, pos, 2, d.Minuto) || !Esperar(s, pos, ':')
        || !LerDigitos(s, pos, 2, d.Segundo)) {
        Invalida(texto);
    }
    // Digits after the third are consumed but dropped, and fewer than three are scaled up: ".5"
    // gives 500 and ".12345" gives 123. A point with no digit after it is refused.
    if (Esperar(s, pos, '.')) {
        int digitos = 0;
        int milis = 0;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            if (digitos < 3) {
                milis = milis * 10 + (s[pos] - '0');
            }
            ++digitos;
            ++pos;
        }
        if (digitos == 0) {
            Invalida(texto);
        }
        for (int i = digitos; i < 3; ++i) {
            milis *= 10;
        }
        d.Milissegundo = milis;
    }
    // When there is no zone designator, FusoMinutos stays at its default of 0, exactly as for "Z".
    if (pos < s.size()) {
        if (s[pos] == 'Z') {
            ++pos;
        } else if (s[pos] == '+' || s[pos] == '-') {
            const int sinal = s[pos] == '-' ? -1 : 1;
            ++pos;
            int horas = 0;
            int minutos = 0;
            // The offset's hours are not capped here. Valida rejects anything past 14:00 at the
            // end.
            if (!LerDigitos(s, pos, 2, horas) || !Esperar(s, pos, ':') || !LerDigitos(s, pos, 2, minutos)
                || minutos > 59) {
                Invalida(texto);
            }
            d.FusoMinutos = sinal * (horas * 60 + minutos);
        } else {
            Invalida(texto);
        }
    }
    // Any character left after the zone, such as a second "Z", fails here, as does a well-formed
    // but impossible date like 2023-02-29.
    if (pos != s.size() || !d.Valida()) {
        Invalida(texto);
    }
    return d;
}
