/*
 * Tests the connection layer: splitting a "host:port" server string, copying settings into a
 * TMyConnection, and how TDao reports a connection it cannot open or a query that fails. The first
 * three tests need no server. The last test derives from TesteComBanco and opens a real connection
 * to the environment's test server and scratch database.
 */
#include "data/TMyConnection.h"
#include "data/TMyQuery.h"
#include "data/UConfiguraConexao.h"
#include "data/UConfiguraConexaoBase.h"
#include "data/UDao.h"
#include "support/BancoTeste.h"
#include "support/ReleTcp.h"
#include "util/Excecoes.h"

#include <gtest/gtest.h>

namespace {

TEST(SepararServidorPorta, SplitsHostAndPort)
{
    struct Caso
    {
        const char* servidor;
        const char* host;
        int porta;
    };
    // The expectations show that an empty, non-numeric or out-of-range port such as 99999999999
    // leaves the default 3306, and that "servidor:33a" splits into "servidora" and 33.
    const Caso casos[] = {
        {"servidor", "servidor", 3306},
        {"servidor:3307", "servidor", 3307},
        {"servidor:", "servidor", 3306},
        {"servidor:33a", "servidora", 33},
        {"servidor:abc", "servidorabc", 3306},
        {"", "", 3306},
        {"10.0.0.1:99999999999", "10.0.0.1", 3306},
        {"a:1:2", "a:1:2", 12},
        {"a:1b:1", "ab", 1},
    };
    for (const Caso& c : casos) {
        std::string host;
        // Starting at 0 shows that a case expecting 3306 got the default from the function, not
        // from this variable.
        int porta = 0;
        TConfiguraConexaoBase::SepararServidorPorta(c.servidor, host, porta);
        EXPECT_EQ(host, c.host) << c.servidor;
        EXPECT_EQ(porta, c.porta) << c.servidor;
    }
}

TEST(ConfiguraConexao, ReplacesEverySettingAndCutsTo255)
{
    TMyConnection banco;
    banco.Database = "antigo";
    banco.Password = "antiga";
    // The empty database name replaces "antigo", so every argument overwrites the old setting, and
    // the 300-character password is stored as its first 255 characters.
    TConfiguraConexao::ConfigurarZeos(banco, "host:3310", "", "root", std::string(300, 's'));
    EXPECT_EQ(banco.Server, "host");
    EXPECT_EQ(banco.Port, 3310);
    EXPECT_EQ(banco.Database, "");
    EXPECT_EQ(banco.Username, "root");
    EXPECT_EQ(banco.Password, std::string(255, 's'));
    EXPECT_FALSE(banco.LoginPrompt);
}

TEST(Dao, ConnectionThatCannotOpenPassesTheDriverErrorOn)
{
    // Nothing listens on a free port, so opening fails, and the error must name the host it tried.
    const int porta = teste::TReleTcp::PortaLivre();
    try {
        TDao::CriarConexao("127.0.0.1:" + std::to_string(porta), "x", "u", "p");
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("127.0.0.1"), std::string::npos) << e.what();
    }
}

class DaoComBanco : public teste::TesteComBanco
{
};

TEST_F(DaoComBanco, QueryThatFailsRaisesOrReturnsNothingAsAsked)
{
    const teste::TServidorTeste& s = teste::TServidorTeste::DoAmbiente();
    auto conexao = TDao::CriarConexao(s.Endereco(), Banco->Nome(), s.Usuario, s.Senha);
    // With the first flag false, a failing query gives nullptr, and with it true the same query
    // raises EDatabaseError; the second flag set to true leaves CachedUpdates on.
    EXPECT_EQ(TDao::CriarConsulta(*conexao, "select * from tabela_que_nao_existe", false, false), nullptr);
    EXPECT_THROW(TDao::CriarConsulta(*conexao, "select * from tabela_que_nao_existe", true, false), EDatabaseError);
    auto consulta = TDao::CriarConsulta(*conexao, "select 5 as cinco", true, true);
    ASSERT_NE(consulta, nullptr);
    EXPECT_TRUE(consulta->CachedUpdates);
    // The alias is "cinco" but "CINCO" finds it, so the field lookup ignores case.
    EXPECT_EQ(consulta->FieldByName("CINCO").AsInteger(), 5);
}

} // namespace
