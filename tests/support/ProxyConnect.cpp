#include "support/ProxyConnect.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <utility>

namespace teste {

namespace {

// The request's head, up to its blank line, read a byte at a time so that nothing of the tunnel is taken; empty
// when the client stops early or sends more than a head holds.
std::string LerCabeca(int cliente)
{
    const timeval limite {5, 0};
    setsockopt(cliente, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
    std::string cabeca;
    char c;
    while (cabeca.size() < 8192 && read(cliente, &c, 1) == 1) {
        cabeca += c;
        if (cabeca.ends_with("\r\n\r\n"))
            return cabeca;
    }
    return {};
}

void Responder(int cliente, const std::string& resposta)
{
    [[maybe_unused]] const ssize_t n = write(cliente, resposta.data(), resposta.size());
}

} // namespace

TProxyConnect::TProxyConnect(int destino, std::function<void(const std::string& alvo)> aoAbrir)
    : FAoAbrir(std::move(aoAbrir))
    , FRele(0, destino, [this](int cliente) { return Abrir(cliente); })
{
}

std::string TProxyConnect::Url() const
{
    return "http://127.0.0.1:" + std::to_string(Porta());
}

std::vector<std::string> TProxyConnect::Alvos() const
{
    std::lock_guard trava(FMutex);
    return FAlvos;
}

// "CONNECT host:port HTTP/1.1" opens the tunnel.
bool TProxyConnect::Abrir(int cliente)
{
    const std::string cabeca = LerCabeca(cliente);
    const std::string linha = cabeca.substr(0, cabeca.find("\r\n"));
    const std::size_t espaco = linha.find(' ', 8);
    if (!linha.starts_with("CONNECT ") || espaco == std::string::npos || espaco == 8) {
        Responder(cliente, "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return false;
    }
    const std::string alvo = linha.substr(8, espaco - 8);
    {
        std::lock_guard trava(FMutex);
        FAlvos.push_back(alvo);
    }
    if (FAoAbrir)
        FAoAbrir(alvo);
    Responder(cliente, "HTTP/1.1 200 Connection established\r\n\r\n");
    return true;
}

} // namespace teste
