#include "cancel/UCancelaFPUtil.h"
#include "util/SeparadorMilhar.h"

#include <gtest/gtest.h>

namespace {
class FormatarAutorizacao : public ::testing::Test
{
protected:
    void TearDown() override { DefinirSeparadorMilhar(std::nullopt); }
};
} // namespace

TEST_F(FormatarAutorizacao, GroupsTheDigitsInThousands)
{
    DefinirSeparadorMilhar(".");
    const std::pair<const char*, const char*> casos[] = {
        {"", "0"},
        {"abc", "0"},
        {"0000", "0"},
        {"7", "7"},
        {"123", "123"},
        {"1234", "1.234"},
        {"123456", "123.456"},
        {"1234567890", "1.234.567.890"},
        {"12.345-6", "123.456"},
        {"000123", "123"}, // as a number: leading zeros go
        // Longer than a double holds exactly: every digit survives.
        {"12345678901234567890", "12.345.678.901.234.567.890"},
    };
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(TCancelaFPUtil::FormatarAutorizacao(texto), esperado) << texto;
}

TEST_F(FormatarAutorizacao, UsesTheWorkstationSeparator)
{
    DefinirSeparadorMilhar(",");
    EXPECT_EQ(TCancelaFPUtil::FormatarAutorizacao("1234567"), "1,234,567");
    DefinirSeparadorMilhar("\u00a0"); // a no-break space, as some regional settings have it
    EXPECT_EQ(TCancelaFPUtil::FormatarAutorizacao("1234567"), "1\u00a0234\u00a0567");
    DefinirSeparadorMilhar("");
    EXPECT_EQ(TCancelaFPUtil::FormatarAutorizacao("1234567"), "1234567");
}

TEST(BarrasValido, GS1CheckDigit)
{
    const std::pair<const char*, bool> casos[] = {
        {"7891000100103", true}, // EAN-13
        {"4006381333931", true}, //
        {"0000000000000", true}, //
        {"036000291452", true}, // UPC-A
        {"96385074", true}, // EAN-8
        {"10012345678902", true}, // GTIN-14
        {"7891000100104", false}, {"4006381333930", false}, {"036000291453", false}, {"96385075", false},
        {"10012345678903", false}, {"", false}, {"7", false},
        {"789100010010", false}, // 12 digits: weighed the other way, so the EAN-13 body fails
        {"789100010010 3", false}, // a blank
        {"78910001001O3", false}, // a letter O in place of a zero
        {"789100010010300", false}, // 15 digits
        {"9638507", false}, // 7 digits
    };
    for (const auto& [barras, esperado] : casos)
        EXPECT_EQ(TCancelaFPUtil::BarrasValido(barras), esperado) << barras;
}

TEST(BarrasValido, OnlyTheRightLastDigitPasses)
{
    const std::string corpo = "789100010010";
    for (char d = '0'; d <= '9'; ++d)
        EXPECT_EQ(TCancelaFPUtil::BarrasValido(corpo + d), d == '3') << d;
}
