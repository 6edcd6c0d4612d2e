#pragma once

#include <string>
#include <string_view>

// The proxy a service call goes through, in the form libcurl takes it.
struct TProxySistema
{
    std::string Endereco; // "host:port" or "scheme://host:port"; empty: no proxy
    std::string Excecoes; // hosts that go direct: comma-separated names (each with its subdomains) and IPv4 networks
};

// The proxy the user's settings give for a call to `url`. Windows: the proxy server and bypass list of the user's
// Internet settings (an automatic-configuration script or auto-detection is not used); elsewhere: the environment
// variables libcurl itself reads. One implementation per platform.
TProxySistema ProxySistema(const std::string& url);

// The scheme of an address in lower case ("https"); "http" when it names none, as libcurl assumes.
std::string EsquemaDe(std::string_view url);

// The proxy of a Windows server list, for a call with `esquema`: the list is one "host:port" for every scheme, or
// per-scheme entries ("http=host:port;https=host:port"). The entry of the call's scheme wins, else one without a
// scheme; empty when neither is there.
std::string ProxyDaListaWindows(std::string_view lista, std::string_view esquema);

// A Windows bypass list ("*.empresa.local;<local>;10.*", entries separated by ';' or blanks) as libcurl's no-proxy
// list, as close as libcurl can say it; "*" when every host goes direct.
std::string ExcecoesDaListaWindows(std::string_view lista);
