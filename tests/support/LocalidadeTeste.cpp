/*
 * Scoped environment changes for tests: TVariavelAmbiente sets a variable and restores or removes
 * it on destruction, and TLocalidadeBrasileira compiles pt_BR.UTF-8 into its temporary folder,
 * setting LOCPATH to that folder only when the compilation succeeds.
 */
#include "support/LocalidadeTeste.h"

#include <cstdlib>

namespace teste {

TVariavelAmbiente::TVariavelAmbiente(const char* nome, const std::string& valor)
    : FNome(nome)
{
    if (const char* antes = std::getenv(nome))
        FAntes = antes;
    setenv(nome, valor.c_str(), 1);
}

TVariavelAmbiente::~TVariavelAmbiente()
{
    if (FAntes)
        setenv(FNome, FAntes->c_str(), 1);
    else
        unsetenv(FNome);
}

TLocalidadeBrasileira::TLocalidadeBrasileira()
{
    // The folder path already ends in a separator, so the compiled locale becomes a subfolder
    // named after it.
    const std::string comando = "localedef -i pt_BR -f UTF-8 '" + FPasta.Caminho() + Nome + "' >/dev/null 2>&1";
    if (std::system(comando.c_str()) == 0)
        FLocpath.emplace("LOCPATH", FPasta.Caminho());
}

} // namespace teste
