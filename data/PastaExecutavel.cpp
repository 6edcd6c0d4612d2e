#include "data/PastaExecutavel.h"

#include <climits>
#include <unistd.h>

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
    // POSIX: the kernel's link to the running image.
    char caminho[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", caminho, sizeof caminho - 1);
    if (n <= 0)
        return "./";
    const std::string completo(caminho, static_cast<std::size_t>(n));
    return completo.substr(0, completo.find_last_of('/') + 1);
}

void DefinirPastaExecutavel(const std::string& pasta)
{
    PastaDefinida() = pasta.empty() || pasta.back() == '/' ? pasta : pasta + '/';
}
