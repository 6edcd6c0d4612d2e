/*
 * Builds a journal send with fixed branch, environment, endpoint and operator values, filling in
 * only the authorisation, moment and products the caller gives.
 */
#include "support/EnvioDiarioTeste.h"

TEnvioDiario EnvioDiarioTeste(
    const std::string& autorizacao, const std::string& momento, std::vector<TProdutoDiario> produtos)
{
    TEnvioDiario e;
    e.Momento = momento;
    e.FilialId = 1;
    e.FilialCnpj = "11222333000181";
    e.Ambiente = "homologação";
    e.Url = "https://127.0.0.1:9443/farmaciahomologa/services/ServicoSolicitacaoWS";
    e.UsuarioId = 10;
    e.UsuarioNome = "Ana Souza";
    e.UsuarioCpf = "52998224725";
    e.Autorizacao = autorizacao;
    // The products arrive by value and are moved in.
    e.Produtos = std::move(produtos);
    return e;
}
