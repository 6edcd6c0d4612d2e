/*
 * Checks how the system's proxy settings become what libcurl is given. ProxyDaListaWindows picks
 * one entry of a Windows proxy-server list for a scheme. ExcecoesDaListaWindows rewrites a Windows
 * bypass list as libcurl's comma-separated no-proxy list. ProxySistema reads proxy and bypass from
 * the environment for a URL. Each test walks a table of cases, with SCOPED_TRACE naming the row
 * that fails.
 */
#include "service/ProxySistema.h"

#include "support/LocalidadeTeste.h"

#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace {

TEST(ProxySistema, TheWindowsServerListGivesTheEntryOfTheCallsSchemeElseTheOneForAll)
{
    struct Caso
    {
        std::string Lista;
        std::string Https; // for an https call
        std::string Http; // for an http call
    };
    const Caso casos[] = {
        {"", "", ""},
        {"proxy.farmacia:3128", "proxy.farmacia:3128", "proxy.farmacia:3128"},
        {"http=web:80;https=seguro:8443", "seguro:8443", "web:80"},
        {"HTTPS=seguro:8443 http=web:80", "seguro:8443", "web:80"},
        {"http=web:80;ftp=arquivos:21", "", "web:80"},
        {"ftp=arquivos:21;todos:8080;https=seguro:8443", "seguro:8443", "todos:8080"},
        {"https=;todos:8080", "todos:8080", "todos:8080"},
        {"https=http://seguro:8443", "http://seguro:8443", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Lista);
        EXPECT_EQ(ProxyDaListaWindows(c.Lista, "https"), c.Https);
        EXPECT_EQ(ProxyDaListaWindows(c.Lista, "http"), c.Http);
    }
}

TEST(ProxySistema, TheWindowsBypassListBecomesLibcurlsNoProxyList)
{
    struct Caso
    {
        std::string Lista;
        std::string Excecoes;
    };
    const Caso casos[] = {
        {"", ""},
        {"intranet;servidor.empresa.local;192.168.0.10", "intranet,servidor.empresa.local,192.168.0.10"},
        // "*.domain" as the domain; blanks, line breaks and doubled separators all separate.
        {"*.empresa.local; *.gov.br\r\n;;intranet", "empresa.local,gov.br,intranet"},
        // IPv4 patterns with trailing wildcards as networks.
        {"10.*;172.16.*;192.168.0.*;10.*.*.*", "10.0.0.0/8,172.16.0.0/16,192.168.0.0/24,10.0.0.0/8"},
        // No libcurl form: names without a dot, loopback (always direct here), other wildcards, octets past 255.
        {"<local>;<-loopback>;*intranet*;web*;10.*.0.1;*.*;300.*;1.2.3.4.*", ""},
        {"<local>;*.empresa.local", "empresa.local"},
        {"intranet;*;10.*", "*"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Lista);
        EXPECT_EQ(ExcecoesDaListaWindows(c.Lista), c.Excecoes);
    }
}

// Here the system's proxy is the environment, read as libcurl reads it.
TEST(ProxySistema, HereTheEnvironmentGivesTheProxyAsLibcurlReadsIt)
{
    struct Caso
    {
        const char* Nome;
        std::string Url;
        std::vector<std::pair<const char*, std::string>> Variaveis; // the others empty, which counts as unset
        std::string Proxy;
        std::string Excecoes;
    };
    const Caso casos[] = {
        {"none", "https://servico/", {}, "", ""},
        {"lower case first", "https://servico/", {{"https_proxy", "a:1"}, {"HTTPS_PROXY", "b:2"}}, "a:1", ""},
        {"upper case", "https://servico/", {{"HTTPS_PROXY", "b:2"}, {"all_proxy", "c:3"}}, "b:2", ""},
        {"another scheme's is not used", "https://servico/", {{"http_proxy", "h:1"}}, "", ""},
        {"all_proxy before ALL_PROXY", "HTTPS://servico/", {{"all_proxy", "c:3"}, {"ALL_PROXY", "d:4"}}, "c:3", ""},
        {"http reads http_proxy", "http://servico/", {{"http_proxy", "h:1"}, {"https_proxy", "a:1"}}, "h:1", ""},
        // A CGI program finds a request's "Proxy:" header as HTTP_PROXY.
        {"never HTTP_PROXY", "http://servico/", {{"HTTP_PROXY", "cgi:1"}}, "", ""},
        {"no address is http", "", {{"http_proxy", "h:1"}}, "h:1", ""},
        {"the bypass list", "https://servico/", {{"https_proxy", "a:1"}, {"no_proxy", "x.local"}, {"NO_PROXY", "y"}},
            "a:1", "x.local"},
        {"the bypass list in capitals", "https://servico/", {{"NO_PROXY", "y,z"}}, "", "y,z"},
    };
    const char* todas[]
        = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        // Every one of the eight names gets a value for each row, empty where the row names none,
        // so the row alone decides what ProxySistema sees. The objects stay in the vector until
        // the iteration ends; if a row named a variable twice, its last value would win.
        std::vector<std::optional<teste::TVariavelAmbiente>> ambiente(std::size(todas));
        for (std::size_t i = 0; i < std::size(todas); ++i) {
            std::string valor;
            for (const auto& [nome, v] : c.Variaveis)
                if (std::string(nome) == todas[i])
                    valor = v;
            ambiente[i].emplace(todas[i], valor);
        }
        const TProxySistema proxy = ProxySistema(c.Url);
        EXPECT_EQ(proxy.Endereco, c.Proxy);
        EXPECT_EQ(proxy.Excecoes, c.Excecoes);
    }
}

} // namespace
