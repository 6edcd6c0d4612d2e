#pragma once

#include <string>

// Asks the operating system to "open" an address, a document or a program, as a double click would.
// The program plugs in the desktop implementation at start-up; tests plug in one that records the target.
class IShell
{
public:
    virtual ~IShell() = default;
    // Returns without waiting for whatever was started. Throws when the attempt itself fails.
    virtual void Abrir(const std::string& alvo) = 0;
};

// The shell in use. Before one is plugged in, every Abrir fails with an Exception.
IShell& ShellAtual();
// Plugs in `shell` (not owned; it must outlive its use). Null goes back to the failing one.
void DefinirShell(IShell* shell);
