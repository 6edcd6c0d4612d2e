#pragma once

#include "data/UConfiguraConexaoBase.h"

class TMyConnection;

// Applies settings to a query-family connection (the settings connection).
class TConfiguraConexaoMyDac : public TConfiguraConexaoBase
{
public:
    static void Configurar(TMyConnection& conexao, const std::string& servidor, const std::string& banco,
        const std::string& usuario, const std::string& senha);
};
