/*
 * Gives the process one TIdentificacaoServidor, created on first use by TInstanciaUnica, which
 * runs Carregar to fill it, and dropped by DestruirInstancia. Carregar runs SqlIdentificacao on
 * the TConnectionInfo connection and copies the five columns of the row the query stands on into
 * the fields.
 */
#include "data/UIdentificacaoServidorClass.h"

#include "data/TInstanciaUnica.h"
#include "data/TMyQuery.h"
#include "data/UConnectionInfoClass.h"
#include "data/UDao.h"
#include "util/Excecoes.h"

#include <memory>

TIdentificacaoServidor& TIdentificacaoServidor::GetInstance()
{
    return TInstanciaUnica<TIdentificacaoServidor>::Obter(&TIdentificacaoServidor::Carregar);
}

void TIdentificacaoServidor::DestruirInstancia()
{
    TInstanciaUnica<TIdentificacaoServidor>::Destruir();
}

std::string TIdentificacaoServidor::SqlIdentificacao()
{
    // No where clause or ordering: the whole table is selected, and Carregar reads only the row
    // the query stands on.
    return "select \r\n  filial_id \r\n  ,cnpj_servidor \r\n  ,tipo_servidor \r\n  ,data_identificacao \r\n"
           "  ,hash_identificacao\r\nfrom \r\n  identificacao_servidor \r\n";
}

void TIdentificacaoServidor::Carregar()
{
    try {
        TConnectionInfo& info = TConnectionInfo::GetInstance();
        const std::unique_ptr<TMyQuery> consulta
            = TDao::CriarConsulta(info.GetConnection(), SqlIdentificacao(), true, false);
        // An empty table is an error rather than leaving filial_id at 0.
        if (consulta->RecordCount() <= 0)
            throw Exception("Não foi possível encontrar a identificação do servidor.");
        filial_id = consulta->FieldByName("filial_id").AsInteger();
        cnpj_servidor = consulta->FieldByName("cnpj_servidor").AsString();
        tipo_servidor = consulta->FieldByName("tipo_servidor").AsString();
        data_identificacao = consulta->FieldByName("data_identificacao").AsDateTime();
        hash_identificacao = consulta->FieldByName("hash_identificacao").AsString();
    } catch (const std::exception& e) {
        // A std::exception from opening the query or reading a field comes out as one Exception
        // with its text after "Motivo: "; fields assigned before the failure keep their values.
        throw Exception(std::string("Falha ao carregar dados de identificação do servidor.\r\nMotivo: ") + e.what());
    }
}
