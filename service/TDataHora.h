#pragma once

#include <string>
#include <string_view>

// A date/time field of the service's objects: calendar date, time of day with milliseconds and the zone
// offset the value was given in. No conversion between zones is ever made; the value travels as it is.
class TDataHora
{
public:
    int Ano = 1;
    int Mes = 1;
    int Dia = 1;
    int Hora = 0;
    int Minuto = 0;
    int Segundo = 0;
    int Milissegundo = 0;
    // Minutes east of UTC (-180 for Brasília); 0 is written "Z".
    int FusoMinutos = 0;

    TDataHora() = default;
    TDataHora(int ano, int mes, int dia, int hora = 0, int minuto = 0, int segundo = 0, int milissegundo = 0,
        int fusoMinutos = 0);

    bool Valida() const;
    // yyyy-mm-ddThh:nn:ss.zzz followed by "Z" or a signed hh:mm offset. Fails with EConvertError when the
    // value is not a valid date/time.
    std::string ParaXsd() const;
    // Reads the xsd:dateTime form: fraction of any length (kept to the millisecond, truncated) and zone
    // optional (none counts as UTC). Fails with EConvertError.
    static TDataHora DeXsd(std::string_view texto);

    bool operator==(const TDataHora&) const = default;
};
