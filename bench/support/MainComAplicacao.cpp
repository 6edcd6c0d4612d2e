// Main of the benchmark programs that have none of their own: the application object on the offscreen
// platform with message boxes in test mode (recorded, never shown), then Google Benchmark.
#include "app/TAplicacao.h"
#include "util/TCaixaMensagem.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TAplicacao aplicacao(argc, argv);
    TCaixaMensagem::AtivarModoTeste();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
