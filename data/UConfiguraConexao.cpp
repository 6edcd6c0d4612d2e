/*
 * Hands the statement connection's settings to TConfiguraConexaoZeos, which splits host and port
 * and cuts each text to 255 characters.
 */
#include "data/UConfiguraConexao.h"

#include "data/UConfiguraConexaoZeos.h"

void TConfiguraConexao::ConfigurarZeos(TMyConnection& banco, const std::string& servidor, const std::string& nomeBanco,
    const std::string& login, const std::string& senha)
{
    TConfiguraConexaoZeos::Configurar(banco, servidor, nomeBanco, login, senha);
}
