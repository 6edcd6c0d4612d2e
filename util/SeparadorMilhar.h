#pragma once

#include <optional>
#include <string>

// The thousands separator of the workstation's regional settings, as UTF-8 (a full stop under Brazilian
// settings; empty when the settings group no digits). Read once, as the program starts to use it.
std::string SeparadorMilhar();

// The same, read from the settings as they are now (SeparadorMilhar keeps the first reading).
std::string SeparadorMilharDoSistema();

// Replaces the workstation's separator (tests); std::nullopt goes back to the regional settings.
void DefinirSeparadorMilhar(std::optional<std::string> separador);
