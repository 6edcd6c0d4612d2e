#include "service/ProxySistema.h"

#include "util/Texto.h"

#include <optional>
#include <vector>

namespace {

// The entries of a Windows list: separated by ';', blanks or line breaks (commas too, which libcurl's list
// would otherwise read as a separator inside an entry).
std::vector<std::string_view> Entradas(std::string_view lista)
{
    std::vector<std::string_view> entradas;
    const std::string_view separadores = "; \t\r\n,";
    for (std::size_t inicio = lista.find_first_not_of(separadores); inicio != std::string_view::npos;) {
        const std::size_t fim = std::min(lista.find_first_of(separadores, inicio), lista.size());
        entradas.push_back(lista.substr(inicio, fim - inicio));
        inicio = lista.find_first_not_of(separadores, fim);
    }
    return entradas;
}

// "10.*", "192.168.*", "192.168.0.*" and "10.*.*.*" as the IPv4 network libcurl understands ("10.0.0.0/8").
std::optional<std::string> RedeIpv4(std::string_view entrada)
{
    std::vector<std::string_view> partes;
    for (std::size_t inicio = 0;;) {
        const std::size_t ponto = entrada.find('.', inicio);
        partes.push_back(entrada.substr(inicio, ponto == std::string_view::npos ? ponto : ponto - inicio));
        if (ponto == std::string_view::npos)
            break;
        inicio = ponto + 1;
    }
    if (partes.size() > 4)
        return std::nullopt;
    std::size_t numeros = 0;
    for (; numeros < partes.size() && partes[numeros] != "*"; ++numeros)
        if (partes[numeros].empty() || partes[numeros].size() > 3
            || partes[numeros].find_first_not_of("0123456789") != std::string_view::npos
            || Texto::StrToIntDef(partes[numeros], 256) > 255)
            return std::nullopt;
    if (numeros == 0 || numeros == partes.size())
        return std::nullopt;
    for (std::size_t i = numeros; i < partes.size(); ++i)
        if (partes[i] != "*")
            return std::nullopt;
    std::string rede;
    for (std::size_t i = 0; i < 4; ++i)
        rede += (i ? "." : "") + (i < numeros ? std::string(partes[i]) : std::string("0"));
    return rede + "/" + std::to_string(8 * numeros);
}

} // namespace

std::string EsquemaDe(std::string_view url)
{
    const std::size_t fim = url.find("://");
    return fim == std::string_view::npos ? "http" : Texto::Minusculas(url.substr(0, fim));
}

std::string ProxyDaListaWindows(std::string_view lista, std::string_view esquema)
{
    std::string semEsquema;
    for (const std::string_view entrada : Entradas(lista)) {
        const std::size_t igual = entrada.find('=');
        if (igual == std::string_view::npos) {
            if (semEsquema.empty())
                semEsquema = entrada;
        } else if (Texto::IguaisSemCaixa(entrada.substr(0, igual), esquema) && igual + 1 < entrada.size())
            return std::string(entrada.substr(igual + 1));
    }
    return semEsquema;
}

// libcurl matches a name and its subdomains, or an IPv4 address or network; it has no other wildcard. What
// follows from that:
// - "<local>" (every name without a dot) has no libcurl form and is left out: the service is addressed by IP or
//   by a full name, and loopback is never sent through a proxy anyway.
// - "*.empresa.local" becomes "empresa.local", which also sends "empresa.local" itself direct.
// - a plain name also sends its subdomains direct.
// - other wildcards ("*intranet*", "web*", "10.*.0.1") are left out: those hosts go through the proxy.
std::string ExcecoesDaListaWindows(std::string_view lista)
{
    std::string excecoes;
    for (const std::string_view entrada : Entradas(lista)) {
        if (entrada == "*")
            return "*";
        std::string excecao;
        if (const auto rede = RedeIpv4(entrada))
            excecao = *rede;
        else if (entrada.starts_with("*.") && entrada.find('*', 1) == std::string_view::npos && entrada.size() > 2)
            excecao = entrada.substr(2);
        else if (entrada.find_first_of("*<>") == std::string_view::npos)
            excecao = entrada;
        if (!excecao.empty())
            excecoes += (excecoes.empty() ? "" : ",") + excecao;
    }
    return excecoes;
}
