/*
 * Runs a loopback TCP relay. The constructor binds and listens, then starts one accepting thread
 * that polls the listening socket in 100 ms steps so it can notice the stop flag. Each accepted
 * client may first go to the opening callback. It is then paired with a fresh connection to the
 * destination port and given its own pumping thread. Every thread watches the same atomic flag,
 * which the destructor raises before joining the acceptor and then each pump.
 */
#include "support/ReleTcp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace teste {

namespace {
sockaddr_in Loopback(int porta)
{
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(porta));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Copies whatever arrives on either socket to the other until one side ends or fails. A read of 0
// (peer closed), a read error or a short write closes both sockets, so one side hanging up ends
// the whole pair.
void Bombear(int a, int b, const std::atomic<bool>& parar)
{
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    char buf[16384];
    while (!parar) {
        if (poll(fds, 2, 100) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0 || write(fds[1 - i].fd, buf, static_cast<size_t>(n)) != n) {
                close(a);
                close(b);
                return;
            }
        }
    }
    close(a);
    close(b);
}
} // namespace

// Binds port 0 so the kernel picks a port, reads it back and closes the socket. The port is known
// to be free only at that moment.
int TReleTcp::PortaLivre()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(0);
    socklen_t tam = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &tam);
    close(s);
    return ntohs(a.sin_port);
}

TReleTcp::TReleTcp(int porta, int destino, TAbertura abertura)
    : FDestino(destino)
    , FAbertura(std::move(abertura))
{
    FEscuta = socket(AF_INET, SOCK_STREAM, 0);
    const int um = 1;
    setsockopt(FEscuta, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    sockaddr_in a = Loopback(porta);
    socklen_t tam = sizeof a;
    if (bind(FEscuta, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(FEscuta, 16) != 0
        || getsockname(FEscuta, reinterpret_cast<sockaddr*>(&a), &tam) != 0) {
        close(FEscuta);
        throw std::runtime_error("relay: cannot listen");
    }
    FPorta = ntohs(a.sin_port);
    FAceitador = std::thread([this] { Aceitar(); });
}

// The acceptor is joined before the relay threads because only it appends to FLigacoes.
TReleTcp::~TReleTcp()
{
    FParar = true;
    FAceitador.join();
    for (std::thread& t : FLigacoes)
        t.join();
    close(FEscuta);
}

void TReleTcp::Aceitar()
{
    pollfd fd {FEscuta, POLLIN, 0};
    while (!FParar) {
        if (poll(&fd, 1, 100) <= 0)
            continue;
        const int cliente = accept(FEscuta, nullptr, nullptr);
        if (cliente < 0)
            continue;
        if (FAbertura && !FAbertura(cliente)) {
            close(cliente);
            continue;
        }
        const int servidor = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in d = Loopback(FDestino);
        if (connect(servidor, reinterpret_cast<sockaddr*>(&d), sizeof d) != 0) {
            close(cliente);
            close(servidor);
            continue;
        }
        FLigacoes.emplace_back(Bombear, cliente, servidor, std::cref(FParar));
    }
}

} // namespace teste
