#pragma once

#include "data/UConfiguraConexaoBase.h"

class TMyConnection;

// Entry point the database module uses to configure its statement connection.
class TConfiguraConexao : public TConfiguraConexaoBase
{
public:
    static void ConfigurarZeos(TMyConnection& banco, const std::string& servidor, const std::string& nomeBanco,
        const std::string& login, const std::string& senha);
};
