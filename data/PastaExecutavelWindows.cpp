#include "data/PastaExecutavel.h"

#include "util/Utf16Windows.h"

#include <windows.h>

std::string PastaExecutavelDoSistema()
{
    // Asked in UTF-16, so that a folder such as "C:\Farmácia Popular\" comes back intact whatever the ANSI code
    // page. A path longer than the buffer is cut to fit it, so the buffer grows until the whole path fits.
    std::wstring caminho(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, caminho.data(), static_cast<DWORD>(caminho.size()));
        if (n == 0)
            return "./";
        if (n < caminho.size()) {
            caminho.resize(n);
            break;
        }
        if (caminho.size() >= 64 * 1024)
            return "./";
        caminho.resize(caminho.size() * 2);
    }
    return ParaUtf8(caminho.substr(0, caminho.find_last_of(L"\\/") + 1));
}
