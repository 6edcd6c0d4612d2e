#pragma once

#include "data/TVariant.h"

#include <string>

template <class T> class TInstanciaUnica;

// The single row of identificacao_servidor: which branch this server belongs to. Loaded once per process
// through the settings connection.
class TIdentificacaoServidor
{
public:
    // The first call registers the instance and then loads it; a failed load reaches that caller, but the
    // instance stays registered (with what was read, filial_id 0 when nothing was) and is never loaded again.
    static TIdentificacaoServidor& GetInstance();
    static void DestruirInstancia();

    int GetFilialId() const { return filial_id; }
    static std::string SqlIdentificacao();

private:
    friend class TInstanciaUnica<TIdentificacaoServidor>;
    TIdentificacaoServidor() = default;
    void Carregar();

    int filial_id = 0;
    std::string cnpj_servidor;
    TDateTime data_identificacao;
    std::string tipo_servidor;
    std::string hash_identificacao;
};
