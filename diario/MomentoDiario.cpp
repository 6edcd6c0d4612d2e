/*
 * Builds and checks the journal's date texts with plain arithmetic. DiasDesde1970 counts the days
 * of a civil date, and MomentoLocal uses it to derive the UTC offset of the local broken-down
 * time. DataHoraBrasileira, DataIsoValida and DataBrasileiraParaIso check fixed character
 * positions with Digitos, and DataIsoValida also checks the calendar with DiaExiste.
 */
#include "diario/MomentoDiario.h"

#include "util/HoraLocal.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
long long DiasDesde1970(int ano, int mes, int dia)
{
    // Years are counted from March so that the leap day falls last, in 400-year eras of 146097
    // days. Tracing 1970-01-01: ano 1969, era 4, anoDaEra 369, diaDoAno 306, diaDaEra 135080, and
    // 584388 + 135080 - 719468 = 0.
    ano -= mes <= 2 ? 1 : 0;
    // Rounds the era toward minus infinity for negative years.
    const long long era = (ano >= 0 ? ano : ano - 399) / 400;
    const long long anoDaEra = ano - era * 400;
    const long long diaDoAno = (153 * (mes + (mes > 2 ? -3 : 9)) + 2) / 5 + dia - 1;
    const long long diaDaEra = anoDaEra * 365 + anoDaEra / 4 - anoDaEra / 100 + diaDoAno;
    return era * 146097 + diaDaEra - 719468;
}

bool Digitos(const std::string& texto, std::size_t inicio, std::size_t quantos)
{
    // An index past the end fails instead of reading out of range, so a short text is rejected.
    for (std::size_t i = inicio; i < inicio + quantos; ++i)
        if (i >= texto.size() || texto[i] < '0' || texto[i] > '9')
            return false;
    return true;
}

int Numero(const std::string& texto, std::size_t inicio, std::size_t quantos)
{
    // Called only after Digitos has checked the span, so atoi sees digits alone.
    return std::atoi(texto.substr(inicio, quantos).c_str());
}

bool DiaExiste(int ano, int mes, int dia)
{
    static const int DiasDoMes[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (ano < 1 || mes < 1 || mes > 12 || dia < 1)
        return false;
    const bool bissexto = (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
    // February gains a day in Gregorian leap years: 2000 is one, 1900 is not.
    return dia <= DiasDoMes[mes - 1] + (mes == 2 && bissexto ? 1 : 0);
}

} // namespace

std::string MomentoLocal(std::time_t instante)
{
    const std::tm local = HoraLocal(instante);
    // The offset is what the local wall clock shows minus UTC, both counted in seconds since 1970.
    const long long relogio = DiasDesde1970(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) * 86400
        + local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    // At UTC-3, 14:00 local is 17:00 UTC, so relogio minus instante is -10800 s, -180 minutes,
    // written -03:00.
    const long long minutos = (relogio - static_cast<long long>(instante)) / 60;
    // Offsets lie within a day; the bound keeps the text's width fixed whatever the clock says.
    const int absoluto = static_cast<int>((minutos < 0 ? -minutos : minutos) % (24 * 60));
    char texto[64];
    std::snprintf(texto, sizeof texto, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", local.tm_year + 1900,
        local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, minutos < 0 ? '-' : '+',
        absoluto / 60, absoluto % 60);
    return texto;
}

std::string DataHoraBrasileira(const std::string& momento)
{
    // AAAA-MM-DDThh:mm:ss
    if (!Digitos(momento, 0, 4) || !Digitos(momento, 5, 2) || !Digitos(momento, 8, 2) || !Digitos(momento, 11, 2)
        || !Digitos(momento, 14, 2) || !Digitos(momento, 17, 2))
        return {};
    // "2026-05-04T14:03:27-03:00" gives "04/05/2026 14:03:27": the offset is dropped, and the
    // separator characters are not checked.
    return momento.substr(8, 2) + "/" + momento.substr(5, 2) + "/" + momento.substr(0, 4) + " " + momento.substr(11, 8);
}

bool DataIsoValida(const std::string& data)
{
    return data.size() == 10 && Digitos(data, 0, 4) && data[4] == '-' && Digitos(data, 5, 2) && data[7] == '-'
        && Digitos(data, 8, 2) && DiaExiste(Numero(data, 0, 4), Numero(data, 5, 2), Numero(data, 8, 2));
}

std::string DataBrasileiraParaIso(const std::string& data)
{
    // Only the length and the slash positions are checked here. Digits and the day are left to
    // DataIsoValida on the rearranged text, so 31/02/2026 becomes 2026-02-31 and then "".
    if (data.size() != 10 || data[2] != '/' || data[5] != '/')
        return {};
    const std::string iso = data.substr(6, 4) + "-" + data.substr(3, 2) + "-" + data.substr(0, 2);
    return DataIsoValida(iso) ? iso : std::string();
}
