#pragma once

#include "ui/IShell.h"

// Opens addresses, documents and programs through the desktop's default handlers.
class TShellQt : public IShell
{
public:
    void Abrir(const std::string& alvo) override;
};
