#pragma once

#include "util/Excecoes.h"

#include <optional>
#include <string>
#include <type_traits>

struct sqlite3;
struct sqlite3_stmt;

// The journal could not be read or written; the message says why, for the operator.
class EDiarioError : public Exception
{
public:
    using Exception::Exception;
};

// A failure of SQLite, with its code, so that a damaged file can be told from the other failures.
class ESqlite : public EDiarioError
{
public:
    ESqlite(const std::string& mensagem, int codigo)
        : EDiarioError(mensagem)
        , FCodigo(codigo)
    {
    }
    bool Danificado() const;

private:
    int FCodigo;
};

// The operator's reason for an SQLite result code, SQLite's own text (`detalhe`, or the code's) after it.
std::string MotivoSqlite(int codigo, const char* detalhe = nullptr);
[[noreturn]] void FalharSqlite(sqlite3* banco, int codigo);
void ExecutarSql(sqlite3* banco, const char* sql);

// How long a statement waits for a lock another program holds on the file before it gives up.
inline constexpr int EsperaBloqueioSqliteMs = 10000;

// One connection, open for one operation of the journal and closed after it: nothing of the journal stays open
// between operations, so that no lock can be lost meanwhile and every operation sees the file now at the path.
class TConexaoDiario
{
public:
    // Full syncs; WAL, or with `wal` false a rollback journal. Fails with ESqlite. When the last connection to the
    // file closes, the log of recent writes is folded into the file and removed (two more syncs of the disk): a
    // journal at rest is one file, and the next connection need not rebuild the log's index by reading it whole.
    TConexaoDiario(const std::string& caminho, bool criar, bool wal);
    ~TConexaoDiario();
    TConexaoDiario(const TConexaoDiario&) = delete;
    TConexaoDiario& operator=(const TConexaoDiario&) = delete;

    sqlite3* Banco() const { return FBanco; }

private:
    sqlite3* FBanco = nullptr;
};

// One prepared statement; values bound by position from 1, columns read from 0.
class TComando
{
public:
    TComando(sqlite3* banco, const char* sql);
    TComando(sqlite3* banco, const std::string& sql)
        : TComando(banco, sql.c_str())
    {
    }
    ~TComando();
    TComando(const TComando&) = delete;
    TComando& operator=(const TComando&) = delete;

    TComando& Texto(int i, const std::string& valor);
    TComando& Inteiro(int i, long long valor);
    TComando& Nulo(int i);
    TComando& Real(int i, double valor);
    template <class T> TComando& Opcional(int i, const std::optional<T>& valor)
    {
        if (!valor)
            return Nulo(i);
        if constexpr (std::is_integral_v<T>)
            return Inteiro(i, *valor);
        else
            return Real(i, *valor);
    }
    // True with a row to read, false when done.
    bool Passo();
    void Reiniciar();
    std::string Texto(int coluna) const;
    long long Inteiro(int coluna) const;
    bool Nulo(int coluna) const;
    double Real(int coluna) const;

private:
    void Verificar(int r);
    sqlite3* FBanco;
    sqlite3_stmt* FComando = nullptr;
};

// One write transaction: IMMEDIATE takes the write lock at once, so that two programs never both read and then
// fail to upgrade; rolled back unless confirmed.
class TTransacao
{
public:
    explicit TTransacao(sqlite3* banco);
    ~TTransacao();
    TTransacao(const TTransacao&) = delete;
    TTransacao& operator=(const TTransacao&) = delete;
    void Confirmar();

private:
    sqlite3* FBanco;
    bool FAberta = true;
};
