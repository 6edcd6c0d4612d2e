/*
 * Reads the /proc/self/exe link, which has no terminator, by its returned length, and keeps it up
 * to the last slash.
 */
#include "data/PastaExecutavel.h"

#include <climits>
#include <unistd.h>

std::string PastaExecutavelDoSistema()
{
    // The kernel's link to the running image.
    char caminho[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", caminho, sizeof caminho - 1);
    if (n <= 0)
        return "./";
    const std::string completo(caminho, static_cast<std::size_t>(n));
    return completo.substr(0, completo.find_last_of('/') + 1);
}
