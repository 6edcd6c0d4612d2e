#pragma once

#include <string>

// The link to the maker's customer-support portal: the branch's CNPJ, encrypted, and the help context of
// the screen that asks.
class TPreAtendimento
{
public:
    TPreAtendimento() = delete;

    // Standard Base64 ("=" fill, no line breaks).
    static std::string CodificarBase64(const std::string& bytes);
    // AES-128-CBC under the portal's key and IV, the last block filled up with zero bytes (no block is
    // added to a text whose length is a multiple of 16; an empty text gives an empty result), then Base64.
    static std::string Criptografar(const std::string& texto);
    // Builds the portal address for this branch and `contexto` and hands it to the shell. A missing or
    // invalid CNPJ opens the portal's home page; a failure to open is silent. Errors finding the branch or
    // reading the database reach the caller.
    static void AbrirAtendimento(const std::string& contexto);
    // The address AbrirAtendimento opens for the CNPJ text `cnpj` as stored.
    static std::string MontarEndereco(const std::string& cnpj, const std::string& contexto);
};
