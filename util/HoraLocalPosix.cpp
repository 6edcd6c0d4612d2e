/*
 * The POSIX version uses localtime_r, which fills the caller's tm instead of shared static
 * storage.
 */
#include "util/HoraLocal.h"

std::tm HoraLocal(std::time_t instante)
{
    std::tm local {};
    localtime_r(&instante, &local);
    return local;
}
