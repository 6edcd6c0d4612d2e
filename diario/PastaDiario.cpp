/*
 * Picks the journal folder: the executable's own folder unless it is on the network, otherwise the
 * local data folder.
 */
#include "diario/PastaDiario.h"

#include "util/Excecoes.h"
#include "util/PastaLocal.h"

std::string PastaDiario(const std::string& pastaExecutavel)
{
    if (!PastaEmRede(pastaExecutavel))
        return pastaExecutavel;
    try {
        return PastaDadosLocais();
    } catch (const EFileError&) {
        return pastaExecutavel;
    }
}
