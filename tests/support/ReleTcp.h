#pragma once

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace teste {

// A loopback TCP relay: accepts on 127.0.0.1:porta and forwards each connection to 127.0.0.1:destino.
// Lets a test make a server "come up" at an address the program already knows.
class TReleTcp
{
public:
    // Receives each accepted connection's socket, on the accepting thread, before anything is relayed: it may
    // talk with the client first (a proxy's handshake); false closes the connection.
    using TAbertura = std::function<bool(int cliente)>;

    // `porta` 0: any free port.
    TReleTcp(int porta, int destino, TAbertura abertura = {});
    ~TReleTcp();
    TReleTcp(const TReleTcp&) = delete;
    TReleTcp& operator=(const TReleTcp&) = delete;

    int Porta() const { return FPorta; }

    // A port on which nothing listens at the moment of the call.
    static int PortaLivre();

private:
    void Aceitar();
    int FEscuta = -1;
    int FPorta = 0;
    int FDestino;
    TAbertura FAbertura;
    std::atomic<bool> FParar {false};
    std::thread FAceitador;
    std::vector<std::thread> FLigacoes;
};

} // namespace teste
