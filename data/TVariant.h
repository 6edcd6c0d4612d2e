#pragma once

#include <cstdint>
#include <string>
#include <variant>

// A calendar date and time of day, as MySQL DATETIME columns hold it (no time zone).
struct TDateTime
{
    int Ano = 0, Mes = 0, Dia = 0, Hora = 0, Minuto = 0, Segundo = 0, Milissegundo = 0;
    bool operator==(const TDateTime&) const = default;
    // "yyyy-mm-dd hh:nn:ss" as MySQL writes it.
    std::string Texto() const;
    // Reads "yyyy-mm-dd[ hh:nn:ss[.fff]]"; false when the text is not of that form.
    static bool LerTexto(const std::string& texto, TDateTime& resultado);
};

// A typed, NULL-aware value: what a query returns in a field and what a statement takes as a parameter.
class TVariant
{
public:
    TVariant() = default; // null
    TVariant(int v)
        : FValor(static_cast<std::int64_t>(v))
    {
    }
    TVariant(std::int64_t v)
        : FValor(v)
    {
    }
    TVariant(double v)
        : FValor(v)
    {
    }
    TVariant(const char* v)
        : FValor(std::string(v))
    {
    }
    TVariant(std::string v)
        : FValor(std::move(v))
    {
    }
    TVariant(const TDateTime& v)
        : FValor(v)
    {
    }

    bool IsNull() const { return std::holds_alternative<std::monostate>(FValor); }
    bool IsInteger() const { return std::holds_alternative<std::int64_t>(FValor); }
    bool IsFloat() const { return std::holds_alternative<double>(FValor); }
    bool IsString() const { return std::holds_alternative<std::string>(FValor); }
    bool IsDateTime() const { return std::holds_alternative<TDateTime>(FValor); }

    // Null reads as 0, "" and an empty date. A text that is not a number fails with EConvertError.
    std::int64_t AsInteger() const;
    double AsFloat() const;
    std::string AsString() const;
    TDateTime AsDateTime() const;

    bool operator==(const TVariant&) const = default;

private:
    std::variant<std::monostate, std::int64_t, double, std::string, TDateTime> FValor;
};
