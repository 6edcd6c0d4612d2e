/*
 * Sets the statement connection's server, port, database and credentials from the split server
 * text, keeping at most the first 255 characters of each text and switching the login prompt off.
 */
#include "data/UConfiguraConexaoZeos.h"

#include "data/TMyConnection.h"
#include "util/Texto.h"

void TConfiguraConexaoZeos::Configurar(TMyConnection& banco, const std::string& servidor, const std::string& nomeBanco,
    const std::string& login, const std::string& senha)
{
    std::string host;
    int porta = PortaPadrao;
    SepararServidorPorta(servidor, host, porta);
    // A 300-character value keeps only its first 255 characters; the port is a number and is not
    // cut.
    banco.Server = Texto::PrimeirosCaracteres(host, TamanhoMaximo);
    banco.Port = porta;
    banco.Database = Texto::PrimeirosCaracteres(nomeBanco, TamanhoMaximo);
    banco.Username = Texto::PrimeirosCaracteres(login, TamanhoMaximo);
    banco.Password = Texto::PrimeirosCaracteres(senha, TamanhoMaximo);
    banco.LoginPrompt = false;
}
