#include "util/SeparadorMilhar.h"
#include "support/PastaTemporaria.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {
// Sets an environment variable for the life of the object, restoring the previous value.
class TVariavelAmbiente
{
public:
    TVariavelAmbiente(const char* nome, const std::string& valor)
        : FNome(nome)
    {
        if (const char* antes = std::getenv(nome))
            FAntes = antes;
        setenv(nome, valor.c_str(), 1);
    }
    ~TVariavelAmbiente()
    {
        if (FAntes)
            setenv(FNome, FAntes->c_str(), 1);
        else
            unsetenv(FNome);
    }

private:
    const char* FNome;
    std::optional<std::string> FAntes;
};
} // namespace

TEST(SeparadorMilhar, ReadsTheRegionalSettings)
{
    {
        TVariavelAmbiente lcAll("LC_ALL", "C");
        EXPECT_EQ(SeparadorMilharDoSistema(), "");
    }
    // Brazilian settings, compiled into a folder of the test's own so that the machine is left as it is.
    teste::TPastaTemporaria pasta;
    const std::string comando = "localedef -i pt_BR -f UTF-8 '" + pasta.Caminho() + "/pt_BR.UTF-8' >/dev/null 2>&1";
    if (std::system(comando.c_str()) != 0)
        GTEST_SKIP() << "localedef or the pt_BR locale source is missing";
    TVariavelAmbiente locpath("LOCPATH", pasta.Caminho());
    TVariavelAmbiente lcAll("LC_ALL", "pt_BR.UTF-8");
    EXPECT_EQ(SeparadorMilharDoSistema(), ".");
}

TEST(SeparadorMilhar, OverrideForTests)
{
    DefinirSeparadorMilhar("'");
    EXPECT_EQ(SeparadorMilhar(), "'");
    DefinirSeparadorMilhar(std::nullopt);
    EXPECT_EQ(SeparadorMilhar(), SeparadorMilharDoSistema());
}
