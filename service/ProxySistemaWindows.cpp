#include "service/ProxySistema.h"

#include "util/Utf16Windows.h"

#include <windows.h>
#include <winhttp.h>

namespace {

// The strings WinHTTP hands over are the caller's to free.
std::string Liberar(LPWSTR texto)
{
    if (!texto)
        return {};
    std::string utf8 = ParaUtf8(texto);
    GlobalFree(texto);
    return utf8;
}

} // namespace

// The proxy server and bypass list set by hand in the user's Internet settings. An automatic-configuration
// script, and auto-detection (which looks for one), are not followed: a call goes direct unless a proxy server is
// set.
TProxySistema ProxySistema(const std::string& url)
{
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config {};
    if (!WinHttpGetIEProxyConfigForCurrentUser(&config))
        return {};
    const std::string lista = Liberar(config.lpszProxy);
    const std::string excecoes = Liberar(config.lpszProxyBypass);
    Liberar(config.lpszAutoConfigUrl); // not followed
    return {ProxyDaListaWindows(lista, EsquemaDe(url)), ExcecoesDaListaWindows(excecoes)};
}
