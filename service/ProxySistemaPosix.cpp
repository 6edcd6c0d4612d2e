#include "service/ProxySistema.h"

#include <cstdlib>
#include <vector>

namespace {

// The first of the variables that is set and not empty.
std::string PrimeiraVariavel(const std::vector<std::string>& nomes)
{
    for (const std::string& nome : nomes)
        if (const char* valor = std::getenv(nome.c_str()); valor && *valor)
            return valor;
    return {};
}

} // namespace

// The variables libcurl itself reads, in its order. Like libcurl, HTTP_PROXY in capitals is not read: a CGI
// program finds a request's "Proxy:" header under that name.
TProxySistema ProxySistema(const std::string& url)
{
    const std::string variavel = EsquemaDe(url) + "_proxy";
    std::vector<std::string> nomes {variavel};
    if (variavel != "http_proxy") {
        std::string maiusculas = variavel;
        for (char& c : maiusculas)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        nomes.push_back(maiusculas);
    }
    nomes.insert(nomes.end(), {"all_proxy", "ALL_PROXY"});
    return {PrimeiraVariavel(nomes), PrimeiraVariavel({"no_proxy", "NO_PROXY"})};
}
