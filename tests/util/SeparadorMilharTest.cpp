#include "util/SeparadorMilhar.h"
#include "support/LocalidadeTeste.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

TEST(SeparadorMilhar, ReadsTheRegionalSettings)
{
    {
        teste::TVariavelAmbiente lcAll("LC_ALL", "C");
        EXPECT_EQ(SeparadorMilharDoSistema(), "");
    }
    const teste::TLocalidadeBrasileira brasil;
    if (!brasil.Disponivel())
        GTEST_SKIP() << "localedef or the pt_BR locale source is missing";
    teste::TVariavelAmbiente lcAll("LC_ALL", teste::TLocalidadeBrasileira::Nome);
    EXPECT_EQ(SeparadorMilharDoSistema(), ".");
}

TEST(SeparadorMilhar, OverrideForTests)
{
    DefinirSeparadorMilhar("'");
    EXPECT_EQ(SeparadorMilhar(), "'");
    DefinirSeparadorMilhar(std::nullopt);
    EXPECT_EQ(SeparadorMilhar(), SeparadorMilharDoSistema());
}
