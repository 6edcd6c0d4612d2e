#include "service/UFilialConfigFpUrlDao.h"

#include "support/BancoTeste.h"
#include "util/Excecoes.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

class FilialConfigFpUrlDao : public teste::TesteComBanco
{
};

TEST_F(FilialConfigFpUrlDao, ARowCountsOnlyWithAProductionUrlAndThenGivesBothEnvironments)
{
    struct Caso
    {
        std::string Linhas; // VALUES of (filial_id, homologacao, producao)
        int Filial;
        std::optional<std::pair<std::string, std::string>> Esperado; // homologacao, producao
    };
    const Caso casos[] = {
        {"(1, NULL, 'https://10.1.1.1:9443/p')", 1,
            std::pair<std::string, std::string> {"", "https://10.1.1.1:9443/p"}},
        {"(1, 'https://h/h', 'https://p/p')", 1, std::pair<std::string, std::string> {"https://h/h", "https://p/p"}},
        {"(1, '', 'https://p/p')", 1, std::pair<std::string, std::string> {"", "https://p/p"}},
        {"(1, 'https://h/h', '')", 1, std::nullopt},
        {"(1, 'https://h/h', NULL)", 1, std::nullopt},
        {"(2, 'https://h/h', 'https://p/p')", 1, std::nullopt},
        // Only the first row the query returns is looked at.
        {"(1, 'https://h/h', NULL), (1, 'https://h2/h', 'https://p2/p')", 1, std::nullopt},
        {"(1, 'https://h/h', 'https://p/p'), (1, 'https://h2/h', 'https://p2/p')", 1,
            std::pair<std::string, std::string> {"https://h/h", "https://p/p"}},
        {"(-7, 'a', 'b')", -7, std::pair<std::string, std::string> {"a", "b"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Linhas);
        Banco->Executar("DELETE FROM filial_config_fp_url; INSERT INTO filial_config_fp_url (filial_id, homologacao, "
                        "producao) VALUES "
            + c.Linhas);
        const IFilialConfigFpUrl config = TFilialConfigFpUrlDao::ObterPorFilial(c.Filial);
        if (!c.Esperado) {
            EXPECT_EQ(config, nullptr);
            continue;
        }
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->GetFilial(), c.Filial);
        EXPECT_EQ(config->GetHomologacao(), c.Esperado->first);
        EXPECT_EQ(config->GetProducao(), c.Esperado->second);
    }
    Banco->Executar("DELETE FROM filial_config_fp_url");
    EXPECT_EQ(TFilialConfigFpUrlDao::ObterPorFilial(1), nullptr);
}

TEST_F(FilialConfigFpUrlDao, AMissingTableIsTheDatabaseError)
{
    Banco->Executar("DROP TABLE filial_config_fp_url");
    EXPECT_THROW(TFilialConfigFpUrlDao::ObterPorFilial(1), EDatabaseError);
}

} // namespace
