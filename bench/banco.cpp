// Cost of the database module's scalar look-up against a bare Connector/C prepared-statement round trip
// on the same loopback server, and the time from start-up to a shown main window.
#include "app/Inicio.h"
#include "cancel/UFMainCancelarFP.h"
#include "data/IPerguntaOperador.h"
#include "data/UDmGerente.h"
#include "support/BancoTeste.h"

#include <QTest>
#include <benchmark/benchmark.h>
#include <cstring>
#include <mysql.h>

namespace {

// The tests' environment (fresh database, settings folder, connected module), used outside a test run.
struct Ambiente : teste::TesteComBanco
{
    // SetUp is called by hand because no test runner drives this object. Branch 1 is inserted so
    // that every look-up below finds one row.
    Ambiente()
    {
        SetUp();
        Banco->Executar("INSERT INTO filial (filial_id, nome, cgc) VALUES (1, 'Farmácia Central', '12345678000195')");
    }
    ~Ambiente() override { TearDown(); }
    void TestBody() override { }
    using TesteComBanco::Banco;
    using TesteComBanco::EsquecerInstancias;
};

// The same query as BM_ConsultarValor's, written with a positional "?" for the bare prepared
// statement.
const char* const Sql = "SELECT nome FROM filial WHERE filial_id = ?";

void BM_ConsultarValor(benchmark::State& state)
{
    Ambiente ambiente;
    // AsString reads the value out, so each iteration covers the whole look-up of branch 1.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            dmGerente->ConsultarValor("SELECT nome FROM filial WHERE filial_id = :fid", "", {1}).AsString());
}
BENCHMARK(BM_ConsultarValor)->UseRealTime();

// Connects outside the module, as root on the test server, using utf8mb4 so that the accented
// branch name comes back in UTF-8.
MYSQL* ConectarBruto(const std::string& banco)
{
    const teste::TServidorTeste& s = teste::TServidorTeste::DoAmbiente();
    MYSQL* m = mysql_init(nullptr);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(m, s.Host.c_str(), "root", s.Senha.c_str(), banco.c_str(), s.Porta, nullptr, 0))
        throw std::runtime_error(mysql_error(m));
    return m;
}

// One execution of an already prepared statement: bind, execute, store, fetch one text field.
std::string ExecutarBruto(MYSQL_STMT* stmt)
{
    long long filial = 1;
    // filial lives on this frame, so the parameter must be bound again before every execute.
    MYSQL_BIND parametro {};
    parametro.buffer_type = MYSQL_TYPE_LONGLONG;
    parametro.buffer = &filial;
    mysql_stmt_bind_param(stmt, &parametro);
    mysql_stmt_execute(stmt);
    mysql_stmt_store_result(stmt);
    // 128 bytes holds the one name inserted.
    char nome[128];
    unsigned long tamanho = 0;
    MYSQL_BIND resultado {};
    resultado.buffer_type = MYSQL_TYPE_STRING;
    resultado.buffer = nome;
    resultado.buffer_length = sizeof nome;
    resultado.length = &tamanho;
    mysql_stmt_bind_result(stmt, &resultado);
    mysql_stmt_fetch(stmt);
    // Freeing the stored result lets the same statement run again on the next iteration.
    mysql_stmt_free_result(stmt);
    return std::string(nome, tamanho);
}

// Prepares once and reuses the statement. The next benchmark prepares and closes every time, so
// the gap between the two is the cost of preparing.
void BM_BrutoPreparadoUmaVez(benchmark::State& state)
{
    Ambiente ambiente;
    MYSQL* m = ConectarBruto(ambiente.Banco->Nome());
    MYSQL_STMT* stmt = mysql_stmt_init(m);
    mysql_stmt_prepare(stmt, Sql, std::strlen(Sql));
    for (auto _ : state)
        benchmark::DoNotOptimize(ExecutarBruto(stmt));
    mysql_stmt_close(stmt);
    mysql_close(m);
}
BENCHMARK(BM_BrutoPreparadoUmaVez)->UseRealTime();

void BM_BrutoPreparadoACadaVez(benchmark::State& state)
{
    Ambiente ambiente;
    MYSQL* m = ConectarBruto(ambiente.Banco->Nome());
    for (auto _ : state) {
        MYSQL_STMT* stmt = mysql_stmt_init(m);
        mysql_stmt_prepare(stmt, Sql, std::strlen(Sql));
        benchmark::DoNotOptimize(ExecutarBruto(stmt));
        mysql_stmt_close(stmt);
    }
    mysql_close(m);
}
BENCHMARK(BM_BrutoPreparadoACadaVez)->UseRealTime();

// Says no to every retry question, so a failed connection during start-up never waits for an
// operator.
class SempreNao : public IPerguntaOperador
{
public:
    bool PerguntarSimNao(const std::string&, const std::string&) override { return false; }
};

// Module created and connected, main window created, shown and exposed (offscreen platform).
void BM_InicioAteJanelaVisivel(benchmark::State& state)
{
    Ambiente ambiente;
    SempreNao pergunta;
    for (auto _ : state) {
        ambiente.EsquecerInstancias();
        auto janela = IniciarPrograma(pergunta);
        if (!QTest::qWaitForWindowExposed(janela.get()))
            state.SkipWithError("window not exposed");
        // Closing the window stays out of the timing, so only start-up up to exposure counts.
        state.PauseTiming();
        janela.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InicioAteJanelaVisivel)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace
