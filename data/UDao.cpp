/*
 * Builds query-family connections and queries whose caller owns them. CriarConexao configures the
 * connection through TConfiguraConexaoMyDac, then opens it. CriarConsulta binds a query to the
 * given connection, sets its SQL and cached-update mode and opens it. When asked to, it turns an
 * open failure into nullptr.
 */
#include "data/UDao.h"

#include "data/TMyQuery.h"
#include "data/UConfiguraConexaoMyDac.h"

#include <exception>

void TDao::ConfigurarConexao(TMyConnection& conexao, const std::string& servidor, const std::string& banco,
    const std::string& usuario, const std::string& senha)
{
    TConfiguraConexaoMyDac::Configurar(conexao, servidor, banco, usuario, senha);
}

std::unique_ptr<TMyConnection> TDao::CriarConexao(
    const std::string& servidor, const std::string& banco, const std::string& usuario, const std::string& senha)
{
    auto conexao = std::make_unique<TMyConnection>();
    ConfigurarConexao(*conexao, servidor, banco, usuario, senha);
    conexao->Open(); // on failure the unique_ptr destroys the connection and the error goes on
    return conexao;
}

std::unique_ptr<TMyQuery> TDao::CriarConsulta(
    TMyConnection& conexao, const std::string& sql, bool levantarErro, bool cachedUpdates)
{
    auto consulta = std::make_unique<TMyQuery>(&conexao);
    consulta->SQL = sql;
    consulta->CachedUpdates = cachedUpdates;
    try {
        consulta->Open();
    } catch (const std::exception&) {
        if (levantarErro)
            throw;
        return nullptr;
    }
    return consulta;
}
