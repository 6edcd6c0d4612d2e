/*
 * Maps each journal situation to the code it is stored under and the text the operator reads,
 * through one table, and maps the service's answer code to a situation. The forward lookups search
 * that table by situation; SituacaoDoCodigo searches it by code and gives nothing for a code it
 * lacks, so each stored code reads back as its own situation.
 */
#include "diario/TEnvioDiario.h"

namespace {

struct TSituacaoNomeada
{
    TSituacaoDiario Situacao;
    const char* Codigo;
    const char* Texto;
};

constexpr TSituacaoNomeada Situacoes[] = {
    {TSituacaoDiario::Enviado, "enviado", "Enviado, sem resposta ainda"},
    {TSituacaoDiario::Aceito, "aceito", "Aceito"},
    {TSituacaoDiario::Parcial, "parcial", "Parcialmente aceito"},
    {TSituacaoDiario::Recusado, "recusado", "Recusado"},
    {TSituacaoDiario::Falha, "falha", "Falha no envio"},
    {TSituacaoDiario::Desconhecido, "desconhecido", "Resultado desconhecido"},
};

// Linear search; a value not in the table falls back to the first row, "enviado".
const TSituacaoNomeada& Nomeada(TSituacaoDiario situacao)
{
    for (const auto& s : Situacoes)
        if (s.Situacao == situacao)
            return s;
    return Situacoes[0];
}

} // namespace

const char* CodigoSituacao(TSituacaoDiario situacao)
{
    return Nomeada(situacao).Codigo;
}

std::optional<TSituacaoDiario> SituacaoDoCodigo(const std::string& codigo)
{
    for (const auto& s : Situacoes)
        if (codigo == s.Codigo)
            return s.Situacao;
    return std::nullopt;
}

const char* TextoSituacao(TSituacaoDiario situacao)
{
    return Nomeada(situacao).Texto;
}

// Exact, case-sensitive match: "00e", " 00E" or "" all come out refused.
TSituacaoDiario SituacaoDaResposta(const std::string& inSituacaoEstorno)
{
    if (inSituacaoEstorno == "00E")
        return TSituacaoDiario::Aceito;
    if (inSituacaoEstorno == "01E")
        return TSituacaoDiario::Parcial;
    return TSituacaoDiario::Recusado;
}
