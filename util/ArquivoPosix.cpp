#include "util/Arquivo.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// POSIX paths are bytes; the program's UTF-8 goes through as it is.
std::FILE* AbrirArquivo(const std::string& caminho, const char* modo)
{
    return std::fopen(caminho.c_str(), modo);
}

std::FILE* CriarArquivoExclusivo(const std::string& caminho)
{
    const int descritor = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descritor < 0)
        return nullptr;
    std::FILE* arquivo = ::fdopen(descritor, "wb");
    if (!arquivo) {
        const int erro = errno;
        ::close(descritor);
        errno = erro;
    }
    return arquivo;
}

bool RenomearArquivo(const std::string& de, const std::string& para)
{
    // rename() would replace a file of the new name silently; Windows refuses, and so does this.
    if (::access(para.c_str(), F_OK) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(de.c_str(), para.c_str()) == 0;
}

bool RemoverArquivo(const std::string& caminho)
{
    return std::remove(caminho.c_str()) == 0;
}
