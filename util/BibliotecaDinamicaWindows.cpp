#include "util/BibliotecaDinamica.h"

#include "util/Excecoes.h"
#include "util/Utf16Windows.h"

#include <windows.h>

// By its wide name, so that a folder with accents in the search path is found; the folders searched are the
// system's (the executable's own first).
TBibliotecaDinamica::TBibliotecaDinamica(const std::string& nome)
    : FNome(nome)
    , FHandle(LoadLibraryW(ParaUtf16(nome).c_str()))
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
