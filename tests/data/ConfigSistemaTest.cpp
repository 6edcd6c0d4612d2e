/*
 * Tests how TConfigSistemaKYM finds the branch id and the log switch, using a system ini file
 * rewritten for each case. Each test starts with a row in identificacao_servidor whose id is 7, so
 * whenever the file does not supply the id, the branch id "7" comes from the table. A failed table
 * load raises a wrapped message once, and later calls give "0".
 */
#include "data/UConfigSistemaKYM.h"
#include "data/UIdentificacaoServidorClass.h"
#include "support/BancoTeste.h"
#include "util/Excecoes.h"

#include <gtest/gtest.h>

namespace {

class ConfigSistema : public teste::TesteComBanco
{
protected:
    void SetUp() override
    {
        TesteComBanco::SetUp();
        // The leading 7 is the branch id the cases expect whenever the file is not used.
        Banco->Executar("INSERT INTO identificacao_servidor VALUES (7, '1', 'L', NOW(), 'h')");
    }
};

TEST_F(ConfigSistema, BranchIdComesFromTheFileOnlyWhenUsaFislogicaIsExactly1)
{
    struct Caso
    {
        const char* ini;
        const char* filial;
    };
    // Section, key and flag are matched without regard to case, and blanks around values are
    // dropped. "01" and "true" are not exactly 1, so they fall back to 7, and a flag of 1 without
    // CodLogica gives "0".
    const Caso casos[] = {
        {"[FilialMatriz]\r\nusa_fislogica=1\r\nCodLogica=12\r\n", "12"},
        {"[filialmatriz]\r\nUSA_FISLOGICA=  1  \r\nCodLogica= 15 \r\n", "15"},
        {"[FilialMatriz]\r\nusa_fislogica=1\r\n", "0"},
        {"[FilialMatriz]\r\nusa_fislogica=01\r\nCodLogica=12\r\n", "7"},
        {"[FilialMatriz]\r\nusa_fislogica=true\r\nCodLogica=12\r\n", "7"},
        {"", "7"},
    };
    for (const Caso& c : casos) {
        EscreverSistemaIni(c.ini);
        EXPECT_EQ(TConfigSistemaKYM::FilialId(), c.filial) << c.ini;
    }
}

TEST_F(ConfigSistema, EmptyIdentificationFailsOnceWithTheWrapperMessageThenGivesZero)
{
    // With no rows, the lookup finds no identification and fails.
    Banco->Executar("DELETE FROM identificacao_servidor");
    EscreverSistemaIni("");
    try {
        TConfigSistemaKYM::FilialId();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(),
            "Falha ao carregar dados de identificação do servidor.\r\nMotivo: "
            "Não foi possível encontrar a identificação do servidor.");
    }
    // Any query on the dropped table would fail, so getting "0" shows the failed load was
    // remembered.
    Banco->Executar("DROP TABLE identificacao_servidor"); // not queried again
    EXPECT_EQ(TConfigSistemaKYM::FilialId(), "0");
}

TEST_F(ConfigSistema, QueryErrorsAreWrappedWithTheDriverMessage)
{
    Banco->Executar("DROP TABLE identificacao_servidor");
    EscreverSistemaIni("");
    try {
        TConfigSistemaKYM::FilialId();
        FAIL() << "no error";
    } catch (const Exception& e) {
        const std::string texto = e.what();
        // rfind at position 0 returns 0 only when the text starts with the wrapper prefix.
        EXPECT_EQ(texto.rfind("Falha ao carregar dados de identificação do servidor.\r\nMotivo: ", 0), 0u);
        EXPECT_NE(texto.find("identificacao_servidor"), std::string::npos) << texto;
    }
}

TEST_F(ConfigSistema, MessageLogSwitchIsANonZeroInteger)
{
    struct Caso
    {
        const char* valor;
        bool ativo;
    };
    // Any non-zero integer counts, including hex written with "0x" or "$"; "yes" and "" are not
    // integers, so they read as off.
    const Caso casos[]
        = {{"1", true}, {"2", true}, {"0x1", true}, {"$10", true}, {"0", false}, {"yes", false}, {"", false}};
    for (const Caso& c : casos) {
        EscreverSistemaIni(std::string("[log]\r\nfarmpop=") + c.valor + "\r\n");
        EXPECT_EQ(TConfigSistemaKYM::LogFarmPopAtivo(), c.ativo) << c.valor;
    }
    // With no log section, the switch is off.
    EscreverSistemaIni("");
    EXPECT_FALSE(TConfigSistemaKYM::LogFarmPopAtivo());
}

} // namespace
