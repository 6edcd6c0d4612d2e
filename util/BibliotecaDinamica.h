#pragma once

#include <string>

// A shared library loaded while the program runs, for one that only a later task needs: the program starts
// without loading it (and everything it depends on), and pays for it on first use. Never unloaded. One
// implementation per platform.
class TBibliotecaDinamica
{
public:
    // Fails with Exception, naming the library and the system's reason, when it cannot be loaded.
    explicit TBibliotecaDinamica(const std::string& nome);
    TBibliotecaDinamica(const TBibliotecaDinamica&) = delete;
    TBibliotecaDinamica& operator=(const TBibliotecaDinamica&) = delete;

    // The address of an exported function; fails with Exception when the library has none by that name.
    void* Funcao(const char* nome) const;

    // Typed: `F` is the function's pointer type, e.g. decltype(&curl_easy_init).
    template <class F> F Funcao(const char* nome) const { return reinterpret_cast<F>(Funcao(nome)); }

private:
    std::string FNome;
    void* FHandle;
};
