#include "data/TIniFile.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

namespace {

const char* const Exemplo = "\xEF\xBB\xBF; comment\r\n"
                            "[Conexao]\r\n"
                            "  Chave = valor com brancos   \r\n"
                            "aspas=\"entre aspas\"\n"
                            "simples=' entre simples '\r"
                            "desparelhadas=\"abc'\r\n"
                            "vazia=\r\n"
                            "igual=a=b\r\n"
                            "[conexao]\r\n"
                            "outra=da segunda secao\r\n"
                            "[Numeros]\r\n"
                            "dec=42\r\nneg=-7\r\nhex0x=0x1F\r\nhexcifrao=$804000\r\nso0x=0x\r\nletras=12x\r\n"
                            "grande=99999999999\r\nhexgrande=$1FFFFFFFF\r\nmenos1=$FFFFFFFF\r\nespaco=1 2\r\n"
                            "[Bool]\r\ndois=2\r\num_hex=0x1\r\nsim=yes\r\nzero=0\r\n";

TEST(TIniFile, TextValuesFollowTheProfileRules)
{
    const TIniFile ini = TIniFile::DeTexto(Exemplo);
    struct Caso
    {
        const char *secao, *chave, *esperado;
    };
    const Caso casos[] = {
        {"conexao", "CHAVE", "valor com brancos"}, // names without regard to case, blanks dropped
        {"Conexao", "aspas", "entre aspas"}, // one matching pair of quotes removed
        {"Conexao", "simples", " entre simples "}, // quotes removed after the blanks outside them
        {"Conexao", "desparelhadas", "\"abc'"}, // unmatched quotes stay
        {"Conexao", "vazia", ""}, // present but empty: empty, not the default
        {"Conexao", "igual", "a=b"},
        {"Conexao", "outra", "padrao"}, // only the first section of a name is read
        {"Conexao", "falta", "padrao"},
        {"Falta", "Chave", "padrao"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ini.ReadString(c.secao, c.chave, "padrao"), c.esperado) << c.secao << "/" << c.chave;
}

TEST(TIniFile, ALineWithoutTheClosingBracketIsNoSectionHeader)
{
    const TIniFile ini = TIniFile::DeTexto("[log]\r\nfarmpop=1\r\n[venda\r\ncor=$FF\r\n[venda=x\r\n"
                                           "[FilialMatriz] comentario\r\nCodLogica=7\r\n");
    struct Caso
    {
        const char *secao, *chave, *esperado;
    };
    const Caso casos[] = {
        {"log", "farmpop", "1"}, {"log", "cor", "$FF"}, // kept in the section before the unclosed line
        {"venda", "cor", "padrao"}, {"log", "[venda", "x"}, // with "=" it is read as any other key line
        {"FilialMatriz", "CodLogica", "7"}, // text after the closing bracket is not part of the name
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ini.ReadString(c.secao, c.chave, "padrao"), c.esperado) << c.secao << "/" << c.chave;
}

TEST(TIniFile, IntegersAndBooleans)
{
    const TIniFile ini = TIniFile::DeTexto(Exemplo);
    struct Caso
    {
        const char* chave;
        int esperado;
    };
    const Caso casos[] = {{"dec", 42}, {"neg", -7}, {"hex0x", 31}, {"hexcifrao", 0x804000}, {"so0x", -1},
        {"letras", -1}, {"grande", -1}, {"hexgrande", -1}, {"menos1", -1}, {"espaco", -1}, {"falta", -1}};
    for (const Caso& c : casos)
        EXPECT_EQ(ini.ReadInteger("Numeros", c.chave, -1), c.esperado) << c.chave;
    EXPECT_EQ(ini.ReadInteger("Numeros", "menos1", 5), -1); // $FFFFFFFF is the pattern of -1

    EXPECT_TRUE(ini.ReadBool("Bool", "dois", false));
    EXPECT_TRUE(ini.ReadBool("Bool", "um_hex", false));
    EXPECT_FALSE(ini.ReadBool("Bool", "sim", false)); // not an integer: the default
    EXPECT_TRUE(ini.ReadBool("Bool", "sim", true));
    EXPECT_FALSE(ini.ReadBool("Bool", "zero", true));
    EXPECT_TRUE(ini.ReadBool("Bool", "falta", true));
}

TEST(TIniFile, LongValuesAreCutAt2047Characters)
{
    const std::string longo(3000, 'x');
    const std::string acentos(2100, 'a');
    const TIniFile ini = TIniFile::DeTexto("[s]\r\nk=" + longo + "\r\nu=\xC3\xA9" + acentos + "\r\n");
    EXPECT_EQ(ini.ReadString("s", "k", ""), std::string(2047, 'x'));
    EXPECT_EQ(ini.ReadString("s", "u", ""), "\xC3\xA9" + std::string(2046, 'a')); // characters, not bytes
}

TEST(TIniFile, MissingEmptyOrBinaryFilesGiveDefaults)
{
    teste::TPastaTemporaria pasta;
    EXPECT_EQ(TIniFile(pasta.Caminho() + "nao-existe.ini").ReadString("s", "k", "d"), "d");
    pasta.Escrever("vazio.ini", "");
    EXPECT_EQ(TIniFile(pasta.Caminho() + "vazio.ini").ReadInteger("s", "k", 7), 7);
    pasta.Escrever("binario.ini", std::string("\0\xFF\xFE[s\0]\x01\x02k=\xFF\n", 14));
    EXPECT_EQ(TIniFile(pasta.Caminho() + "binario.ini").ReadString("s", "k", "d"), "d");
    // A folder where a file should be is unreadable, not an error.
    EXPECT_EQ(TIniFile(pasta.Caminho()).ReadString("s", "k", "d"), "d");
}

} // namespace
