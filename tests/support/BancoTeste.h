#pragma once

#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

struct st_mysql;

namespace teste {

// The throwaway MariaDB server that scripts/testdb.sh started (KYM_TEST_DB_* variables).
struct TServidorTeste
{
    std::string Host;
    int Porta = 0;
    std::string Usuario; // the named account; root has the same password
    std::string Senha;
    std::string Schema; // path of tests/fixtures/schema.sql
    static const TServidorTeste& DoAmbiente();
    std::string Endereco() const { return Host + ":" + std::to_string(Porta); }
};

// A fresh database made from the schema for one test, dropped at the end. Set-up statements run as root
// over a connection of the test's own, never through the code under test.
class TBancoTeste
{
public:
    TBancoTeste();
    ~TBancoTeste();
    const std::string& Nome() const { return FNome; }
    // One or more statements separated by ";".
    void Executar(const std::string& sql);
    // First field of the first row as text ("" for none or NULL).
    std::string Valor(const std::string& sql);

private:
    st_mysql* FConexao = nullptr;
    std::string FNome;
};

// A test with its own settings folder (connection.conf pointing at a fresh database, sistema_kym.ini naming
// branch 1 through "CodLogica") and the database module connected to it.
class TesteComBanco : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Rewrites connection.conf; values are hex-encoded here.
    void EscreverConnectionConf(
        const std::string& servidor, const std::string& banco, const std::string& usuario, const std::string& senha);
    void EscreverSistemaIni(const std::string& conteudo);
    // Forgets the settings, identification and module so that the next use reads everything again.
    static void EsquecerInstancias();

    std::unique_ptr<TPastaTemporaria> Pasta;
    std::unique_ptr<TBancoTeste> Banco;
};

} // namespace teste
