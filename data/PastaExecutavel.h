#pragma once

#include <string>

// The folder that holds the running executable, with its trailing separator. The settings files and the
// message log live there; the current directory is never looked at.
std::string PastaExecutavel();

// Tests point the program at a folder of their own; an empty text goes back to the executable's folder.
void DefinirPastaExecutavel(const std::string& pasta);

// The executable's folder as the operating system reports it, as UTF-8 with its trailing separator ("./"
// when the system cannot tell). One implementation per platform.
std::string PastaExecutavelDoSistema();
