#include "data/EnderecoLocal.h"

#include "util/Excecoes.h"
#include "util/Utf16Windows.h"

#include <iterator>
#include <winsock2.h>
#include <ws2tcpip.h>

namespace {
// Winsock is started by the first look-up and stays started until the program ends. A start that fails
// leaves nothing behind, so the next look-up tries again.
class TWinsock
{
public:
    TWinsock()
    {
        WSADATA dados;
        if (const int erro = WSAStartup(MAKEWORD(2, 2), &dados); erro != 0)
            throw Exception("Não foi possível iniciar a rede do Windows: " + MensagemDoSistema(erro));
    }
    ~TWinsock() { WSACleanup(); }
    TWinsock(const TWinsock&) = delete;
    TWinsock& operator=(const TWinsock&) = delete;
};
} // namespace

std::string PrimeiroEnderecoLocal()
{
    static const TWinsock winsock;
    // The wide calls: a machine name may hold letters outside the ANSI code page.
    wchar_t nome[256] = {};
    if (GetHostNameW(nome, static_cast<int>(std::size(nome))) != 0)
        throw Exception("Não foi possível obter o nome desta máquina.");
    ADDRINFOW dica {};
    dica.ai_family = AF_INET;
    ADDRINFOW* lista = nullptr;
    const int erro = GetAddrInfoW(nome, nullptr, &dica, &lista);
    if (erro != 0 || !lista)
        throw Exception("Não foi possível obter o endereço IP desta máquina: " + MensagemDoSistema(erro));
    wchar_t texto[INET_ADDRSTRLEN] = {};
    InetNtopW(AF_INET, &reinterpret_cast<sockaddr_in*>(lista->ai_addr)->sin_addr, texto, std::size(texto));
    FreeAddrInfoW(lista);
    return ParaUtf8(texto);
}
