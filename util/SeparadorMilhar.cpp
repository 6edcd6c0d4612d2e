#include "util/SeparadorMilhar.h"

namespace {
std::optional<std::string>& Substituto()
{
    static std::optional<std::string> valor;
    return valor;
}
} // namespace

std::string SeparadorMilhar()
{
    if (Substituto())
        return *Substituto();
    static const std::string doSistema = SeparadorMilharDoSistema();
    return doSistema;
}

void DefinirSeparadorMilhar(std::optional<std::string> separador)
{
    Substituto() = std::move(separador);
}
