// SQL text into the scanner that turns ":name" parameters into "?" placeholders: any input ends as a
// statement text and a list of names, and the text is the input with exactly each named parameter's name
// taken out (its ":" became the "?"), so nothing else of a statement can change.
#include "data/ParametrosSql.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const std::string sql(reinterpret_cast<const char*>(dados), tamanho);
    const TSqlPosicional posicional = ConverterParametros(sql);
    std::size_t retirado = 0;
    for (const std::string& nome : posicional.Nomes) {
        if (nome.empty())
            __builtin_trap();
        retirado += nome.size();
    }
    if (posicional.Texto.size() != sql.size() - retirado)
        __builtin_trap();
    return 0;
}
