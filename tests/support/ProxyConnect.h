#pragma once

#include "support/ReleTcp.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace teste {

// An HTTP proxy on 127.0.0.1 that only opens tunnels (CONNECT), all of them to 127.0.0.1:destino whatever host
// they name: a call addressed to a name no resolver knows reaches a local test server, and only through the
// proxy. Records the target ("host:port") of each tunnel; any other request is refused.
class TProxyConnect
{
public:
    // `aoAbrir` receives each target as its tunnel opens, on the proxy's thread.
    explicit TProxyConnect(int destino, std::function<void(const std::string& alvo)> aoAbrir = {});

    int Porta() const { return FRele.Porta(); }
    // "http://127.0.0.1:<port>", the form proxy settings take.
    std::string Url() const;
    std::vector<std::string> Alvos() const;

private:
    bool Abrir(int cliente);

    std::function<void(const std::string&)> FAoAbrir;
    mutable std::mutex FMutex;
    std::vector<std::string> FAlvos;
    TReleTcp FRele; // last: its thread calls Abrir
};

} // namespace teste
