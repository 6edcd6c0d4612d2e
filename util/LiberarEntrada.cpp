/*
 * Does nothing, because these platforms have no input block to lift.
 */
#include "util/LiberarEntrada.h"

void LiberarEntrada()
{
}
