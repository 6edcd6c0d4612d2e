// The demo's simulated Farmácia Popular service: an HTTPS server on 127.0.0.1 that answers cancellations
// for the demo's recorded sale. Prints its port on the first line and runs until SIGINT or SIGTERM.
//   servico-simulado [PORT]
#include "support/ServicoSimulado.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGINT);
    sigaddset(&sinais, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr); // the server's threads inherit the mask

    teste::TServicoSimulado servico("farmácia.demo", "senha-farmacia");
    servico.AdicionarVenda("123456789", {{{"7891000000014", 60}, {"7891000000021", 30}}});
    teste::TServidorHttpsTeste servidor(argc > 1 ? std::atoi(argv[1]) : 0, {});
    servidor.DefinirResponder([&](const teste::TRequisicaoRecebida& r) {
        servidor.LimparRequisicoes(); // runs for as long as the demo: keep nothing
        return servico.Responder(r);
    });
    std::printf("%d\n", servidor.Porta());
    std::fflush(stdout);
    int sinal = 0;
    sigwait(&sinais, &sinal);
    return 0;
}
