// A connection the server dropped is opened again before the next statement: after KILL CONNECTION, after a
// restart of the server on the same port and after the server's wait_timeout, on the real MariaDB.
#include "data/TMyConnection.h"
#include "data/UDmGerente.h"
#include "support/BancoTeste.h"
#include "support/PastaTemporaria.h"
#include "util/Excecoes.h"

#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

const std::string IdDaSessao = "SELECT CONNECTION_ID()";

std::string Sessao(TMyConnection& conexao)
{
    return conexao.Executar(IdDaSessao, {}).Linhas.at(0).at(0).AsString();
}

// The statement's error message, or "" when it ran.
std::string FalhaDe(TMyConnection& conexao, const std::string& sql)
{
    try {
        conexao.Executar(sql, {});
    } catch (const EDatabaseError& e) {
        return std::string(e.what()).empty() ? "(empty message)" : e.what();
    }
    return {};
}

class Reconexao : public teste::TesteComBanco
{
protected:
    // KILL CONNECTION from the test's own session, returning once the server has closed that session.
    void Derrubar(const std::string& sessao)
    {
        Banco->Executar("KILL CONNECTION " + sessao);
        const auto limite = std::chrono::steady_clock::now() + 10s;
        while (Banco->Valor("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = " + sessao) != "0") {
            ASSERT_LT(std::chrono::steady_clock::now(), limite) << "session " << sessao << " still there";
            std::this_thread::sleep_for(10ms);
        }
    }
};

TEST_F(Reconexao, AKilledConnectionFailsOneStatementOrNoneAndIsOpenedAgain)
{
    struct Caso
    {
        const char* Nome;
        std::chrono::milliseconds TempoOcioso;
        std::chrono::milliseconds Pausa;
        bool FalhaUmaVez; // used a moment ago: the loss shows as the next statement's error
    };
    const Caso casos[] = {
        {"used a moment ago", 10s, 0ms, true},
        {"idle past the check period", 100ms, 300ms, false},
    };
    Banco->Executar("INSERT INTO filial (filial_id, nome) VALUES (1, 'Matriz')");
    const std::string sql = "SELECT nome FROM filial WHERE filial_id = :fid";
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        TMyConnection& local = dmGerente->DBLocal;
        local.TempoOcioso = c.TempoOcioso;
        ASSERT_EQ(dmGerente->ConsultarValor(sql, "", {1}).AsString(), "Matriz"); // prepared on this session
        const std::string antes = Sessao(local);
        Derrubar(antes);
        std::this_thread::sleep_for(c.Pausa);
        if (c.FalhaUmaVez) {
            EXPECT_THROW(dmGerente->ConsultarValor(sql, "", {1}), EDatabaseError);
        }
        // The same text, prepared again on the new session.
        EXPECT_EQ(dmGerente->ConsultarValor(sql, "", {1}).AsString(), "Matriz");
        EXPECT_NE(Sessao(local), antes);
        EXPECT_TRUE(local.Connected());
    }
}

TEST_F(Reconexao, AStatementThatMetTheLossIsNotRunAgain)
{
    // The row is written and committed, then the session is killed while the call still waits.
    Banco->Executar("CREATE TABLE chamadas (n INT) ENGINE=InnoDB;"
                    "CREATE PROCEDURE registrar() BEGIN INSERT INTO chamadas VALUES (1); DO SLEEP(30); END");
    TMyConnection& local = dmGerente->DBLocal;
    const std::string sessao = Sessao(local);
    std::thread matador([&] {
        const auto limite = std::chrono::steady_clock::now() + 20s;
        while (Banco->Valor("SELECT COUNT(*) FROM chamadas") != "1" && std::chrono::steady_clock::now() < limite)
            std::this_thread::sleep_for(10ms);
        Banco->Executar("KILL CONNECTION " + sessao);
    });
    const std::string falha = FalhaDe(local, "CALL registrar()");
    matador.join();
    EXPECT_NE(falha, "");
    EXPECT_EQ(FalhaDe(local, "SELECT 1"), "");
    EXPECT_EQ(Banco->Valor("SELECT COUNT(*) FROM chamadas"), "1");
}

TEST_F(Reconexao, TheServersWaitTimeoutEndsTheSessionAndTheNextStatementOpensANewOne)
{
    for (const bool verificaAntes : {false, true}) {
        SCOPED_TRACE(verificaAntes ? "checked before the statement" : "found by the statement");
        TMyConnection& local = dmGerente->DBLocal;
        local.TempoOcioso = verificaAntes ? 500ms : 1h;
        local.Executar("SET SESSION wait_timeout = 1", {});
        const std::string antes = Sessao(local);
        std::this_thread::sleep_for(2500ms); // idle past the server's wait_timeout
        if (!verificaAntes) {
            EXPECT_NE(FalhaDe(local, "SELECT 1"), "");
        }
        EXPECT_EQ(FalhaDe(local, "SELECT 1"), "");
        EXPECT_NE(Sessao(local), antes);
        // A new session, with the server's own setting again.
        EXPECT_NE(local.Executar("SELECT @@SESSION.wait_timeout", {}).Linhas.at(0).at(0).AsInteger(), 1);
    }
}

TEST_F(Reconexao, AClosedConnectionStaysClosed)
{
    TMyConnection& local = dmGerente->DBLocal;
    local.Close();
    EXPECT_EQ(FalhaDe(local, "SELECT 1"), "Sem conexão com o banco de dados local.");
    EXPECT_FALSE(local.Connected());
}

// A MariaDB server of the test's own, started, restarted and stopped with scripts/testdb.sh.
class TServidorPrivado
{
public:
    TServidorPrivado()
    {
        const std::string saida = Rodar("start");
        const std::string chave = "KYM_TEST_DB_PORT=";
        const auto p = saida.find(chave);
        if (p == std::string::npos)
            throw std::runtime_error("scripts/testdb.sh start gave no port: " + saida);
        Porta = std::stoi(saida.substr(p + chave.size()));
    }
    ~TServidorPrivado() { Rodar("stop"); }
    TServidorPrivado(const TServidorPrivado&) = delete;
    TServidorPrivado& operator=(const TServidorPrivado&) = delete;

    void Reiniciar() { Rodar("restart"); }
    int Porta = 0;

private:
    std::string Rodar(const std::string& verbo)
    {
        const std::string comando
            = "bash '" KYM_PASTA_SCRIPTS "/testdb.sh' " + verbo + " '" + FPasta.Caminho() + "db' 2>&1";
        std::FILE* processo = popen(comando.c_str(), "r");
        if (!processo)
            throw std::runtime_error("cannot run " + comando);
        std::string saida;
        char bloco[512];
        while (const std::size_t n = std::fread(bloco, 1, sizeof bloco, processo))
            saida.append(bloco, n);
        if (pclose(processo) != 0 && verbo != "stop")
            throw std::runtime_error("scripts/testdb.sh " + verbo + " failed: " + saida);
        return saida;
    }
    teste::TPastaTemporaria FPasta;
};

TEST_F(Reconexao, AServerRestartedOnTheSamePortIsReachedAgainByBothConnections)
{
    TServidorPrivado servidor;
    const teste::TServidorTeste& s = teste::TServidorTeste::DoAmbiente();
    EsquecerInstancias();
    EscreverConnectionConf("127.0.0.1:" + std::to_string(servidor.Porta), "kym", s.Usuario, s.Senha);
    dmGerente = std::make_unique<TdmGerente>();
    ASSERT_TRUE(dmGerente->ConectarBanco(false));
    const std::string contar = "SELECT COUNT(*) FROM filial WHERE filial_id <> :fid";
    const auto inserir
        = [](int id) { return dmGerente->ExecutarSql("INSERT INTO filial (filial_id, nome) VALUES (:id, 'x')", {id}); };
    ASSERT_EQ(dmGerente->ConsultarValor(contar, -1, {0}).AsInteger(), 0);

    // Used a moment ago: each connection's next statement meets the loss and fails, and the one after opens
    // it again. The insert that failed is not run behind the operator's back.
    dmGerente->BancodeDados.TempoOcioso = dmGerente->DBLocal.TempoOcioso = std::chrono::hours(1);
    servidor.Reiniciar();
    EXPECT_THROW(dmGerente->ConsultarValor(contar, -1, {0}), EDatabaseError);
    EXPECT_EQ(dmGerente->ConsultarValor(contar, -1, {0}).AsInteger(), 0);
    EXPECT_THROW(inserir(1), EDatabaseError);
    EXPECT_EQ(dmGerente->ConsultarValor(contar, -1, {0}).AsInteger(), 0);
    EXPECT_EQ(inserir(1), 1);

    // Idle past the check period: both connections are checked and opened again before their statements.
    dmGerente->BancodeDados.TempoOcioso = dmGerente->DBLocal.TempoOcioso = 100ms;
    servidor.Reiniciar();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(inserir(2), 1);
    EXPECT_EQ(dmGerente->ConsultarValor(contar, -1, {0}).AsInteger(), 2);
    EXPECT_TRUE(dmGerente->BancodeDados.Connected());
    EXPECT_TRUE(dmGerente->DBLocal.Connected());
    EsquecerInstancias(); // before the server goes
}

} // namespace
