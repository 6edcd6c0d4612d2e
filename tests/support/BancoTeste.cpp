/*
 * Gives each test a database of its own on the server named by the KYM_TEST_DB_* variables, and
 * points the code under test at it. TServidorTeste::DoAmbiente reads the variables and keeps them
 * after the first call that succeeds. TBancoTeste opens a root connection, recreates a uniquely
 * named database, loads the schema file into it and drops the database on destruction.
 * TesteComBanco creates a temporary folder and a TBancoTeste, writes connection.conf and
 * sistema_kym.ini into the folder, and then creates the database module. Set-up failures surface
 * as std::runtime_error carrying the server's message.
 */
#include "support/BancoTeste.h"

#include "data/PastaExecutavel.h"
#include "data/UConnectionInfoClass.h"
#include "data/UDmGerente.h"
#include "data/UIdentificacaoServidorClass.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mysql.h>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace teste {

namespace {
std::string Variavel(const char* nome)
{
    // An unset variable and an empty one are both refused, so a half-configured environment fails
    // at once instead of connecting with blank values.
    const char* v = std::getenv(nome);
    if (!v || !*v)
        throw std::runtime_error(std::string(nome)
            + " is not set: start the test database with scripts/testdb.sh (scripts/test.sh "
              "does it for you)");
    return v;
}

void Falhar(MYSQL* m, const std::string& sql)
{
    // Only the first 200 characters of the statement go into the message, since a whole schema
    // script may be passed here.
    throw std::runtime_error("test database: " + std::string(mysql_error(m)) + " in: " + sql.substr(0, 200));
}
} // namespace

const TServidorTeste& TServidorTeste::DoAmbiente()
{
    // Built on the first call only; if a variable is missing the lambda throws and a later call
    // tries again, and std::stoi throws on a non-numeric port.
    static const TServidorTeste servidor = [] {
        TServidorTeste s;
        s.Host = Variavel("KYM_TEST_DB_HOST");
        s.Porta = std::stoi(Variavel("KYM_TEST_DB_PORT"));
        s.Usuario = Variavel("KYM_TEST_DB_USER");
        s.Senha = Variavel("KYM_TEST_DB_PASSWORD");
        s.Schema = Variavel("KYM_TEST_SCHEMA");
        return s;
    }();
    return servidor;
}

TBancoTeste::TBancoTeste()
{
    static std::atomic<int> contador {0};
    const TServidorTeste& s = TServidorTeste::DoAmbiente();
    // The pid keeps test processes running at once apart and the counter keeps databases of one
    // process apart, e.g. pid 4711 gives kym_t4711_1, then kym_t4711_2.
    FNome = "kym_t" + std::to_string(getpid()) + "_" + std::to_string(++contador);
    FConexao = mysql_init(nullptr);
    mysql_options(FConexao, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // Connects as root with the named account's password and with CLIENT_MULTI_STATEMENTS, which
    // Executar needs to run a whole script in one call.
    if (!mysql_real_connect(
            FConexao, s.Host.c_str(), "root", s.Senha.c_str(), nullptr, s.Porta, nullptr, CLIENT_MULTI_STATEMENTS))
        Falhar(FConexao, "connect");
    // Dropping first clears a database of the same name left by an earlier run; USE makes the new
    // database the default for the schema statements.
    Executar("DROP DATABASE IF EXISTS " + FNome + "; CREATE DATABASE " + FNome + " CHARACTER SET latin1; USE " + FNome);
    std::ifstream arquivo(s.Schema);
    std::stringstream schema;
    schema << arquivo.rdbuf();
    // The whole schema file goes to the server as one multi-statement batch.
    Executar(schema.str());
}

TBancoTeste::~TBancoTeste()
{
    if (FConexao) {
        // The result of the drop is not checked, so clean-up never throws out of the destructor.
        mysql_query(FConexao, ("DROP DATABASE IF EXISTS " + FNome).c_str());
        mysql_close(FConexao);
    }
}

void TBancoTeste::Executar(const std::string& sql)
{
    // Every result of a multi-statement batch has to be consumed before the connection accepts
    // another query.
    if (mysql_real_query(FConexao, sql.data(), sql.size()) != 0)
        Falhar(FConexao, sql);
    do {
        // A null result is an error only when the statement should have returned columns; for
        // CREATE, INSERT and the like the field count is 0.
        if (MYSQL_RES* r = mysql_store_result(FConexao))
            mysql_free_result(r);
        else if (mysql_field_count(FConexao) != 0)
            Falhar(FConexao, sql);
    } while (mysql_next_result(FConexao) == 0);
    // mysql_next_result stops both at the end and on a failed later statement; the error number
    // tells these apart, so a failure in the middle of a script is still reported.
    if (mysql_errno(FConexao) != 0)
        Falhar(FConexao, sql);
}

std::string TBancoTeste::Valor(const std::string& sql)
{
    if (mysql_real_query(FConexao, sql.data(), sql.size()) != 0)
        Falhar(FConexao, sql);
    // Only the first column of the first row is read; no result set, no rows or a NULL there all
    // give empty text.
    MYSQL_RES* r = mysql_store_result(FConexao);
    std::string valor;
    if (r) {
        if (MYSQL_ROW linha = mysql_fetch_row(r); linha && linha[0])
            valor = linha[0];
        mysql_free_result(r);
    }
    return valor;
}

void TesteComBanco::SetUp()
{
    // The settings files are written and the cached instances dropped before the module is
    // created, so ConectarBanco works from this test's files and database.
    Pasta = std::make_unique<TPastaTemporaria>();
    Banco = std::make_unique<TBancoTeste>();
    DefinirPastaExecutavel(Pasta->Caminho());
    const TServidorTeste& s = TServidorTeste::DoAmbiente();
    // connection.conf gets host:port, the per-test database and the named account rather than
    // root.
    EscreverConnectionConf(s.Endereco(), Banco->Nome(), s.Usuario, s.Senha);
    EscreverSistemaIni("[FilialMatriz]\r\nusa_fislogica=1\r\nCodLogica=1\r\n");
    EsquecerInstancias();
    dmGerente = std::make_unique<TdmGerente>();
    dmGerente->ConectarBanco(false);
}

void TesteComBanco::TearDown()
{
    // Instances go first, while the folder and database they point at still exist; the executable
    // folder is reset before the folder is removed.
    EsquecerInstancias();
    DefinirPastaExecutavel("");
    Banco.reset();
    Pasta.reset();
}

void TesteComBanco::EsquecerInstancias()
{
    dmGerente.reset();
    TIdentificacaoServidor::DestruirInstancia();
    TConnectionInfo::DestruirInstancia();
}

void TesteComBanco::EscreverConnectionConf(
    const std::string& servidor, const std::string& banco, const std::string& usuario, const std::string& senha)
{
    // Each value is hex-encoded and every line ends in CRLF.
    Pasta->Escrever("connection.conf",
        "[connection]\r\nDatabaseIP=" + Hex(servidor) + "\r\nDatabasename=" + Hex(banco) + "\r\nUsuario=" + Hex(usuario)
            + "\r\nSenha=" + Hex(senha) + "\r\n");
}

void TesteComBanco::EscreverSistemaIni(const std::string& conteudo)
{
    Pasta->Escrever("sistema_kym.ini", conteudo);
}

} // namespace teste
