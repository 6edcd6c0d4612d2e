#include "util/SeparadorMilhar.h"

#include <mutex>

namespace {
// What the tests put in place of the workstation's separator, and the reading of the settings, kept once.
struct TEstado
{
    std::mutex Trava;
    std::optional<std::string> Substituto;
    std::optional<std::string> Lido;
};

TEstado& Estado()
{
    static TEstado estado;
    return estado;
}
} // namespace

std::string SeparadorMilhar()
{
    TEstado& estado = Estado();
    const std::lock_guard trava(estado.Trava);
    if (estado.Substituto)
        return *estado.Substituto;
    if (!estado.Lido) {
        // Settings that group no digits (the C or POSIX locale of a fresh machine) take the full stop of the
        // Brazilian settings the sales system runs under, so that a sale it stored as "123.456.789" is found.
        std::string separador = SeparadorMilharDoSistema();
        estado.Lido = separador.empty() ? "." : std::move(separador);
    }
    return *estado.Lido;
}

void DefinirSeparadorMilhar(std::optional<std::string> separador)
{
    TEstado& estado = Estado();
    const std::lock_guard trava(estado.Trava);
    estado.Substituto = std::move(separador);
    estado.Lido.reset(); // back to the settings: read again as they are now
}
