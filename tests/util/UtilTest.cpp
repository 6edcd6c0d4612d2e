#include "util/util.h"

#include <gtest/gtest.h>

TEST(SomenteNumeros, KeepsDigitsInOrder)
{
    EXPECT_EQ(SomenteNumeros("123.456.789-09"), "12345678909");
    EXPECT_EQ(SomenteNumeros("a1 b2\t3ç4"), "1234");
    EXPECT_EQ(SomenteNumeros("abc"), "");
    EXPECT_EQ(SomenteNumeros(""), "");
}

TEST(CPFValido, CheckDigits)
{
    struct Caso
    {
        const char* Cpf;
        bool Rejeitar;
        bool Esperado;
    };
    const Caso casos[] = {
        {"52998224725", true, true}, // both check digits computed (5, 5) by the rule
        {"11144477735", true, true}, //
        {"12345678909", false, true}, // first check digit from a remainder below 2
        {"52998224726", true, false}, // second check digit wrong
        {"52998224715", true, false}, // first check digit wrong
        {"00000000000", false, true}, // passes the rule when repeated digits are allowed
        {"00000000000", true, false}, //
        {"11111111111", false, true}, //
        {"99999999999", true, false}, //
        {"5299822472", true, false}, // ten digits
        {"529982247250", true, false}, // twelve digits
        {"", false, false}, //
        {"529.982.247-25", true, false}, // callers pass digits only
        {"5299822472a", false, false}, // a letter is not a digit, even in the right length
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CPFValido(c.Cpf, c.Rejeitar), c.Esperado) << c.Cpf << " rejeitar=" << c.Rejeitar;
}

TEST(CNPJValido, FourteenDigitsAndEightDigitCodes)
{
    struct Caso
    {
        const char* Texto;
        bool Rejeitar;
        bool Esperado;
    };
    const Caso casos[] = {
        {"11.222.333/0001-81", true, true}, // punctuated
        {"11222333000181", true, true}, // plain
        {"11.222.333/0001-82", true, false},
        {"11.222.333/0001-91", true, false},
        {"00.000.000/0001-91", true, true}, // leading zeros
        {"45.997.418/0001-53", false, true},
        {"00000000000000", true, false}, // digit sum 0, with or without the flag
        {"00000000000000", false, false},
        {"11111111111111", false, false}, // does not pass the rule
        {"11111111111111", true, false},
        {"1122233300018", true, false}, // thirteen digits
        {"112223330001810", true, false}, // fifteen digits
        {"00000018", true, true}, // Luhn code
        {"0000-0018", true, true},
        {"12345674", true, true},
        {"12345670", true, false},
        {"00000000", true, false}, // value 0 and not fourteen digits
        {"88888888", true, true}, // the repeated-digit list is of fourteen digits only
        {"", false, false},
        {"abc", false, false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CNPJValido(c.Texto, c.Rejeitar), c.Esperado) << c.Texto << " rejeitar=" << c.Rejeitar;
}

TEST(RemoverAspas, DropsBothQuotesKeepsTheRest)
{
    EXPECT_EQ(RemoverAspas("d'água \"boa\" 'ótima'"), "dágua boa ótima");
    EXPECT_EQ(RemoverAspas("\"'\"'"), "");
    EXPECT_EQ(RemoverAspas("sem aspas"), "sem aspas");
}

TEST(SomenteDigitosKeyPress, PassesDigitsBackspaceEnter)
{
    for (char c : std::string("0123456789\b\r"))
        EXPECT_EQ(SomenteDigitosKeyPress(c), c) << static_cast<int>(c);
    for (char c : std::string("a Z,.-+\t\n\x1b"))
        EXPECT_EQ(SomenteDigitosKeyPress(c), '\0') << static_cast<int>(c);
    EXPECT_EQ(SomenteDigitosKeyPress('\xc3'), '\0');
}
