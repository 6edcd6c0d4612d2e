#include "diario/BancoDiario.h"

#include <sqlite3.h>

bool ESqlite::Danificado() const
{
    // Extended codes carry the primary code in the low byte: SQLITE_CORRUPT_INDEX (779) & 0xff is
    // 11, SQLITE_CORRUPT, so every variant of corruption counts as damage.
    return (FCodigo & 0xff) == SQLITE_CORRUPT || (FCodigo & 0xff) == SQLITE_NOTADB;
}

std::string MotivoSqlite(int codigo, const char* detalhe)
{
    std::string motivo;
    switch (codigo & 0xff) {
    case SQLITE_CANTOPEN:
        motivo = "o arquivo não pôde ser aberto ou criado (pasta sem permissão de gravação?)";
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        motivo = "o arquivo ou a sua pasta não permite gravação";
        break;
    case SQLITE_FULL:
        motivo = "o disco está cheio";
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        // The wait is printed in whole seconds, so 10000 ms gives 10.
        motivo = "o arquivo está em uso por outro programa há mais de " + std::to_string(EsperaBloqueioSqliteMs / 1000)
            + " segundos";
        break;
    case SQLITE_IOERR:
        motivo = "erro de leitura ou gravação no disco";
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        motivo = "o arquivo está danificado";
        break;
    default:
        motivo = "erro do banco de dados local";
        break;
    }
    // With no detail, the generic text of the code itself follows the reason.
    return motivo + " (" + (detalhe ? detalhe : sqlite3_errstr(codigo)) + ")";
}

void FalharSqlite(sqlite3* banco, int codigo)
{
    // With no handle, only the code's generic text is available.
    throw ESqlite(MotivoSqlite(codigo, banco ? sqlite3_errmsg(banco) : nullptr), codigo);
}

void ExecutarSql(sqlite3* banco, const char* sql)
{
    char* erro = nullptr;
    const int r = sqlite3_exec(banco, sql, nullptr, nullptr, &erro);
    if (r != SQLITE_OK) {
        // The message is copied before sqlite3_free releases it. The reason is judged on the
        // primary code returned, but the code thrown is the connection's extended one.
        const std::string detalhe = erro ? erro : sqlite3_errstr(r);
        sqlite3_free(erro);
        throw ESqlite(MotivoSqlite(r, detalhe.c_str()), sqlite3_extended_errcode(banco));
    }
}

// ---------------------------------------------------------------- connection

TConexaoDiario::TConexaoDiario(const std::string& caminho, bool criar, bool wal)
{
    // The path is UTF-8 on every platform.
    const int r
        = sqlite3_open_v2(caminho.c_str(), &FBanco, SQLITE_OPEN_READWRITE | (criar ? SQLITE_OPEN_CREATE : 0), nullptr);
    if (r != SQLITE_OK) {
        // sqlite3_open_v2 may hand back a handle even on failure, so its message is read before
        // the handle is closed; closing a null handle does nothing.
        const std::string motivo = MotivoSqlite(r, FBanco ? sqlite3_errmsg(FBanco) : nullptr);
        sqlite3_close(FBanco);
        throw ESqlite(motivo, r);
    }
    // From here on, failures report extended codes, and their low byte still selects the reason.
    sqlite3_extended_result_codes(FBanco, 1);
    // Every statement on this connection retries a locked file for up to EsperaBloqueioSqliteMs
    // before failing with SQLITE_BUSY.
    sqlite3_busy_timeout(FBanco, EsperaBloqueioSqliteMs);
    try {
        ExecutarSql(FBanco, wal ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = DELETE");
        ExecutarSql(FBanco, "PRAGMA synchronous = FULL");
    } catch (...) {
        sqlite3_close(FBanco);
        throw;
    }
}

TConexaoDiario::~TConexaoDiario()
{
    sqlite3_close(FBanco);
}

// ---------------------------------------------------------------- statement

TComando::TComando(sqlite3* banco, const char* sql)
    : FBanco(banco)
{
    // Only the first statement in sql is prepared, and any text after it is ignored.
    const int r = sqlite3_prepare_v2(banco, sql, -1, &FComando, nullptr);
    if (r != SQLITE_OK)
        FalharSqlite(banco, r);
}

TComando::~TComando()
{
    sqlite3_finalize(FComando);
}

TComando& TComando::Texto(int i, const std::string& valor)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so valor need not outlive the step. The
    // explicit length keeps embedded zero bytes.
    Verificar(sqlite3_bind_text(FComando, i, valor.data(), static_cast<int>(valor.size()), SQLITE_TRANSIENT));
    return *this;
}

TComando& TComando::Inteiro(int i, long long valor)
{
    Verificar(sqlite3_bind_int64(FComando, i, valor));
    return *this;
}

TComando& TComando::Nulo(int i)
{
    Verificar(sqlite3_bind_null(FComando, i));
    return *this;
}

TComando& TComando::Real(int i, double valor)
{
    Verificar(sqlite3_bind_double(FComando, i, valor));
    return *this;
}

bool TComando::Passo()
{
    const int r = sqlite3_step(FComando);
    if (r == SQLITE_ROW)
        return true;
    if (r == SQLITE_DONE)
        return false;
    // Any other code throws. FalharSqlite is noreturn, so no value is needed after it.
    FalharSqlite(FBanco, r);
}

void TComando::Reiniciar()
{
    // The reset rewinds the statement for another round and clear_bindings sets every parameter
    // back to NULL, so a parameter left unbound next time cannot reuse the old value; the reset's
    // result is ignored.
    sqlite3_reset(FComando);
    sqlite3_clear_bindings(FComando);
}

std::string TComando::Texto(int coluna) const
{
    const auto* texto = reinterpret_cast<const char*>(sqlite3_column_text(FComando, coluna));
    // A NULL column yields a null pointer and so "". The byte count is read after the text call
    // and keeps embedded zeros.
    return texto ? std::string(texto, static_cast<std::size_t>(sqlite3_column_bytes(FComando, coluna))) : std::string();
}

long long TComando::Inteiro(int coluna) const
{
    return sqlite3_column_int64(FComando, coluna);
}

bool TComando::Nulo(int coluna) const
{
    return sqlite3_column_type(FComando, coluna) == SQLITE_NULL;
}

double TComando::Real(int coluna) const
{
    return sqlite3_column_double(FComando, coluna);
}

void TComando::Verificar(int r)
{
    if (r != SQLITE_OK)
        FalharSqlite(FBanco, r);
}

// ---------------------------------------------------------------- transaction

TTransacao::TTransacao(sqlite3* banco)
    : FBanco(banco)
{
    // Throws if the write lock is not had within the busy timeout, and then no destructor runs, so
    // no rollback is attempted.
    ExecutarSql(banco, "BEGIN IMMEDIATE");
}

TTransacao::~TTransacao()
{
    // Rollback errors are ignored because a destructor must not throw.
    if (FAberta)
        sqlite3_exec(FBanco, "ROLLBACK", nullptr, nullptr, nullptr);
}

void TTransacao::Confirmar()
{
    ExecutarSql(FBanco, "COMMIT");
    // Cleared only after COMMIT succeeds; if COMMIT throws, the destructor still rolls back.
    FAberta = false;
}
