/*
 * Converts text between UTF-8 and UTF-16 with the Win32 code-page calls, each in two passes: first
 * asking how many units are needed, then filling a string of exactly that size. MensagemDoSistema
 * asks the system for the wide text of an error code, trims it and returns it through ParaUtf8.
 */
#include "util/Utf16Windows.h"

#include <windows.h>

std::wstring ParaUtf16(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int tamanho = static_cast<int>(utf8.size());
    // With a null buffer and size 0 the call only returns the needed count, and because the input
    // length is given explicitly no terminator is counted.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), tamanho, nullptr, 0);
    std::wstring resultado(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), tamanho, resultado.data(), n);
    return resultado;
}

std::string ParaUtf8(std::wstring_view utf16)
{
    if (utf16.empty())
        return {};
    const int tamanho = static_cast<int>(utf16.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), tamanho, nullptr, 0, nullptr, nullptr);
    std::string resultado(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), tamanho, resultado.data(), n, nullptr, nullptr);
    return resultado;
}

std::string MensagemDoSistema(unsigned long codigo)
{
    wchar_t* texto = nullptr;
    const DWORD n
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, codigo, 0, reinterpret_cast<wchar_t*>(&texto), 0, nullptr);
    // A zero count means the system had no text for the code, so the code itself is written
    // instead.
    std::wstring mensagem = n ? std::wstring(texto, n) : L"erro " + std::to_wstring(codigo);
    LocalFree(texto);
    while (!mensagem.empty() && (mensagem.back() == L'\n' || mensagem.back() == L'\r' || mensagem.back() == L' '))
        mensagem.pop_back();
    return ParaUtf8(mensagem);
}
