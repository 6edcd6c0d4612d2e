#pragma once

#include "support/PastaTemporaria.h"

#include <optional>
#include <string>

namespace teste {

// Sets an environment variable for the life of the object, restoring the previous value.
class TVariavelAmbiente
{
public:
    TVariavelAmbiente(const char* nome, const std::string& valor);
    ~TVariavelAmbiente();
    TVariavelAmbiente(const TVariavelAmbiente&) = delete;
    TVariavelAmbiente& operator=(const TVariavelAmbiente&) = delete;

private:
    const char* FNome;
    std::optional<std::string> FAntes;
};

// The Brazilian regional settings (pt_BR.UTF-8: "," for decimals, "." for thousands), compiled into a folder
// of the test's own and made reachable through LOCPATH, so that the machine's locales are left as they are.
class TLocalidadeBrasileira
{
public:
    TLocalidadeBrasileira();
    // False when the machine cannot compile it (no localedef or no pt_BR source).
    bool Disponivel() const { return FLocpath.has_value(); }
    static constexpr const char* Nome = "pt_BR.UTF-8";

private:
    TPastaTemporaria FPasta;
    std::optional<TVariavelAmbiente> FLocpath;
};

} // namespace teste
