/*
 * Keeps one value of the current user's registry as it was: the constructor opens or creates the
 * key and saves the value's type and bytes, the Definir overloads change it for the test, and the
 * destructor writes the saved bytes back or deletes the value when there was none.
 */
#pragma once

#include <gtest/gtest.h>
#include <optional>
#include <string>

#include <windows.h>

// A value of the current user's registry, put back as it was (or deleted) when the test ends.
class TValorRegistro
{
public:
    TValorRegistro(const std::wstring& chave, const std::wstring& nome)
        : FNome(nome)
    {
        RegCreateKeyExW(HKEY_CURRENT_USER, chave.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &FChave, nullptr);
        DWORD tamanho = 0;
        // Asked with no buffer, the query gives only the size; a missing value leaves FAntes
        // empty.
        if (RegQueryValueExW(FChave, FNome.c_str(), nullptr, &FTipo, nullptr, &tamanho) == ERROR_SUCCESS) {
            FAntes.emplace(tamanho, '\0');
            RegQueryValueExW(FChave, FNome.c_str(), nullptr, &FTipo, reinterpret_cast<BYTE*>(FAntes->data()), &tamanho);
        }
    }
    ~TValorRegistro()
    {
        if (FAntes)
            Definir(FTipo, *FAntes);
        else
            RegDeleteValueW(FChave, FNome.c_str());
        RegCloseKey(FChave);
    }
    TValorRegistro(const TValorRegistro&) = delete;
    TValorRegistro& operator=(const TValorRegistro&) = delete;

    void Definir(DWORD tipo, const std::string& bytes)
    {
        ASSERT_EQ(RegSetValueExW(FChave, FNome.c_str(), 0, tipo, reinterpret_cast<const BYTE*>(bytes.data()),
                      static_cast<DWORD>(bytes.size())),
            ERROR_SUCCESS);
    }
    void Definir(const std::wstring& texto, DWORD tipo = REG_SZ)
    {
        // The closing null is written too: L"ab" gives (2 + 1) × 2 = 6 bytes.
        Definir(tipo, std::string(reinterpret_cast<const char*>(texto.c_str()), (texto.size() + 1) * sizeof(wchar_t)));
    }
    void Definir(DWORD numero)
    {
        Definir(REG_DWORD, std::string(reinterpret_cast<const char*>(&numero), sizeof numero));
    }

private:
    HKEY FChave = nullptr;
    std::wstring FNome;
    DWORD FTipo = REG_NONE;
    std::optional<std::string> FAntes;
};
