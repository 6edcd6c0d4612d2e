#pragma once

#include "data/TVariant.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct st_mysql;
struct st_mysql_stmt;

// Rows of one statement, fetched whole.
struct TResultado
{
    std::vector<std::string> Colunas;
    std::vector<std::vector<TVariant>> Linhas;
    std::uint64_t LinhasAfetadas = 0;
};

// One MySQL/MariaDB connection. It serves both kinds of connection the program keeps (the statement
// connection and the query connections): they differ only in how they are configured.
// Every statement runs as a prepared statement with its values bound as parameters; prepared statements
// are kept per SQL text for the life of the connection.
// A connection the server dropped (restart, KILL, wait_timeout) is opened again with the same settings
// before the next statement, whose prepared statements are then prepared again; the statement that met
// the loss fails with the driver's message and is never run a second time.
class TMyConnection
{
public:
    TMyConnection();
    ~TMyConnection();
    TMyConnection(const TMyConnection&) = delete;
    TMyConnection& operator=(const TMyConnection&) = delete;

    std::string Server = "localhost";
    int Port = 3306;
    std::string Database;
    std::string Username;
    std::string Password;
    bool LoginPrompt = false; // kept for the configurers; no prompt is ever shown

    // Runs after every successful Open, reopening included. When it fails, the connection is closed again
    // and Open fails with its error.
    std::function<void()> AfterConnect;

    // Unused for longer than this, the connection is checked (a ping) before its next statement.
    std::chrono::milliseconds TempoOcioso = std::chrono::seconds(10);

    void Open();
    void Close();
    bool Connected() const { return FMysql != nullptr; }
    // The Connector/C handle while connected (null otherwise), for measuring against the bare library on the
    // very same connection.
    st_mysql* Handle() const { return FMysql; }

    // Runs `sql`, whose parameters are written ":name" and take `parametros` by position (a missing value
    // is NULL). Fails with EDatabaseError carrying the driver's message.
    TResultado Executar(const std::string& sql, const std::vector<TVariant>& parametros);

private:
    struct TComando;
    TComando& Preparar(const std::string& sql);
    void Descartar(const std::string& sql, unsigned codigoErro);
    void LiberarComandos();
    void GarantirConexao();
    void MarcarPerdida();

    st_mysql* FMysql = nullptr;
    bool FPerdida = false; // dropped by the server, not closed by the program: the next statement reopens
    std::chrono::steady_clock::time_point FUltimoUso;
    std::unordered_map<std::string, std::unique_ptr<TComando>> FComandos;
};
