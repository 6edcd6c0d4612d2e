// The time from start-up to a shown main window inside one process (the libraries loaded and the fonts found
// already): connecting the database module and building and showing the screen. bench_piso times the whole
// start of a process beside its floor, and the look-ups beside bare prepared statements.
#include "app/Inicio.h"
#include "cancel/UFMainCancelarFP.h"
#include "data/IPerguntaOperador.h"
#include "data/UDmGerente.h"
#include "support/BancoTeste.h"

#include <QTest>
#include <benchmark/benchmark.h>

namespace {

// The tests' environment (fresh database, settings folder, connected module), used outside a test run.
struct Ambiente : teste::TesteComBanco
{
    Ambiente()
    {
        SetUp();
        Banco->Executar("INSERT INTO filial (filial_id, nome, cgc) VALUES (1, 'Farmácia Central', '12345678000195')");
    }
    ~Ambiente() override { TearDown(); }
    void TestBody() override { }
    using TesteComBanco::EsquecerInstancias;
};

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
        state.PauseTiming();
        janela.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InicioAteJanelaVisivel)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace
