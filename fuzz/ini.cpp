// Settings-file text into the INI reader, read back with the keys the program asks for and with a section
// and key taken from the input: any input ends as values or defaults, never as a crash, a sanitizer report
// or a value longer than the reading rules allow.
#include "data/TIniFile.h"

#include <cstddef>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace {
void Conferir(const std::string& valor)
{
    // At most 2047 characters of up to four bytes each.
    if (valor.size() > TIniFile::TamanhoMaximoValor * 4)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    FuzzedDataProvider entrada(dados, tamanho);
    const std::string secao = entrada.ConsumeRandomLengthString(64);
    const std::string chave = entrada.ConsumeRandomLengthString(64);
    const std::string texto = entrada.ConsumeRemainingBytesAsString();
    const TIniFile ini = TIniFile::DeTexto(texto);
    Conferir(ini.ReadString(secao, chave, ""));
    ini.ReadInteger(secao, chave, 0);
    for (const char* c : {"usa_fislogica", "CodLogica"})
        Conferir(ini.ReadString("FilialMatriz", c, "0"));
    ini.ReadBool("log", "farmpop", false);
    ini.ReadInteger("venda", "cor", 0x804000);
    TIniFile::LerInteiro(texto, 0);
    return 0;
}
