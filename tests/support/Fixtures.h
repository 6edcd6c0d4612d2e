#pragma once

#include <string>

namespace teste {
// The bytes of tests/fixtures/soap/`nome`; fails the caller with std::runtime_error when it is missing.
std::string LerFixtureSoap(const std::string& nome);
} // namespace teste
