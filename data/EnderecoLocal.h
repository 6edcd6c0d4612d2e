#pragma once

#include <string>

// The first IPv4 address that resolving this machine's own host name gives, as dotted text.
// Fails with Exception when the machine has none.
std::string PrimeiroEnderecoLocal();
