#pragma once

#include "ui/IShell.h"
#include "util/Excecoes.h"

#include <string>
#include <vector>

namespace teste {
// Plugged in for its lifetime: records what would have been opened, and fails when told to.
class TShellGravador : public IShell
{
public:
    TShellGravador() { DefinirShell(this); }
    ~TShellGravador() override { DefinirShell(nullptr); }
    TShellGravador(const TShellGravador&) = delete;
    TShellGravador& operator=(const TShellGravador&) = delete;

    void Abrir(const std::string& alvo) override
    {
        Abertos.push_back(alvo);
        if (!Falha.empty())
            throw Exception(Falha);
    }

    std::vector<std::string> Abertos;
    std::string Falha; // when not empty, every Abrir fails with this message
};
} // namespace teste
