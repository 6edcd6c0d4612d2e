#pragma once

#include <memory>
#include <string>

// One row of filial_config_fp_url: the service addresses a branch uses instead of the built-in ones.
class TFilialConfigFpUrl
{
public:
    int GetFilial() const { return FFilial; }
    void SetFilial(int valor) { FFilial = valor; }
    const std::string& GetHomologacao() const { return FHomologacao; }
    void SetHomologacao(const std::string& valor) { FHomologacao = valor; }
    const std::string& GetProducao() const { return FProducao; }
    void SetProducao(const std::string& valor) { FProducao = valor; }

private:
    int FFilial = 0;
    std::string FHomologacao;
    std::string FProducao;
};

// Shared by whoever holds it; freed with the last reference.
using IFilialConfigFpUrl = std::shared_ptr<TFilialConfigFpUrl>;
