/*
 * Resolves this machine's host name to IPv4 addresses only and returns the first as dotted text.
 */
#include "data/EnderecoLocal.h"

#include "util/Excecoes.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

std::string PrimeiroEnderecoLocal()
{
    char nome[256] = {};
    // One byte short of the buffer, so the zeroed last byte keeps a cut name terminated.
    if (gethostname(nome, sizeof nome - 1) != 0)
        throw Exception("Não foi possível obter o nome desta máquina.");
    addrinfo dica {};
    dica.ai_family = AF_INET;
    addrinfo* lista = nullptr;
    const int erro = getaddrinfo(nome, nullptr, &dica, &lista);
    if (erro != 0 || !lista)
        throw Exception(std::string("Não foi possível obter o endereço IP desta máquina: ") + gai_strerror(erro));
    char texto[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(lista->ai_addr)->sin_addr, texto, sizeof texto);
    freeaddrinfo(lista);
    return texto;
}
