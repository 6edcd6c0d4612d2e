/*
 * Creates a uniquely named folder under the system temporary directory with mkdtemp, reads and
 * writes whole files in it, and removes it recursively on destruction, ignoring errors.
 */
#include "support/PastaTemporaria.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>

namespace teste {

TPastaTemporaria::TPastaTemporaria()
{
    // mkdtemp replaces the six X characters in place, so the string's own buffer is passed.
    std::string modelo = (std::filesystem::temp_directory_path() / "kym-teste-XXXXXX").string();
    if (!mkdtemp(modelo.data()))
        throw std::runtime_error("mkdtemp falhou");
    FCaminho = modelo + "/";
}

TPastaTemporaria::~TPastaTemporaria()
{
    std::error_code erro;
    std::filesystem::remove_all(FCaminho, erro);
}

void TPastaTemporaria::Escrever(const std::string& nome, const std::string& conteudo) const
{
    // An existing file is replaced whole.
    std::ofstream(FCaminho + nome, std::ios::binary) << conteudo;
}

std::string TPastaTemporaria::Ler(const std::string& nome) const
{
    // A missing file reads as empty text.
    std::ifstream arquivo(FCaminho + nome, std::ios::binary);
    std::ostringstream s;
    s << arquivo.rdbuf();
    return s.str();
}

bool TPastaTemporaria::Existe(const std::string& nome) const
{
    return std::filesystem::exists(FCaminho + nome);
}

std::string Hex(const std::string& texto)
{
    std::string r;
    char par[3];
    for (unsigned char c : texto) {
        // Bytes are taken unsigned, so 0xE1 prints as E1 rather than a sign-extended value; "A"
        // becomes 41.
        std::snprintf(par, sizeof par, "%02X", c);
        r += par;
    }
    return r;
}

} // namespace teste
