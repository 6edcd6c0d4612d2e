#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace teste {

// A loopback TCP relay: accepts on 127.0.0.1:porta and forwards each connection to 127.0.0.1:destino.
// Lets a test make a server "come up" at an address the program already knows.
class TReleTcp
{
public:
    TReleTcp(int porta, int destino);
    ~TReleTcp();
    TReleTcp(const TReleTcp&) = delete;
    TReleTcp& operator=(const TReleTcp&) = delete;

    // A port on which nothing listens at the moment of the call.
    static int PortaLivre();

private:
    void Aceitar();
    int FEscuta = -1;
    int FDestino;
    std::atomic<bool> FParar {false};
    std::thread FAceitador;
    std::vector<std::thread> FLigacoes;
};

} // namespace teste
