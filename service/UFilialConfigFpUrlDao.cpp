/*
 * Turns a branch's filial_config_fp_url row, read through dmGerente with the branch id as a bound
 * parameter, into a shared TFilialConfigFpUrl, or nullptr when no production URL is set.
 */
#include "service/UFilialConfigFpUrlDao.h"

#include "data/UDmGerente.h"

IFilialConfigFpUrl TFilialConfigFpUrlDao::ObterPorFilial(int filialId)
{
    const auto consulta
        = dmGerente->AbrirConsulta("SELECT * FROM filial_config_fp_url WHERE filial_id = :fid", {TVariant(filialId)});
    const TField producao = consulta->FieldByName("producao");
    // No row, a NULL production URL and an empty one all mean the branch has no addresses of its
    // own.
    if (consulta->IsEmpty() || producao.IsNull() || producao.AsString().empty())
        return nullptr;
    auto config = std::make_shared<TFilialConfigFpUrl>();
    config->SetFilial(consulta->FieldByName("filial_id").AsInteger());
    config->SetHomologacao(consulta->FieldByName("homologacao").AsString());
    config->SetProducao(producao.AsString());
    return config;
}
