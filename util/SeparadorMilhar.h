#pragma once

#include <optional>
#include <string>

// The thousands separator of the workstation's regional settings, as UTF-8 (a full stop under Brazilian
// settings). Settings that group no digits give the full stop too, as the sales system's Brazilian Windows
// does. Read once, as the program starts to use it.
std::string SeparadorMilhar();

// The settings' own separator, read as they are now: empty when they group no digits. The platform's part;
// SeparadorMilhar keeps the first reading and supplies the full stop.
std::string SeparadorMilharDoSistema();

// Replaces the workstation's separator (tests); std::nullopt goes back to the regional settings, read again
// on the next use.
void DefinirSeparadorMilhar(std::optional<std::string> separador);
