// connection.conf text into the INI reader and the hex decoder of its values, and arbitrary text into the
// decoder alone: a value decodes to exactly half its digits (an odd last one ignored) or, when a pair is not
// hexadecimal, to nothing; what it decodes to encodes back to the digits it came from.
#include "data/TIniFile.h"
#include "data/UConnectionInfoClass.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
int Digito(char c)
{
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c - '0';
}

void Conferir(const std::string& armazenado)
{
    const std::string valor = TConnectionInfo::DecodeHex(armazenado);
    if (valor.empty())
        return;
    if (valor.size() != armazenado.size() / 2)
        __builtin_trap();
    for (std::size_t i = 0; i < valor.size(); ++i)
        if (static_cast<unsigned char>(valor[i]) != Digito(armazenado[2 * i]) * 16 + Digito(armazenado[2 * i + 1]))
            __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const std::string texto(reinterpret_cast<const char*>(dados), tamanho);
    Conferir(texto);
    const TIniFile ini = TIniFile::DeTexto(texto);
    for (const char* chave :
        {"DatabaseIP", "MacAdress", "CodFisica", "Databasename", "Usuario", "Senha", "Name", "Cnpj"})
        Conferir(ini.ReadString("connection", chave, ""));
    return 0;
}
