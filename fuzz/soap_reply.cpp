// Feeds arbitrary bytes to the service reply reader: any input must end as a decoded object or as one of
// the program's own exceptions, never as a crash, a sanitizer report, a hang or runaway memory.
#include "service/ExcecoesSoap.h"
#include "service/ServicoSolicitacaoDTOs.h"
#include "service/TLeitorSoap.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const std::string_view resposta(reinterpret_cast<const char*>(dados), tamanho);
    // The cancellation reply, and the deepest reply class (objects in arrays of objects in arrays).
    try {
        TLeitorSoap::Ler<ConfirmacaoEstornoDTO>(resposta);
    } catch (const Exception&) {
    }
    try {
        TLeitorSoap::Ler<RetornoPesquisaDTO>(resposta);
    } catch (const Exception&) {
    }
    return 0;
}
