#pragma once

#include <string>

namespace teste {

// A folder of its own for one test, removed with everything in it at the end.
class TPastaTemporaria
{
public:
    TPastaTemporaria();
    ~TPastaTemporaria();
    TPastaTemporaria(const TPastaTemporaria&) = delete;
    TPastaTemporaria& operator=(const TPastaTemporaria&) = delete;

    // With its trailing separator.
    const std::string& Caminho() const { return FCaminho; }
    void Escrever(const std::string& nome, const std::string& conteudo) const;
    std::string Ler(const std::string& nome) const;
    bool Existe(const std::string& nome) const;

private:
    std::string FCaminho;
};

// Each byte as two upper-case hex digits, as connection.conf stores its values.
std::string Hex(const std::string& texto);

} // namespace teste
