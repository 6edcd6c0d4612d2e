#pragma once

#include <string>

// Why a file or folder call of the system failed, in the operator's words, from GetLastError's code: the reason
// MotivoErroArquivo gives for the matching errno ("a pasta não existe", "disco cheio"...), so that the program says
// the same on every platform; a code without one gives the system's own text. Windows only.
std::string MotivoErroWindows(unsigned long codigo);
