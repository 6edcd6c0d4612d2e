#pragma once

#include <optional>
#include <string>
#include <vector>

// Where a cancellation sent stands in the journal.
enum class TSituacaoDiario
{
    Enviado, // the call went out; no answer yet
    Aceito, // 00E
    Parcial, // 01E
    Recusado, // any other code
    Falha, // the send failed and the request cannot have been carried out
    Desconhecido, // the service may or may not have cancelled: the call failed after its request went out, or
                  // the program ended during the call
};

// How the journal stores a situation, and how the operator reads it.
const char* CodigoSituacao(TSituacaoDiario situacao);
std::optional<TSituacaoDiario> SituacaoDoCodigo(const std::string& codigo);
const char* TextoSituacao(TSituacaoDiario situacao);
// The service's code of a cancellation it answered: "00E" accepted, "01E" partly accepted, anything else refused.
TSituacaoDiario SituacaoDaResposta(const std::string& inSituacaoEstorno);

// One product of a cancellation: what was sent, and what the service answered for it.
struct TProdutoDiario
{
    std::string Barras;
    std::optional<int> Quantidade; // sent; none for a product only the answer names
    std::optional<double> QtEstornada; // none until the service answers for it
    std::string Observacao; // the service's remark on the product

    bool operator==(const TProdutoDiario&) const = default;
};

// One cancellation sent: who sent what, where and when, and how it ended.
struct TEnvioDiario
{
    long long Id = 0;
    std::string Momento; // local time with its offset (MomentoLocal)
    int FilialId = 0;
    std::string FilialCnpj;
    std::string Ambiente; // "produção", "homologação"
    std::string Url;
    int UsuarioId = 0;
    std::string UsuarioNome;
    std::string UsuarioCpf;
    std::string Autorizacao;
    TSituacaoDiario Situacao = TSituacaoDiario::Enviado;
    std::string Codigo; // the service's code (00E, 01E, ...)
    std::string Mensagem; // the service's message, or the failure's
    std::string NuEstorno;
    std::vector<TProdutoDiario> Produtos;
};

// A row of the history list: only what the list shows, and the id that finds its products.
struct TLinhaDiario
{
    long long Id = 0;
    std::string Momento;
    std::string UsuarioNome;
    std::string Autorizacao;
    TSituacaoDiario Situacao = TSituacaoDiario::Enviado;
    std::string Codigo;
    std::string Mensagem;

    bool operator==(const TLinhaDiario&) const = default;
};

// How a send ended, for the row written before the call.
struct TDesfechoDiario
{
    TSituacaoDiario Situacao = TSituacaoDiario::Falha;
    std::string Codigo;
    std::string Mensagem;
    std::string NuEstorno;
    std::vector<TProdutoDiario> Respostas; // per product, what the service answered (bar code, quantity, remark)
};

// What the history lists: days "AAAA-MM-DD" of the recorded local time, both included, "" leaving that end
// open; an authorisation, "" for any.
struct TFiltroDiario
{
    std::string Desde;
    std::string Ate;
    std::string Autorizacao;
};
