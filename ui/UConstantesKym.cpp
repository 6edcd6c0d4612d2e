/*
 * Gives the management system's full product name as a fixed string.
 */
#include "ui/UConstantesKym.h"

std::string TConstantesKymClass::NomeSistema()
{
    return "Quor KYM";
}
