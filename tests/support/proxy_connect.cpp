// A CONNECT proxy on 127.0.0.1 for the demos: every tunnel goes to 127.0.0.1:DESTINO, whatever host it names,
// and each target asked for ("host:port") is appended to LOG, one line each, as its tunnel opens. Prints its
// port on the first line and runs until SIGINT or SIGTERM.
//   proxy-connect LOG DESTINO
#include "support/ProxyConnect.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 3 || std::atoi(argv[2]) <= 0) {
        std::fprintf(stderr, "usage: proxy-connect LOG DESTINATION-PORT\n");
        return 2;
    }
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGINT);
    sigaddset(&sinais, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr); // the proxy's threads inherit the mask

    std::ofstream log(argv[1], std::ios::app);
    if (!log) {
        std::fprintf(stderr, "proxy-connect: cannot open %s\n", argv[1]);
        return 1;
    }
    const teste::TProxyConnect proxy(std::atoi(argv[2]), [&](const std::string& alvo) { log << alvo << std::endl; });
    std::printf("%d\n", proxy.Porta());
    std::fflush(stdout);
    int sinal = 0;
    sigwait(&sinais, &sinal);
    return 0;
}
