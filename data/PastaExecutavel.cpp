/*
 * Gives the folder set by DefinirPastaExecutavel, else the system's.
 */
#include "data/PastaExecutavel.h"

namespace {
std::string& PastaDefinida()
{
    static std::string pasta;
    return pasta;
}
} // namespace

std::string PastaExecutavel()
{
    if (!PastaDefinida().empty())
        return PastaDefinida();
    return PastaExecutavelDoSistema();
}

void DefinirPastaExecutavel(const std::string& pasta)
{
    // Windows folders may end in either separator.
    const bool completa = pasta.empty() || pasta.back() == '/' || pasta.back() == '\\';
    // "/tmp/x" becomes "/tmp/x/"; an empty text stays empty, dropping the override.
    PastaDefinida() = completa ? pasta : pasta + '/';
}
