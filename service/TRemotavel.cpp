/*
 * Builds a class's field table by copying its base's fields ahead of its own, so they are written
 * base first, and notes whether any field is an array. Fields are looked up by a name slice with
 * no terminator.
 */
#include "service/TRemotavel.h"

#include <cstring>

TInfoTipo::TInfoTipo(const char* nomeXml, const TInfoTipo* base, std::unique_ptr<TRemotavel> (*criar)(),
    std::initializer_list<TCampoDTO> proprios)
    : FNomeXml(nomeXml)
    , FBase(base)
    , FCriar(criar)
{
    if (base) {
        FCampos = base->Campos();
    }
    FCampos.insert(FCampos.end(), proprios.begin(), proprios.end());
    for (const TCampoDTO& campo : FCampos) {
        FTemArrays = FTemArrays || campo.Tipo == TTipoCampo::Array;
    }
}

int TInfoTipo::IndiceCampo(const char* nome, std::size_t tamanho) const
{
    for (std::size_t i = 0; i < FCampos.size(); ++i) {
        const char* candidato = FCampos[i].Nome;
        // The terminator check makes the match exact: a slice "nome" of size 4 does not match a
        // field named "nomeXml".
        if (std::strncmp(candidato, nome, tamanho) == 0 && candidato[tamanho] == '\0') {
            return static_cast<int>(i);
        }
    }
    return -1;
}
