/*
 * Windows versions of the file functions: each converts the UTF-8 path to UTF-16 through ParaUtf16
 * and calls the C runtime's wide-character function.
 */
#include "util/Arquivo.h"

#include "util/Utf16Windows.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

std::FILE* AbrirArquivo(const std::string& caminho, const char* modo)
{
    // The mode is converted too, because _wfopen takes a wide mode string.
    return _wfopen(ParaUtf16(caminho).c_str(), ParaUtf16(modo).c_str());
}

std::FILE* CriarArquivoExclusivo(const std::string& caminho)
{
    const int descritor = _wopen(
        ParaUtf16(caminho).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (descritor < 0)
        return nullptr;
    std::FILE* arquivo = _fdopen(descritor, "wb");
    if (!arquivo) {
        // errno is saved because _close may overwrite it, so the caller sees why _fdopen failed.
        const int erro = errno;
        _close(descritor);
        errno = erro;
    }
    return arquivo;
}

bool RenomearArquivo(const std::string& de, const std::string& para)
{
    return _wrename(ParaUtf16(de).c_str(), ParaUtf16(para).c_str()) == 0;
}

bool RemoverArquivo(const std::string& caminho)
{
    return _wremove(ParaUtf16(caminho).c_str()) == 0;
}
