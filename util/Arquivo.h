#pragma once

#include <cstdio>
#include <string>

// Opens a file by its UTF-8 path with std::fopen's modes; nullptr and errno on failure, as std::fopen. On
// Windows the path goes to the system as UTF-16, so that a folder such as "C:\Farmácia Popular\" is found
// whatever the ANSI code page. One implementation per platform.
std::FILE* AbrirArquivo(const std::string& caminho, const char* modo);
