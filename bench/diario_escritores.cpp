// Programs writing to one journal at once, on this machine's disk and on a disk as slow to sync as one busy with
// synchronous writes: how long a write takes alone (the longest the writers' turn is held by it, the fold of the
// log into the file on closing included) and how long it takes with 2 and 4 programs writing back to back (the
// wait for the turn on top of it), and how many writes failed. A send writes twice: its row before the call and
// its outcome after it.
//
// Usage: bench_diario_escritores [writes per program, 40 by default]. Each program runs in a process of its own,
// all released together. The journal's wait for a turn gives up after TDiarioCancelamentos::EsperaVezMs.
#include "diario/TDiarioCancelamentos.h"
#include "support/DiscoSimulado.h"
#include "support/EnvioDiarioTeste.h"
#include "support/PastaTemporaria.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct TResultado
{
    std::vector<double> DuracoesMs; // of every write
    int Falhas = 0;
};

// One program: `envios` sends, two writes each; each write's duration in ms on `saida`, then -1 per failure.
void Escritor(const std::string& caminho, int envios, int saida, int largada)
{
    char c;
    [[maybe_unused]] const auto lido = read(largada, &c, 1);
    TDiarioCancelamentos diario(caminho);
    const TEnvioDiario envio = EnvioDiarioTeste("123456789", "2026-05-04T14:03:27-03:00",
        {{"7891000100110", 120, std::nullopt, ""}, {"7891000100127", 28, std::nullopt, ""}});
    const TDesfechoDiario aceito {TSituacaoDiario::Aceito, "00E", "", "4711", {}};
    const auto medir = [&](const auto& escrita) {
        const auto inicio = std::chrono::steady_clock::now();
        double ms = -1;
        try {
            escrita();
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
        } catch (const std::exception&) {
        }
        [[maybe_unused]] const auto escrito = write(saida, &ms, sizeof ms);
    };
    for (int i = 0; i < envios; ++i) {
        long long id = 0;
        medir([&] { id = diario.RegistrarEnvio(envio); });
        medir([&] { diario.RegistrarDesfecho(id, aceito); });
    }
}

TResultado Medir(int escritores, int envios)
{
    const teste::TPastaTemporaria pasta;
    const std::string caminho = pasta.Caminho() + "diario_cancelamentos.db";
    int duracoes[2];
    int largada[2];
    if (pipe(duracoes) != 0 || pipe(largada) != 0)
        std::exit(1);
    std::vector<pid_t> filhos;
    for (int i = 0; i < escritores; ++i) {
        const pid_t filho = fork();
        if (filho == 0) {
            close(duracoes[0]);
            close(largada[1]);
            Escritor(caminho, envios, duracoes[1], largada[0]);
            _exit(0);
        }
        filhos.push_back(filho);
    }
    close(duracoes[1]);
    close(largada[0]);
    close(largada[1]);
    TResultado r;
    double ms = 0;
    while (read(duracoes[0], &ms, sizeof ms) == sizeof ms) {
        if (ms < 0)
            ++r.Falhas;
        else
            r.DuracoesMs.push_back(ms);
    }
    close(duracoes[0]);
    for (const pid_t filho : filhos)
        waitpid(filho, nullptr, 0);
    std::sort(r.DuracoesMs.begin(), r.DuracoesMs.end());
    return r;
}

double Percentil(const std::vector<double>& v, double p)
{
    return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

} // namespace

int main(int argc, char** argv)
{
    const int envios = argc > 1 ? std::atoi(argv[1]) : 40;
    std::printf("%-26s %9s %7s %8s %8s %8s %8s\n", "disk", "programs", "writes", "failed", "median", "p99", "max");
    for (const int atraso : {0, 10, 50}) {
        std::optional<teste::TDiscoSimulado> disco;
        if (atraso > 0)
            disco.emplace(atraso);
        const std::string nome = atraso ? "sync +" + std::to_string(atraso) + " ms" : "this machine's";
        for (const int escritores : {1, 2, 4}) {
            const TResultado r = Medir(escritores, envios);
            std::printf("%-26s %9d %7zu %8d %6.1fms %6.1fms %6.1fms\n", nome.c_str(), escritores,
                r.DuracoesMs.size() + static_cast<std::size_t>(r.Falhas), r.Falhas, Percentil(r.DuracoesMs, 0.5),
                Percentil(r.DuracoesMs, 0.99), r.DuracoesMs.empty() ? 0 : r.DuracoesMs.back());
        }
    }
}
