#include "util/SeparadorMilhar.h"
#include "cancel/UCancelaFPUtil.h"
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

// A machine with no locale configured (C or POSIX, as a fresh Debian and the demo) groups as the sales
// system's Brazilian Windows does, so that a sale stored as "123.456.789" is found.
TEST(SeparadorMilhar, SettingsWithoutGroupingTakeTheFullStop)
{
    for (const char* nome : {"C", "POSIX"}) {
        teste::TVariavelAmbiente lcAll("LC_ALL", nome);
        DefinirSeparadorMilhar(std::nullopt); // read the settings again, as a program starting under them
        EXPECT_EQ(SeparadorMilharDoSistema(), "") << nome;
        EXPECT_EQ(SeparadorMilhar(), ".") << nome;
        EXPECT_EQ(TCancelaFPUtil::FormatarAutorizacao("123456789"), "123.456.789") << nome;
    }
    DefinirSeparadorMilhar(std::nullopt);
}

TEST(SeparadorMilhar, BrazilianSettingsGroupWithTheirFullStop)
{
    const teste::TLocalidadeBrasileira brasil;
    if (!brasil.Disponivel())
        GTEST_SKIP() << "localedef or the pt_BR locale source is missing";
    {
        teste::TVariavelAmbiente lcAll("LC_ALL", teste::TLocalidadeBrasileira::Nome);
        DefinirSeparadorMilhar(std::nullopt);
        EXPECT_EQ(SeparadorMilhar(), ".");
        EXPECT_EQ(TCancelaFPUtil::FormatarAutorizacao("123456789"), "123.456.789");
    }
    DefinirSeparadorMilhar(std::nullopt);
}

TEST(SeparadorMilhar, KeepsTheFirstReading)
{
    {
        teste::TVariavelAmbiente lcAll("LC_ALL", "C");
        DefinirSeparadorMilhar(std::nullopt);
        EXPECT_EQ(SeparadorMilhar(), ".");
    }
    // Settings that change while the program runs are not seen until the program starts again.
    teste::TVariavelAmbiente lcAll("LC_ALL", "nao_existe.UTF-8");
    EXPECT_EQ(SeparadorMilhar(), ".");
    DefinirSeparadorMilhar(std::nullopt);
}

TEST(SeparadorMilhar, OverrideForTests)
{
    DefinirSeparadorMilhar("'");
    EXPECT_EQ(SeparadorMilhar(), "'");
    DefinirSeparadorMilhar(""); // the override is taken as it is, no grouping at all
    EXPECT_EQ(SeparadorMilhar(), "");
    DefinirSeparadorMilhar(std::nullopt);
    const std::string doSistema = SeparadorMilharDoSistema();
    EXPECT_EQ(SeparadorMilhar(), doSistema.empty() ? "." : doSistema);
}
