/*
 * Fills a query-family connection's server, port, database and credentials from the split server
 * text, with no length limit, and switches the login prompt off.
 */
#include "data/UConfiguraConexaoMyDac.h"

#include "data/TMyConnection.h"

void TConfiguraConexaoMyDac::Configurar(TMyConnection& conexao, const std::string& servidor, const std::string& banco,
    const std::string& usuario, const std::string& senha)
{
    std::string host;
    int porta = PortaPadrao;
    SepararServidorPorta(servidor, host, porta);
    conexao.Server = host;
    conexao.Port = porta;
    conexao.Database = banco;
    conexao.Username = usuario;
    conexao.Password = senha;
    conexao.LoginPrompt = false;
}
