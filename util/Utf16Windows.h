#pragma once

#include <string>
#include <string_view>

// The Windows files speak UTF-16 to the system and UTF-8 to the rest of the program. Bytes that are not
// UTF-8 (and lone surrogates the other way) become U+FFFD.
std::wstring ParaUtf16(std::string_view utf8);
std::string ParaUtf8(std::wstring_view utf16);

// The system's own text for an error code (GetLastError, WSAGetLastError), without its closing line break.
std::string MensagemDoSistema(unsigned long codigo);
