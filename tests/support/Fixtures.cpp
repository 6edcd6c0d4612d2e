/*
 * Reads a SOAP fixture whole, in binary mode so line endings stay byte for byte, from the folder
 * KYM_PASTA_FIXTURES names.
 */
#include "support/Fixtures.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace teste {
std::string LerFixtureSoap(const std::string& nome)
{
    std::ifstream arquivo(std::string(KYM_PASTA_FIXTURES) + "/soap/" + nome, std::ios::binary);
    if (!arquivo)
        throw std::runtime_error("fixture ausente: " + nome);
    return {std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>()};
}
} // namespace teste
