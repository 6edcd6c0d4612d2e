#include "util/Arquivo.h"

// POSIX paths are bytes; the program's UTF-8 goes through as it is.
std::FILE* AbrirArquivo(const std::string& caminho, const char* modo)
{
    return std::fopen(caminho.c_str(), modo);
}
