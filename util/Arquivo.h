#pragma once

#include <cstdio>
#include <string>

// Opens a file by its UTF-8 path with std::fopen's modes; nullptr and errno on failure, as std::fopen. On
// Windows the path goes to the system as UTF-16, so that a folder such as "C:\Farmácia Popular\" is found
// whatever the ANSI code page. One implementation per platform.
std::FILE* AbrirArquivo(const std::string& caminho, const char* modo);

// Creates the file at the UTF-8 path and opens it for binary writing, as std::fopen's "wb", but only if nothing of
// that name exists (not even a link, which is never followed): the check and the creation are one step of the
// system's, so two programs, or two threads, never get the same file. nullptr and errno on failure, EEXIST when
// the name is taken. The handle is not inherited by programs this one starts. One implementation per platform.
std::FILE* CriarArquivoExclusivo(const std::string& caminho);

// Renames and removes files by UTF-8 path, as std::rename and std::remove: true on success, errno on failure.
// A renamed file does not replace one of the new name.
bool RenomearArquivo(const std::string& de, const std::string& para);
bool RemoverArquivo(const std::string& caminho);

// True when the file at the UTF-8 path exists and can be opened for reading.
inline bool ArquivoExiste(const std::string& caminho)
{
    std::FILE* arquivo = AbrirArquivo(caminho, "rb");
    if (arquivo)
        std::fclose(arquivo);
    return arquivo != nullptr;
}
