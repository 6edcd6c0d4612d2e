#include "util/SaidaBinaria.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

void SaidaPadraoBinaria()
{
    // A program of the windowed subsystem started without redirection has no standard output (-2).
    if (const int descritor = _fileno(stdout); descritor >= 0)
        _setmode(descritor, _O_BINARY);
}
