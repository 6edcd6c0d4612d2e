#include "util/BibliotecaDinamica.h"

#include "util/Excecoes.h"
#include "util/Utf16Windows.h"

#include <windows.h>

namespace {

// "C:\..." or "\\server\...".
bool CaminhoCompleto(const std::string& nome)
{
    const auto separador = [](char c) { return c == '\\' || c == '/'; };
    return (nome.size() > 2 && nome[1] == ':' && separador(nome[2]))
        || (nome.size() > 1 && separador(nome[0]) && separador(nome[1]));
}

} // namespace

// By its wide name, so that a folder with accents is found. Neither the library nor the ones it needs are ever
// looked up in the current folder or on PATH, where a planted DLL would be loaded: a full path loads that file and
// takes what it needs from its folder first; a bare name is looked for in the executable's folder and the
// system's.
TBibliotecaDinamica::TBibliotecaDinamica(const std::string& nome)
    : FNome(nome)
    , FHandle(LoadLibraryExW(ParaUtf16(nome).c_str(), nullptr,
          LOAD_LIBRARY_SEARCH_DEFAULT_DIRS | (CaminhoCompleto(nome) ? LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR : 0)))
{
    if (!FHandle)
        throw Exception("Não foi possível carregar a biblioteca " + nome + ": " + MensagemDoSistema(GetLastError()));
}

void* TBibliotecaDinamica::Funcao(const char* nome) const
{
    FARPROC f = GetProcAddress(static_cast<HMODULE>(FHandle), nome);
    if (!f)
        throw Exception("A biblioteca " + FNome + " não tem a função " + nome);
    return reinterpret_cast<void*>(f);
}
