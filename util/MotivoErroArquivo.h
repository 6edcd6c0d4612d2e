#pragma once

#include <string>

// Why a file could not be opened or written, in the operator's words, from the errno the C library left
// (std::fopen and _wfopen report the same codes): "sem permissão de gravação", "disco cheio" and so on;
// a code without a text of its own reads "erro <número> do sistema".
std::string MotivoErroArquivo(int erro);
