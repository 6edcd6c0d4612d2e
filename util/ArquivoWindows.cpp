#include "util/Arquivo.h"

#include "util/Utf16Windows.h"

std::FILE* AbrirArquivo(const std::string& caminho, const char* modo)
{
    return _wfopen(ParaUtf16(caminho).c_str(), ParaUtf16(modo).c_str());
}
