/*
 * Handles the support switch before any GUI exists. A first pass looks for --historico, and a
 * second pass turns the dates into a TFiltroDiario. The journal is then read and written out as
 * CSV.
 */
#include "app/LinhaComando.h"

#include "diario/CsvDiario.h"
#include "diario/MomentoDiario.h"
#include "diario/TDiarioCancelamentos.h"

#include <string>

namespace {

const char* const Uso = "Uso: cancelar-fp --historico [--desde AAAA-MM-DD] [--ate AAAA-MM-DD]";

} // namespace

std::optional<int> ExecutarLinhaComando(int argc, char** argv, std::ostream& saida, std::ostream& erro)
{
    bool historico = false;
    // --historico may stand anywhere, so this pass only looks for it.
    for (int i = 1; i < argc; ++i)
        historico = historico || std::string(argv[i]) == "--historico";
    if (!historico)
        return std::nullopt;

    TFiltroDiario filtro;
    for (int i = 1; i < argc; ++i) {
        const std::string opcao = argv[i];
        if (opcao == "--historico")
            continue;
        // Points at the filter field the option fills. Any other text, e.g. "--desde=2024-01-01",
        // is unknown and ends with status 2.
        std::string* data = opcao == "--desde" ? &filtro.Desde : opcao == "--ate" ? &filtro.Ate : nullptr;
        if (!data) {
            erro << "cancelar-fp: opção desconhecida: \"" << opcao << "\".\n" << Uso << "\n";
            return 2;
        }
        // The date is the next argument, consumed by ++i below. A repeated option keeps its last
        // date.
        if (i + 1 >= argc || !DataIsoValida(argv[i + 1])) {
            erro << "cancelar-fp: data inválida em " << opcao << ": \"" << (i + 1 < argc ? argv[i + 1] : "")
                 << "\". Informe um dia do calendário no formato AAAA-MM-DD.\n"
                 << Uso << "\n";
            return 2;
        }
        *data = argv[++i];
    }
    // ISO dates compare as text in calendar order, so "2024-03-31" before "2024-03-01" is refused.
    // A missing bound leaves that end open.
    if (!filtro.Desde.empty() && !filtro.Ate.empty() && filtro.Desde > filtro.Ate) {
        erro << "cancelar-fp: o período está invertido: --desde " << filtro.Desde << " é depois de --ate " << filtro.Ate
             << ".\n";
        return 2;
    }

    TDiarioCancelamentos diario(TDiarioCancelamentos::CaminhoPadrao());
    try {
        const auto envios = diario.Consultar(filtro, true);
        EscreverCsvDiario(saida, envios);
        // Ocorrencias go to erro after the CSV and leave the exit status at 0.
        for (const std::string& ocorrencia : diario.Ocorrencias())
            erro << "cancelar-fp: " << ocorrencia << "\n";
    } catch (const Exception& e) {
        erro << "cancelar-fp: não foi possível ler o diário de cancelamentos \"" << diario.Caminho()
             << "\": " << e.what() << ".\n";
        return 1;
    }
    saida.flush();
    return 0;
}
