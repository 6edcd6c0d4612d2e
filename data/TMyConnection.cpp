#include "data/TMyConnection.h"

#include "data/ParametrosSql.h"
#include "util/Excecoes.h"

#include <cstring>
#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

namespace {
// Bounds that keep a dead or stalled server from freezing the program.
constexpr unsigned TempoConexaoS = 10;
constexpr unsigned TempoLeituraEscritaS = 60;
// Prepared statements kept per connection; the program runs a few dozen distinct texts at most.
constexpr std::size_t MaxComandos = 128;
constexpr unsigned PrimeiroErroDoCliente = 2000; // CR_* codes: the connection itself failed

// The server closed the session: every later statement would fail the same way until it is opened again.
bool ConexaoPerdida(unsigned codigo)
{
    return codigo == CR_SERVER_GONE_ERROR || codigo == CR_SERVER_LOST || codigo == CR_SERVER_LOST_EXTENDED
        || codigo == ER_CONNECTION_KILLED || codigo == ER_SERVER_SHUTDOWN;
}

[[noreturn]] void FalhaConexao(MYSQL* m)
{
    throw EDatabaseError(mysql_error(m), mysql_errno(m));
}
[[noreturn]] void FalhaComando(MYSQL_STMT* s)
{
    throw EDatabaseError(mysql_stmt_error(s), mysql_stmt_errno(s));
}

bool EhInteiro(enum_field_types t)
{
    return t == MYSQL_TYPE_TINY || t == MYSQL_TYPE_SHORT || t == MYSQL_TYPE_LONG || t == MYSQL_TYPE_INT24
        || t == MYSQL_TYPE_LONGLONG || t == MYSQL_TYPE_YEAR;
}
bool EhReal(enum_field_types t)
{
    return t == MYSQL_TYPE_FLOAT || t == MYSQL_TYPE_DOUBLE || t == MYSQL_TYPE_DECIMAL || t == MYSQL_TYPE_NEWDECIMAL;
}
bool EhData(enum_field_types t)
{
    return t == MYSQL_TYPE_DATE || t == MYSQL_TYPE_DATETIME || t == MYSQL_TYPE_TIMESTAMP;
}
} // namespace

// A parameter's value as bound: the slot its type uses.
struct TValorParametro
{
    long long Inteiro = 0;
    double Real = 0;
    MYSQL_TIME Data {};
    std::string Texto;
};

// A result column as bound: its type, and the buffers Connector/C fills row by row.
struct TColunaLida
{
    enum_field_types Tipo;
    bool SemSinal = false;
    long long Inteiro = 0;
    double Real = 0;
    MYSQL_TIME Data {};
    std::vector<char> Texto;
    unsigned long Tamanho = 0;
    my_bool Nulo = 0;
    my_bool Erro = 0;
};

// A prepared statement with the binds of its parameters and of its result columns, kept from one execution to
// the next so that running it again allocates and binds nothing that is already in place.
struct TMyConnection::TComando
{
    MYSQL_STMT* Stmt = nullptr;
    std::vector<MYSQL_BIND> Parametros;
    std::vector<TValorParametro> Valores;
    std::vector<TColunaLida> Colunas; // the result binds point into these
    std::vector<MYSQL_BIND> Resultado;
    std::vector<std::string> Nomes;
    ~TComando()
    {
        if (Stmt)
            mysql_stmt_close(Stmt);
    }
};

TMyConnection::TMyConnection() = default;

TMyConnection::~TMyConnection()
{
    Close();
}

void TMyConnection::Open()
{
    if (FMysql)
        return;
    MYSQL* m = mysql_init(nullptr);
    if (!m)
        throw EDatabaseError("Memória insuficiente para abrir a conexão com o banco de dados");
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &TempoConexaoS);
    mysql_options(m, MYSQL_OPT_READ_TIMEOUT, &TempoLeituraEscritaS);
    mysql_options(m, MYSQL_OPT_WRITE_TIMEOUT, &TempoLeituraEscritaS);
    if (!mysql_real_connect(m, Server.c_str(), Username.c_str(), Password.c_str(),
            Database.empty() ? nullptr : Database.c_str(), static_cast<unsigned>(Port), nullptr, 0)) {
        const EDatabaseError erro(mysql_error(m), mysql_errno(m));
        mysql_close(m);
        throw erro;
    }
    FMysql = m;
    FPerdida = false;
    FUltimoUso = std::chrono::steady_clock::now();
    if (AfterConnect) {
        try {
            AfterConnect();
        } catch (...) {
            Close();
            throw;
        }
    }
}

void TMyConnection::Close()
{
    FPerdida = false;
    LiberarComandos();
    if (FMysql) {
        mysql_close(FMysql);
        FMysql = nullptr;
    }
}

void TMyConnection::LiberarComandos()
{
    FComandos.clear();
}

void TMyConnection::MarcarPerdida()
{
    Close();
    FPerdida = true;
}

void TMyConnection::GarantirConexao()
{
    const auto agora = std::chrono::steady_clock::now();
    // Used a moment ago: no round trip of its own. A loss meanwhile shows up as the statement's error.
    if (FMysql && agora - FUltimoUso <= TempoOcioso) {
        FUltimoUso = agora;
        return;
    }
    if (FMysql && mysql_ping(FMysql) != 0)
        MarcarPerdida();
    if (!FMysql) {
        if (!FPerdida)
            throw EDatabaseError("Sem conexão com o banco de dados local.");
        try {
            Open(); // the same settings
        } catch (...) {
            FPerdida = true; // still lost: the next statement tries again
            throw;
        }
    }
    FUltimoUso = std::chrono::steady_clock::now();
}

void TMyConnection::Descartar(const std::string& sql, unsigned codigoErro)
{
    // A dropped connection is closed at once rather than left on a dead socket, and opened again by the next
    // statement. Another failure of the connection invalidates every prepared statement; otherwise only the
    // one that failed goes.
    if (ConexaoPerdida(codigoErro))
        MarcarPerdida();
    else if (codigoErro >= PrimeiroErroDoCliente)
        LiberarComandos();
    else
        FComandos.erase(sql);
}

TMyConnection::TComando& TMyConnection::Preparar(const std::string& sql)
{
    if (auto it = FComandos.find(sql); it != FComandos.end())
        return *it->second;
    if (FComandos.size() >= MaxComandos)
        LiberarComandos();
    const TSqlPosicional posicional = ConverterParametros(sql);
    auto comando = std::make_unique<TComando>();
    comando->Stmt = mysql_stmt_init(FMysql);
    if (!comando->Stmt)
        FalhaConexao(FMysql);
    if (mysql_stmt_prepare(comando->Stmt, posicional.Texto.data(), posicional.Texto.size()) != 0)
        FalhaComando(comando->Stmt);
    const unsigned parametros = mysql_stmt_param_count(comando->Stmt);
    comando->Parametros.resize(parametros);
    comando->Valores.resize(parametros);
    // Each text column's widest value in the stored rows, which sizes its buffer.
    my_bool atualizarMax = 1;
    mysql_stmt_attr_set(comando->Stmt, STMT_ATTR_UPDATE_MAX_LENGTH, &atualizarMax);
    return *FComandos.emplace(sql, std::move(comando)).first->second;
}

namespace {
// Binds the values as the statement's parameters, by position; a missing value is NULL.
void LigarParametros(MYSQL_STMT* stmt, std::vector<MYSQL_BIND>& binds, std::vector<TValorParametro>& slots,
    const std::vector<TVariant>& valores)
{
    static const TVariant Nulo;
    for (std::size_t i = 0; i < binds.size(); ++i) {
        MYSQL_BIND& b = binds[i];
        TValorParametro& slot = slots[i];
        const TVariant& v = i < valores.size() ? valores[i] : Nulo;
        b = MYSQL_BIND {};
        if (v.IsNull()) {
            b.buffer_type = MYSQL_TYPE_NULL;
        } else if (v.IsInteger()) {
            slot.Inteiro = v.AsInteger();
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &slot.Inteiro;
        } else if (v.IsFloat()) {
            slot.Real = v.AsFloat();
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &slot.Real;
        } else if (v.IsDateTime()) {
            const TDateTime d = v.AsDateTime();
            MYSQL_TIME& t = slot.Data;
            t = MYSQL_TIME {};
            t.year = d.Ano, t.month = d.Mes, t.day = d.Dia, t.hour = d.Hora, t.minute = d.Minuto;
            t.second = d.Segundo, t.second_part = static_cast<unsigned long>(d.Milissegundo) * 1000;
            t.time_type = MYSQL_TIMESTAMP_DATETIME;
            b.buffer_type = MYSQL_TYPE_DATETIME;
            b.buffer = &t;
        } else {
            slot.Texto = v.AsString();
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = slot.Texto.data();
            b.buffer_length = slot.Texto.size();
        }
    }
    if (!binds.empty() && mysql_stmt_bind_param(stmt, binds.data()) != 0)
        FalhaComando(stmt);
}

// The names of the result's columns as this execution returned them. The statement keeps the names of its
// prepare: when its tables change, the server prepares it again by itself, and columns that traded places come
// back under each other's names there. The connection holds the metadata the execution itself sent.
std::vector<std::string> NomesDaExecucao(const MYSQL* mysql, MYSQL_STMT* stmt, unsigned n)
{
    const MYSQL_FIELD* campos
        = mysql->fields && mysql->field_count == n ? mysql->fields : mariadb_stmt_fetch_fields(stmt);
    std::vector<std::string> nomes;
    nomes.reserve(n);
    for (unsigned i = 0; i < n; ++i)
        nomes.emplace_back(campos[i].name ? campos[i].name : "");
    return nomes;
}

// Whether the columns as bound still fit the stored result: the same columns (names and types) in the same order,
// and a text buffer wide enough for every value. A statement whose tables changed since it was prepared may
// return other columns, or the same ones in another order.
bool LigacaoServe(const std::vector<TColunaLida>& colunas, const std::vector<std::string>& nomesLigados,
    const std::vector<std::string>& nomes, const MYSQL_FIELD* campos, unsigned n)
{
    if (colunas.size() != n || nomesLigados != nomes)
        return false;
    for (unsigned i = 0; i < n; ++i) {
        const TColunaLida& c = colunas[i];
        if (c.Tipo != campos[i].type || c.SemSinal != ((campos[i].flags & UNSIGNED_FLAG) != 0))
            return false;
        if (!EhInteiro(c.Tipo) && !EhReal(c.Tipo) && !EhData(c.Tipo) && c.Texto.size() <= campos[i].max_length)
            return false;
    }
    return true;
}

// Binds the result columns afresh for the stored result's fields.
void LigarResultado(MYSQL_STMT* stmt, const MYSQL_FIELD* campos, unsigned n, std::vector<TColunaLida>& colunas,
    std::vector<MYSQL_BIND>& binds)
{
    colunas.assign(n, TColunaLida {});
    binds.assign(n, MYSQL_BIND {});
    for (unsigned i = 0; i < n; ++i) {
        TColunaLida& c = colunas[i];
        MYSQL_BIND& b = binds[i];
        c.Tipo = campos[i].type;
        c.SemSinal = (campos[i].flags & UNSIGNED_FLAG) != 0;
        if (EhInteiro(c.Tipo)) {
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &c.Inteiro;
            b.is_unsigned = c.SemSinal;
        } else if (EhReal(c.Tipo)) {
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &c.Real;
        } else if (EhData(c.Tipo)) {
            b.buffer_type = MYSQL_TYPE_DATETIME;
            b.buffer = &c.Data;
        } else {
            c.Texto.resize(campos[i].max_length + 1);
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = c.Texto.data();
            b.buffer_length = c.Texto.size();
        }
        b.length = &c.Tamanho;
        b.is_null = &c.Nulo;
        b.error = &c.Erro;
    }
    if (n > 0 && mysql_stmt_bind_result(stmt, binds.data()) != 0)
        FalhaComando(stmt);
}

TVariant ValorDa(const TColunaLida& c)
{
    if (c.Nulo)
        return {};
    if (EhInteiro(c.Tipo))
        return TVariant(static_cast<std::int64_t>(c.Inteiro));
    if (EhReal(c.Tipo))
        return TVariant(c.Real);
    if (EhData(c.Tipo)) {
        TDateTime d;
        d.Ano = static_cast<int>(c.Data.year), d.Mes = static_cast<int>(c.Data.month);
        d.Dia = static_cast<int>(c.Data.day), d.Hora = static_cast<int>(c.Data.hour);
        d.Minuto = static_cast<int>(c.Data.minute), d.Segundo = static_cast<int>(c.Data.second);
        d.Milissegundo = static_cast<int>(c.Data.second_part / 1000);
        return TVariant(d);
    }
    return TVariant(std::string(c.Texto.data(), c.Tamanho));
}
} // namespace

TResultado TMyConnection::Executar(const std::string& sql, const std::vector<TVariant>& parametros)
{
    GarantirConexao();
    TResultado r;
    try {
        TComando* comando = &Preparar(sql);
        LigarParametros(comando->Stmt, comando->Parametros, comando->Valores, parametros);
        if (mysql_stmt_execute(comando->Stmt) != 0) {
            if (mysql_stmt_errno(comando->Stmt) != CR_NEW_STMT_METADATA)
                FalhaComando(comando->Stmt);
            // Its tables changed the number of its columns since it was prepared: prepared again, it runs once
            // more. Only a statement with a result gets here, and reading it twice changes nothing.
            FComandos.erase(sql);
            comando = &Preparar(sql);
            LigarParametros(comando->Stmt, comando->Parametros, comando->Valores, parametros);
            if (mysql_stmt_execute(comando->Stmt) != 0)
                FalhaComando(comando->Stmt);
        }
        MYSQL_STMT* stmt = comando->Stmt;
        const unsigned n = mysql_stmt_field_count(stmt);
        if (n == 0) {
            r.LinhasAfetadas = mysql_stmt_affected_rows(stmt);
            return r;
        }
        std::vector<std::string> nomes = NomesDaExecucao(FMysql, stmt, n);
        if (mysql_stmt_store_result(stmt) != 0)
            FalhaComando(stmt);
        // The statement's own fields, with the widest values of the stored rows.
        const MYSQL_FIELD* campos = mariadb_stmt_fetch_fields(stmt);
        if (!LigacaoServe(comando->Colunas, comando->Nomes, nomes, campos, n)) {
            LigarResultado(stmt, campos, n, comando->Colunas, comando->Resultado);
            comando->Nomes = std::move(nomes);
        }
        r.Colunas = comando->Nomes;
        r.Linhas.reserve(mysql_stmt_num_rows(stmt));
        for (;;) {
            const int status = mysql_stmt_fetch(stmt);
            if (status == MYSQL_NO_DATA)
                break;
            if (status == 1)
                FalhaComando(stmt);
            std::vector<TVariant>& linha = r.Linhas.emplace_back();
            linha.reserve(n);
            for (const TColunaLida& c : comando->Colunas)
                linha.push_back(ValorDa(c));
        }
        mysql_stmt_free_result(stmt);
    } catch (const EDatabaseError& e) {
        // Never run again here: it may have run on the server before the connection went.
        Descartar(sql, e.Codigo());
        throw;
    }
    return r;
}
