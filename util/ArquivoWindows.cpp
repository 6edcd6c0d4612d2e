#include "util/Arquivo.h"

#include "util/Utf16Windows.h"

std::FILE* AbrirArquivo(const std::string& caminho, const char* modo)
{
    return _wfopen(ParaUtf16(caminho).c_str(), ParaUtf16(modo).c_str());
}

bool RenomearArquivo(const std::string& de, const std::string& para)
{
    return _wrename(ParaUtf16(de).c_str(), ParaUtf16(para).c_str()) == 0;
}

bool RemoverArquivo(const std::string& caminho)
{
    return _wremove(ParaUtf16(caminho).c_str()) == 0;
}
