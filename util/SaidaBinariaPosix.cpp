#include "util/SaidaBinaria.h"

// POSIX streams never translate line ends.
void SaidaPadraoBinaria()
{
}
