#pragma once

#include <memory>
#include <string>

class TMyConnection;
class TMyQuery;

// Factories for query-family connections and queries. The caller owns what they return.
class TDao
{
public:
    static void ConfigurarConexao(TMyConnection& conexao, const std::string& servidor, const std::string& banco,
        const std::string& usuario, const std::string& senha);
    // An open connection; a connection that cannot be opened is destroyed and its error passed on.
    static std::unique_ptr<TMyConnection> CriarConexao(
        const std::string& servidor, const std::string& banco, const std::string& usuario, const std::string& senha);
    // An open query, or nullptr when it failed to open and `levantarErro` is false.
    static std::unique_ptr<TMyQuery> CriarConsulta(
        TMyConnection& conexao, const std::string& sql, bool levantarErro, bool cachedUpdates);
};
