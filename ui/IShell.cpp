/*
 * Keeps the plugged-in shell in a plain pointer; while it is null, ShellAtual hands out a static
 * shell whose Abrir always throws.
 */
#include "ui/IShell.h"

#include "util/Excecoes.h"

namespace {
class TShellAusente : public IShell
{
public:
    void Abrir(const std::string&) override { throw Exception("Nenhum meio de abrir endereços foi configurado"); }
};

TShellAusente shellAusente;
IShell* shellAtual = nullptr;
} // namespace

IShell& ShellAtual()
{
    return shellAtual ? *shellAtual : shellAusente;
}

void DefinirShell(IShell* shell)
{
    shellAtual = shell;
}
