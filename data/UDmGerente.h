#pragma once

#include "data/TMyConnection.h"
#include "data/TMyQuery.h"
#include "data/TVariant.h"

#include <memory>
#include <string>
#include <vector>

class IPerguntaOperador;

// The process-wide database module: the statement connection BancodeDados, the query connection DBLocal
// (a copy of BancodeDados' settings, connected right after it) and the query operations every look-up
// of the program goes through. Errors of the query operations reach the caller.
class TdmGerente
{
public:
    // `pergunta` answers the retry question of ConectarBanco; without one the answer is No.
    explicit TdmGerente(IPerguntaOperador* pergunta = nullptr);
    ~TdmGerente();

    TMyConnection BancodeDados;
    TMyConnection DBLocal;

    // Connects BancodeDados (and so DBLocal) from connection.conf and resolves the branch id; true when both
    // connections are open. On failure of either, asks whether to try again when `perguntarNovamente`,
    // otherwise passes the error on.
    bool ConectarBanco(bool perguntarNovamente);

    std::unique_ptr<TMyQuery> NovaConsultaZeos();
    std::unique_ptr<TMyQuery> NovaConsulta();
    int ExecutarSql(const std::string& sql);
    // The same with the ":name" parameters bound by position.
    int ExecutarSql(const std::string& sql, const std::vector<TVariant>& parametros);
    TVariant ConsultarValorZeos(const std::string& sql);
    TVariant ConsultarValorZeos(const std::string& sql, const TVariant& padrao);
    // First field of the first row, or `padrao` when there is no row or that field is null.
    TVariant ConsultarValor(
        const std::string& sql, const TVariant& padrao, const std::vector<TVariant>& parametros = {});
    std::unique_ptr<TMyQuery> AbrirConsulta(std::string sql, std::vector<TVariant> parametros = {});
    std::unique_ptr<TMyQuery> AbrirClientDataSet(const std::string& sql);

private:
    void BancodeDadosAfterConnect();

    IPerguntaOperador* FPergunta;
    TMyQuery oQryScalar;
};

// The module of the process, created at start-up.
extern std::unique_ptr<TdmGerente> dmGerente;
