#pragma once

#include "data/UConfiguraConexaoBase.h"

class TMyConnection;

// Applies settings to the database module's statement connection. Its properties hold at most 255
// characters each, as that component family's do.
class TConfiguraConexaoZeos : public TConfiguraConexaoBase
{
public:
    static constexpr std::size_t TamanhoMaximo = 255;
    static void Configurar(TMyConnection& banco, const std::string& servidor, const std::string& nomeBanco,
        const std::string& login, const std::string& senha);
};
