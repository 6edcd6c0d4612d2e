// Latency of the cancellation screen's database look-ups against a bare prepared-statement round trip on
// the same loopback server, in the same run. Needs the test database (eval "$(scripts/testdb.sh start DIR)").
#include "cancel/UCancelaFPDao.h"
#include "data/UDmGerente.h"
#include "support/BancoTeste.h"
#include "util/SeparadorMilhar.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <iostream>
#include <memory>
#include <mysql.h>
#include <stdexcept>
#include <string>

namespace {
// The tests' set-up (fresh database from the schema, settings files, module connected), outside a test.
class TAmbiente : public teste::TesteComBanco
{
public:
    // Called from main inside a try, so a failing set-up or seed ends the run with a message
    // before any timing; Encerrar undoes the separator first and then the set-up.
    void Preparar()
    {
        SetUp();
        DefinirSeparadorMilhar(".");
        Semear();
    }
    void Encerrar()
    {
        DefinirSeparadorMilhar(std::nullopt);
        TearDown();
    }
    const std::string& NomeBanco() const { return Banco->Nome(); }

private:
    // Overridden empty: the fixture is used only for its set-up and tear-down.
    void TestBody() override { }

    // A few thousand products with extra codes and authorised sales, so that the indexes matter.
    void Semear()
    {
        std::string produtos = "INSERT INTO produto (produto_id, barras, descricao, qtde_apres, apagado) VALUES ";
        std::string barras = "INSERT INTO barras (produto_id, barras, apagado) VALUES ";
        std::string vendas = "INSERT INTO venda_autorizacao_fp (pre_autorizacao, filial_id, produto_id, "
                             "qtde_autorizada, qtde_apresentacao) VALUES ";
        // For i = 2500, n is "2500", padded with six zeros, so the product's main code is
        // "7890000002500" and its extra code "7800000002500", the codes the look-ups below use; i
        // = 25 gives "7890000000025".
        for (int i = 1; i <= 5000; ++i) {
            const std::string n = std::to_string(i);
            const std::string sep = i > 1 ? "," : "";
            produtos += sep + "(" + n + ", '789" + std::string(10 - n.size(), '0') + n + "', 'Produto " + n
                + " comprimido 50mg', 30, 'N')";
            barras += sep + "(" + n + ", '780" + std::string(10 - n.size(), '0') + n + "', 'N')";
            // Half the sales stored grouped, half plain, three products each.
            const long aut = 1000000000L + i / 3;
            vendas += sep + "('"
                + (aut % 2 ? std::to_string(aut)
                           : "1." + std::to_string(aut).substr(1, 3) + "." + std::to_string(aut).substr(4, 3) + "."
                            + std::to_string(aut).substr(7))
                + "', 1, " + n + ", 1, 30)";
        }
        // One text holding three multi-row inserts of 5000 rows each, separated by semicolons.
        Banco->Executar(produtos + ";" + barras + ";" + vendas);
    }
};

// Global so the benchmark functions, which receive only the state, can reach the database name;
// made before the run and destroyed after it.
std::unique_ptr<TAmbiente> ambiente;

void ConsultarProdutoCodigoPrincipal(benchmark::State& estado)
{
    for (auto _ : estado) {
        // Product 2500's main code from the seed; a miss throws, so only found products are timed.
        auto consulta = TCancelaFPDao::ConsultarProduto("7890000002500");
        if (!consulta)
            throw std::runtime_error("produto não encontrado");
    }
}
BENCHMARK(ConsultarProdutoCodigoPrincipal)->Unit(benchmark::kMicrosecond);

void ConsultarProdutoCodigoAdicional(benchmark::State& estado)
{
    for (auto _ : estado) {
        // Seeded only in barras, as product 2500's extra code, never as a main code.
        auto consulta = TCancelaFPDao::ConsultarProduto("7800000002500");
        if (!consulta)
            throw std::runtime_error("produto não encontrado");
    }
}
BENCHMARK(ConsultarProdutoCodigoAdicional)->Unit(benchmark::kMicrosecond);

// 1000000833 is stored grouped ("1.000.000.833"): found by the first count.
void LocalizarAutorizacaoAgrupada(benchmark::State& estado)
{
    for (auto _ : estado)
        if (TCancelaFPDao::LocalizarAutorizacao(1, "1000000834") != "1.000.000.834")
            throw std::runtime_error("autorização não encontrada");
}
BENCHMARK(LocalizarAutorizacaoAgrupada)->Unit(benchmark::kMicrosecond);

// Stored plain: found by the second count.
void LocalizarAutorizacaoSimples(benchmark::State& estado)
{
    for (auto _ : estado)
        if (TCancelaFPDao::LocalizarAutorizacao(1, "1000000833") != "1000000833")
            throw std::runtime_error("autorização não encontrada");
}
BENCHMARK(LocalizarAutorizacaoSimples)->Unit(benchmark::kMicrosecond);

void ExisteTabelaAutorizacao(benchmark::State& estado)
{
    for (auto _ : estado)
        benchmark::DoNotOptimize(TCancelaFPDao::ExisteTabelaAutorizacao());
}
BENCHMARK(ExisteTabelaAutorizacao)->Unit(benchmark::kMicrosecond);

// The floor: one prepared SELECT by primary key on a connection of its own, straight through Connector/C
// (execute, store, fetch), with nothing of ours in between.
void RoundTripConnectorC(benchmark::State& estado)
{
    // A connection of its own rather than the module's, to the same test database.
    const teste::TServidorTeste& s = teste::TServidorTeste::DoAmbiente();
    MYSQL* m = mysql_init(nullptr);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(m, s.Host.c_str(), s.Usuario.c_str(), s.Senha.c_str(), ambiente->NomeBanco().c_str(),
            static_cast<unsigned>(s.Porta), nullptr, 0))
        throw std::runtime_error(mysql_error(m));
    MYSQL_STMT* stmt = mysql_stmt_init(m);
    const char* sql = "SELECT descricao, qtde_apres FROM produto WHERE produto_id = ?";
    if (mysql_stmt_prepare(stmt, sql, std::strlen(sql)) != 0)
        throw std::runtime_error(mysql_stmt_error(stmt));
    long long id = 2500;
    MYSQL_BIND param {};
    param.buffer_type = MYSQL_TYPE_LONGLONG;
    param.buffer = &id;
    // Seeded descriptions are at most 28 characters ("Produto 5000 comprimido 50mg"); a fetch that
    // truncates returns nonzero, which would end the loop with the row uncounted.
    char descricao[61];
    unsigned long tamanho = 0;
    long long qtde = 0;
    MYSQL_BIND resultado[2] {};
    resultado[0].buffer_type = MYSQL_TYPE_STRING;
    resultado[0].buffer = descricao;
    resultado[0].buffer_length = sizeof descricao;
    resultado[0].length = &tamanho;
    resultado[1].buffer_type = MYSQL_TYPE_LONGLONG;
    resultado[1].buffer = &qtde;
    // Bound once, outside the loop: every execution reuses id and the result buffers, which must
    // stay alive until the statement is closed.
    mysql_stmt_bind_param(stmt, &param);
    mysql_stmt_bind_result(stmt, resultado);
    for (auto _ : estado) {
        if (mysql_stmt_execute(stmt) != 0 || mysql_stmt_store_result(stmt) != 0)
            throw std::runtime_error(mysql_stmt_error(stmt));
        int linhas = 0;
        while (mysql_stmt_fetch(stmt) == 0)
            ++linhas;
        // Releases the stored rows so the next execute starts without this round's result.
        mysql_stmt_free_result(stmt);
        if (linhas != 1)
            throw std::runtime_error("produto não encontrado");
    }
    mysql_stmt_close(stmt);
    mysql_close(m);
}
BENCHMARK(RoundTripConnectorC)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Initialize runs first so the library takes its own flags from argv; the database exists
    // before any benchmark runs.
    benchmark::Initialize(&argc, argv);
    try {
        ambiente = std::make_unique<TAmbiente>();
        ambiente->Preparar();
    } catch (const std::exception& e) {
        std::cerr << "bench_lookups: " << e.what() << "\n";
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Torn down only after Shutdown, when no benchmark can use the database any more.
    ambiente->Encerrar();
    ambiente.reset();
    return 0;
}
