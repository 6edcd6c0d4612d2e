// The journal's CSV for the spreadsheet test: one accepted send per VALUE, sent on 04/05/2026 at 14:03:27, with
// VALUE as its authorisation, refund number, operator's CPF and branch's CNPJ.
//   escrever-csv-diario FILE [VALUE...]
#include "diario/CsvDiario.h"
#include "support/EnvioDiarioTeste.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: escrever-csv-diario FILE [VALUE...]\n");
        return 2;
    }
    std::vector<TEnvioDiario> envios;
    for (int i = 2; i < argc; ++i) {
        TEnvioDiario e = EnvioDiarioTeste(argv[i], "2026-05-04T14:03:27-03:00", {{"7891000100110", 120, 120, ""}});
        e.Situacao = TSituacaoDiario::Aceito;
        e.Codigo = "00E";
        e.NuEstorno = e.UsuarioCpf = e.FilialCnpj = argv[i];
        envios.push_back(e);
    }
    std::ofstream saida(argv[1], std::ios::binary);
    EscreverCsvDiario(saida, envios);
    saida.close();
    if (!saida) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
