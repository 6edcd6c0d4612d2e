#include "util/BibliotecaDinamica.h"

#include "util/Excecoes.h"

#include <dlfcn.h>

// Bound at once, so that a missing function fails here and not in the middle of a call.
TBibliotecaDinamica::TBibliotecaDinamica(const std::string& nome)
    : FNome(nome)
    , FHandle(dlopen(nome.c_str(), RTLD_NOW | RTLD_LOCAL))
{
    if (!FHandle) {
        const char* motivo = dlerror();
        throw Exception("Não foi possível carregar a biblioteca " + nome + (motivo ? ": " + std::string(motivo) : ""));
    }
}

void* TBibliotecaDinamica::Funcao(const char* nome) const
{
    void* f = dlsym(FHandle, nome);
    if (!f)
        throw Exception("A biblioteca " + FNome + " não tem a função " + nome);
    return f;
}
