#include "diario/TDiarioCancelamentos.h"

#include "data/PastaExecutavel.h"
#include "diario/MomentoDiario.h"
#include "util/Arquivo.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <random>
#include <sqlite3.h>
#include <type_traits>
#include <utility>

namespace {

// A failure of SQLite, with its code, so that a damaged file can be told from the other failures.
class ESqlite : public EDiarioError
{
public:
    ESqlite(const std::string& mensagem, int codigo)
        : EDiarioError(mensagem)
        , FCodigo(codigo)
    {
    }
    bool Danificado() const { return (FCodigo & 0xff) == SQLITE_CORRUPT || (FCodigo & 0xff) == SQLITE_NOTADB; }

private:
    int FCodigo;
};

// The operator's reason for an SQLite result code, SQLite's own text after it.
std::string Motivo(int codigo, const char* detalhe)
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
        motivo = "o arquivo está em uso por outro programa há mais de "
            + std::to_string(TDiarioCancelamentos::EsperaBloqueioMs / 1000) + " segundos";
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
    return motivo + " (" + (detalhe ? detalhe : sqlite3_errstr(codigo)) + ")";
}

[[noreturn]] void Falhar(sqlite3* banco, int codigo)
{
    throw ESqlite(Motivo(codigo, banco ? sqlite3_errmsg(banco) : nullptr), codigo);
}

void Executar(sqlite3* banco, const char* sql)
{
    char* erro = nullptr;
    const int r = sqlite3_exec(banco, sql, nullptr, nullptr, &erro);
    if (r != SQLITE_OK) {
        const std::string detalhe = erro ? erro : sqlite3_errstr(r);
        sqlite3_free(erro);
        throw ESqlite(Motivo(r, detalhe.c_str()), sqlite3_extended_errcode(banco));
    }
}

// One prepared statement; values bound by position from 1, columns read from 0.
class TComando
{
public:
    TComando(sqlite3* banco, const char* sql)
        : FBanco(banco)
    {
        const int r = sqlite3_prepare_v2(banco, sql, -1, &FComando, nullptr);
        if (r != SQLITE_OK)
            Falhar(banco, r);
    }
    ~TComando() { sqlite3_finalize(FComando); }
    TComando(const TComando&) = delete;
    TComando& operator=(const TComando&) = delete;

    TComando& Texto(int i, const std::string& valor)
    {
        Verificar(sqlite3_bind_text(FComando, i, valor.data(), static_cast<int>(valor.size()), SQLITE_TRANSIENT));
        return *this;
    }
    TComando& Inteiro(int i, long long valor)
    {
        Verificar(sqlite3_bind_int64(FComando, i, valor));
        return *this;
    }
    template <class T> TComando& Opcional(int i, const std::optional<T>& valor)
    {
        if (!valor)
            Verificar(sqlite3_bind_null(FComando, i));
        else if constexpr (std::is_integral_v<T>)
            Verificar(sqlite3_bind_int64(FComando, i, *valor));
        else
            Verificar(sqlite3_bind_double(FComando, i, *valor));
        return *this;
    }
    // True with a row to read, false when done.
    bool Passo()
    {
        const int r = sqlite3_step(FComando);
        if (r == SQLITE_ROW)
            return true;
        if (r == SQLITE_DONE)
            return false;
        Falhar(FBanco, r);
    }
    void Reiniciar()
    {
        sqlite3_reset(FComando);
        sqlite3_clear_bindings(FComando);
    }
    std::string Texto(int coluna) const
    {
        const auto* texto = reinterpret_cast<const char*>(sqlite3_column_text(FComando, coluna));
        return texto ? std::string(texto, static_cast<std::size_t>(sqlite3_column_bytes(FComando, coluna)))
                     : std::string();
    }
    long long Inteiro(int coluna) const { return sqlite3_column_int64(FComando, coluna); }
    bool Nulo(int coluna) const { return sqlite3_column_type(FComando, coluna) == SQLITE_NULL; }
    double Real(int coluna) const { return sqlite3_column_double(FComando, coluna); }

private:
    void Verificar(int r)
    {
        if (r != SQLITE_OK)
            Falhar(FBanco, r);
    }
    sqlite3* FBanco;
    sqlite3_stmt* FComando = nullptr;
};

// One write transaction: IMMEDIATE takes the write lock at once, so that two programs never both read and
// then fail to upgrade; rolled back unless confirmed.
class TTransacao
{
public:
    explicit TTransacao(sqlite3* banco)
        : FBanco(banco)
    {
        Executar(banco, "BEGIN IMMEDIATE");
    }
    ~TTransacao()
    {
        if (FAberta)
            sqlite3_exec(FBanco, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Confirmar()
    {
        Executar(FBanco, "COMMIT");
        FAberta = false;
    }

private:
    sqlite3* FBanco;
    bool FAberta = true;
};

// The schema's steps: element n brings a file of version n to version n + 1.
const char* const PassosEsquema[] = {
    "CREATE TABLE envio ("
    " id INTEGER PRIMARY KEY,"
    " momento TEXT NOT NULL,"
    " filial_id INTEGER NOT NULL, filial_cnpj TEXT NOT NULL,"
    " ambiente TEXT NOT NULL, url TEXT NOT NULL,"
    " usuario_id INTEGER NOT NULL, usuario_nome TEXT NOT NULL, usuario_cpf TEXT NOT NULL,"
    " autorizacao TEXT NOT NULL,"
    " situacao TEXT NOT NULL,"
    " codigo TEXT NOT NULL DEFAULT '', mensagem TEXT NOT NULL DEFAULT '', nu_estorno TEXT NOT NULL DEFAULT '',"
    " sessao TEXT NOT NULL);"
    "CREATE INDEX envio_autorizacao ON envio (autorizacao);"
    "CREATE INDEX envio_momento ON envio (momento);"
    "CREATE INDEX envio_pendente ON envio (sessao) WHERE situacao = 'enviado';"
    "CREATE TABLE produto ("
    " envio_id INTEGER NOT NULL REFERENCES envio (id),"
    " ordem INTEGER NOT NULL,"
    " barras TEXT NOT NULL,"
    " quantidade INTEGER,"
    " qt_estornada REAL,"
    " observacao TEXT NOT NULL DEFAULT '',"
    " PRIMARY KEY (envio_id, ordem)) WITHOUT ROWID;"
    "CREATE TABLE ocorrencia (id INTEGER PRIMARY KEY, momento TEXT NOT NULL, texto TEXT NOT NULL);",
};
static_assert(std::size(PassosEsquema) == TDiarioCancelamentos::VersaoEsquema);

std::string NovaSessao()
{
    std::random_device aleatorio;
    std::mt19937_64 gerador((static_cast<unsigned long long>(aleatorio()) << 32) ^ aleatorio()
        ^ static_cast<unsigned long long>(std::time(nullptr)));
    char texto[17];
    std::snprintf(texto, sizeof texto, "%016llx", static_cast<unsigned long long>(gerador()));
    return texto;
}

const char* const ColunasEnvio = "id, momento, filial_id, filial_cnpj, ambiente, url, usuario_id, usuario_nome,"
                                 " usuario_cpf, autorizacao, situacao, codigo, mensagem, nu_estorno";

// A situation this program does not know (written by a newer one) reads as unknown.
TSituacaoDiario Situacao(const TComando& c, int coluna)
{
    return SituacaoDoCodigo(c.Texto(coluna)).value_or(TSituacaoDiario::Desconhecido);
}

TEnvioDiario LerEnvio(const TComando& c)
{
    TEnvioDiario e;
    e.Id = c.Inteiro(0);
    e.Momento = c.Texto(1);
    e.FilialId = static_cast<int>(c.Inteiro(2));
    e.FilialCnpj = c.Texto(3);
    e.Ambiente = c.Texto(4);
    e.Url = c.Texto(5);
    e.UsuarioId = static_cast<int>(c.Inteiro(6));
    e.UsuarioNome = c.Texto(7);
    e.UsuarioCpf = c.Texto(8);
    e.Autorizacao = c.Texto(9);
    e.Situacao = Situacao(c, 10);
    e.Codigo = c.Texto(11);
    e.Mensagem = c.Texto(12);
    e.NuEstorno = c.Texto(13);
    return e;
}

const char* const ColunasLinha = "id, momento, usuario_nome, autorizacao, situacao, codigo, mensagem";

TLinhaDiario LerLinha(const TComando& c)
{
    return {c.Inteiro(0), c.Texto(1), c.Texto(2), c.Texto(3), Situacao(c, 4), c.Texto(5), c.Texto(6)};
}

// The rows the filter selects, newest first, each read by `ler` from `colunas`. Only the filters given are in
// the statement, so that a long journal is searched through their indexes. Moments are
// "AAAA-MM-DDThh:mm:ss±hh:mm": a day's last moment sorts before the day followed by "T~".
template <class Ler> auto Selecionar(sqlite3* banco, const char* colunas, const TFiltroDiario& filtro, Ler ler)
{
    const std::pair<const std::string*, const char*> condicoes[] = {{&filtro.Desde, " AND momento >= ?"},
        {&filtro.Ate, " AND momento < ? || 'T~'"}, {&filtro.Autorizacao, " AND autorizacao = ?"}};
    std::string sql = std::string("SELECT ") + colunas + " FROM envio WHERE 1";
    for (const auto& [valor, condicao] : condicoes)
        if (!valor->empty())
            sql += condicao;
    TComando c(banco, (sql + " ORDER BY id DESC").c_str());
    int parametro = 0;
    for (const auto& [valor, condicao] : condicoes)
        if (!valor->empty())
            c.Texto(++parametro, *valor);
    std::vector<decltype(ler(c))> linhas;
    while (c.Passo())
        linhas.push_back(ler(c));
    return linhas;
}

TProdutoDiario LerProduto(const TComando& c, int primeira)
{
    TProdutoDiario p;
    p.Barras = c.Texto(primeira);
    if (!c.Nulo(primeira + 1))
        p.Quantidade = static_cast<int>(c.Inteiro(primeira + 1));
    if (!c.Nulo(primeira + 2))
        p.QtEstornada = c.Real(primeira + 2);
    p.Observacao = c.Texto(primeira + 3);
    return p;
}

} // namespace

TDiarioCancelamentos::TDiarioCancelamentos(std::string caminho)
    : FCaminho(std::move(caminho))
    , FSessao(NovaSessao())
{
}

TDiarioCancelamentos::~TDiarioCancelamentos()
{
    Fechar();
    if (FSessaoBanco) {
        sqlite3_close(FSessaoBanco);
        RemoverArquivo(CaminhoSessao(FSessao));
    }
}

std::string TDiarioCancelamentos::CaminhoPadrao()
{
    return PastaExecutavel() + "diario_cancelamentos.db";
}

std::string TDiarioCancelamentos::CaminhoSessao(const std::string& sessao) const
{
    return FCaminho + "-sessao-" + sessao;
}

bool TDiarioCancelamentos::Abrir(bool criar)
{
    if (FBanco)
        return true;
    if (!criar && !ArquivoExiste(FCaminho))
        return false;
    // The path is UTF-8 on every platform.
    const int r = sqlite3_open_v2(FCaminho.c_str(), &FBanco, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (r != SQLITE_OK) {
        const std::string motivo = Motivo(r, FBanco ? sqlite3_errmsg(FBanco) : nullptr);
        Fechar();
        throw ESqlite(motivo, r);
    }
    sqlite3_extended_result_codes(FBanco, 1);
    sqlite3_busy_timeout(FBanco, EsperaBloqueioMs);
    try {
        PrepararEsquema();
    } catch (...) {
        Fechar();
        throw;
    }
    return true;
}

void TDiarioCancelamentos::Fechar()
{
    if (FBanco)
        sqlite3_close(FBanco);
    FBanco = nullptr;
}

void TDiarioCancelamentos::PrepararEsquema()
{
    Executar(FBanco, "PRAGMA journal_mode = WAL");
    Executar(FBanco, "PRAGMA synchronous = FULL");
    const auto versao = [this] {
        TComando c(FBanco, "PRAGMA user_version");
        c.Passo();
        return static_cast<int>(c.Inteiro(0));
    };
    if (versao() == VersaoEsquema)
        return;
    TTransacao t(FBanco);
    // Another program may have brought it up to date meanwhile.
    const int atual = versao();
    if (atual > VersaoEsquema)
        throw EDiarioError("o arquivo foi gravado por uma versão mais nova do programa (esquema "
            + std::to_string(atual) + "; esta versão conhece até o " + std::to_string(VersaoEsquema) + ")");
    for (int passo = atual; passo < VersaoEsquema; ++passo)
        Executar(FBanco, PassosEsquema[passo]);
    Executar(FBanco, ("PRAGMA user_version = " + std::to_string(VersaoEsquema)).c_str());
    t.Confirmar();
}

void TDiarioCancelamentos::SepararDanificado()
{
    Fechar();
    const std::string momento = MomentoLocal(std::time(nullptr));
    // ".danificado-AAAA-MM-DDThh-mm-ss": the local time, with no character a file name cannot hold.
    std::string sufixo = ".danificado-" + momento.substr(0, 19);
    for (char& c : sufixo)
        if (c == ':')
            c = '-';
    std::string destino = FCaminho + sufixo;
    for (int n = 2; ArquivoExiste(destino); ++n)
        destino = FCaminho + sufixo + "_" + std::to_string(n);
    if (!RenomearArquivo(FCaminho, destino))
        throw EDiarioError("o arquivo está danificado e não pôde ser renomeado para \"" + destino + "\"");
    // Its log of recent writes goes with it; the shared-memory index is rebuilt from the file.
    RenomearArquivo(FCaminho + "-wal", destino + "-wal");
    RemoverArquivo(FCaminho + "-shm");
    const std::string texto = "O diário anterior estava danificado e foi guardado como \"" + destino
        + "\"; este diário começou em " + DataHoraBrasileira(momento) + ".";
    Abrir(true);
    TTransacao t(FBanco);
    TComando(FBanco, "INSERT INTO ocorrencia (momento, texto) VALUES (?, ?)").Texto(1, momento).Texto(2, texto).Passo();
    t.Confirmar();
    FAviso
        = "O diário de cancelamentos estava danificado: foi guardado como \"" + destino + "\" e um novo foi iniciado.";
}

template <class F> auto TDiarioCancelamentos::Operar(bool criar, F operacao) -> decltype(operacao())
{
    using R = decltype(operacao());
    try {
        if (!Abrir(criar))
            return R();
        return operacao();
    } catch (const ESqlite& e) {
        if (!e.Danificado())
            throw;
    }
    // Set aside, never deleted; the operation runs once more on a new journal.
    SepararDanificado();
    return operacao();
}

void TDiarioCancelamentos::AbrirSessao()
{
    if (FSessaoBanco)
        return;
    // An open exclusive transaction on a file of its own: the lock lives exactly as long as this program,
    // and the system drops it however the program ends.
    sqlite3* banco = nullptr;
    int r
        = sqlite3_open_v2(CaminhoSessao(FSessao).c_str(), &banco, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (r == SQLITE_OK)
        r = sqlite3_exec(banco, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if (r != SQLITE_OK) {
        const std::string motivo = Motivo(r, banco ? sqlite3_errmsg(banco) : nullptr);
        sqlite3_close(banco);
        throw ESqlite(motivo, r);
    }
    FSessaoBanco = banco;
}

bool TDiarioCancelamentos::SessaoViva(const std::string& sessao) const
{
    sqlite3* banco = nullptr;
    if (sqlite3_open_v2(CaminhoSessao(sessao).c_str(), &banco, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(banco);
        return false;
    }
    const bool viva = sqlite3_exec(banco, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_BUSY;
    sqlite3_close(banco);
    return viva;
}

long long TDiarioCancelamentos::RegistrarEnvio(const TEnvioDiario& envio)
{
    return Operar(true, [&] {
        AbrirSessao();
        TTransacao t(FBanco);
        TComando c(FBanco,
            "INSERT INTO envio (momento, filial_id, filial_cnpj, ambiente, url, usuario_id, usuario_nome,"
            " usuario_cpf, autorizacao, situacao, sessao) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'enviado', ?)");
        c.Texto(1, envio.Momento).Inteiro(2, envio.FilialId).Texto(3, envio.FilialCnpj).Texto(4, envio.Ambiente);
        c.Texto(5, envio.Url).Inteiro(6, envio.UsuarioId).Texto(7, envio.UsuarioNome).Texto(8, envio.UsuarioCpf);
        c.Texto(9, envio.Autorizacao).Texto(10, FSessao).Passo();
        const long long id = sqlite3_last_insert_rowid(FBanco);
        TComando p(FBanco, "INSERT INTO produto (envio_id, ordem, barras, quantidade) VALUES (?, ?, ?, ?)");
        int ordem = 0;
        for (const TProdutoDiario& produto : envio.Produtos) {
            p.Inteiro(1, id).Inteiro(2, ++ordem).Texto(3, produto.Barras).Opcional(4, produto.Quantidade).Passo();
            p.Reiniciar();
        }
        t.Confirmar();
        return id;
    });
}

void TDiarioCancelamentos::RegistrarDesfecho(long long id, const TDesfechoDiario& desfecho)
{
    Operar(true, [&] {
        TTransacao t(FBanco);
        TComando c(FBanco, "UPDATE envio SET situacao = ?, codigo = ?, mensagem = ?, nu_estorno = ? WHERE id = ?");
        c.Texto(1, CodigoSituacao(desfecho.Situacao)).Texto(2, desfecho.Codigo).Texto(3, desfecho.Mensagem);
        c.Texto(4, desfecho.NuEstorno).Inteiro(5, id).Passo();
        if (sqlite3_changes(FBanco) == 0)
            throw EDiarioError(
                "o registro do envio não está mais no arquivo (o diário foi substituído durante a chamada)");
        // Each answer goes to the product sent with its bar code; one the request did not carry is added.
        TComando atualizar(FBanco,
            "UPDATE produto SET qt_estornada = ?, observacao = ? WHERE envio_id = ? AND ordem ="
            " (SELECT min(ordem) FROM produto WHERE envio_id = ? AND barras = ?"
            " AND qt_estornada IS NULL AND observacao = '')");
        TComando incluir(FBanco,
            "INSERT INTO produto (envio_id, ordem, barras, qt_estornada, observacao)"
            " SELECT ?, coalesce(max(ordem), 0) + 1, ?, ?, ? FROM produto WHERE envio_id = ?");
        for (const TProdutoDiario& r : desfecho.Respostas) {
            atualizar.Opcional(1, r.QtEstornada).Texto(2, r.Observacao).Inteiro(3, id).Inteiro(4, id);
            atualizar.Texto(5, r.Barras).Passo();
            atualizar.Reiniciar();
            if (sqlite3_changes(FBanco) == 0) {
                incluir.Inteiro(1, id).Texto(2, r.Barras).Opcional(3, r.QtEstornada).Texto(4, r.Observacao);
                incluir.Inteiro(5, id).Passo();
                incluir.Reiniciar();
            }
        }
        t.Confirmar();
    });
}

std::vector<TEnvioDiario> TDiarioCancelamentos::MarcarEnviosInterrompidos()
{
    return Operar(false, [&] {
        std::vector<std::string> sessoes;
        {
            TComando c(FBanco, "SELECT DISTINCT sessao FROM envio WHERE situacao = 'enviado' AND sessao <> ?");
            c.Texto(1, FSessao);
            while (c.Passo())
                if (!SessaoViva(c.Texto(0)))
                    sessoes.push_back(c.Texto(0));
        }
        std::vector<TEnvioDiario> marcados;
        if (sessoes.empty())
            return marcados;
        TTransacao t(FBanco);
        TComando c(FBanco,
            (std::string("UPDATE envio SET situacao = 'desconhecido' WHERE situacao = 'enviado'"
                         " AND sessao = ? RETURNING ")
                + ColunasEnvio)
                .c_str());
        for (const std::string& sessao : sessoes) {
            c.Texto(1, sessao);
            while (c.Passo())
                marcados.push_back(LerEnvio(c));
            c.Reiniciar();
        }
        t.Confirmar();
        for (const std::string& sessao : sessoes)
            RemoverArquivo(CaminhoSessao(sessao));
        std::sort(marcados.begin(), marcados.end(), [](const auto& a, const auto& b) { return a.Id < b.Id; });
        return marcados;
    });
}

std::optional<TEnvioDiario> TDiarioCancelamentos::UltimoCancelamentoEfetivo(
    const std::string& cnpj, const std::string& autorizacao)
{
    return Operar(false, [&]() -> std::optional<TEnvioDiario> {
        TComando c(FBanco,
            (std::string("SELECT ") + ColunasEnvio
                + " FROM envio WHERE autorizacao = ? AND filial_cnpj = ?"
                  " AND situacao IN ('aceito', 'parcial', 'desconhecido') ORDER BY id DESC LIMIT 1")
                .c_str());
        c.Texto(1, autorizacao).Texto(2, cnpj);
        if (!c.Passo())
            return std::nullopt;
        return LerEnvio(c);
    });
}

std::vector<TEnvioDiario> TDiarioCancelamentos::Consultar(const TFiltroDiario& filtro, bool comProdutos)
{
    return Operar(false, [&] {
        std::vector<TEnvioDiario> envios = Selecionar(FBanco, ColunasEnvio, filtro, LerEnvio);
        if (comProdutos && !envios.empty()) {
            // One pass over the products of the range listed, merged by id (both newest first).
            TComando p(FBanco,
                "SELECT envio_id, barras, quantidade, qt_estornada, observacao FROM produto"
                " WHERE envio_id BETWEEN ? AND ? ORDER BY envio_id DESC, ordem");
            p.Inteiro(1, envios.back().Id).Inteiro(2, envios.front().Id);
            std::size_t i = 0;
            while (p.Passo()) {
                const long long id = p.Inteiro(0);
                while (i < envios.size() && envios[i].Id > id)
                    ++i;
                if (i < envios.size() && envios[i].Id == id)
                    envios[i].Produtos.push_back(LerProduto(p, 1));
            }
        }
        return envios;
    });
}

std::vector<TLinhaDiario> TDiarioCancelamentos::Listar(const TFiltroDiario& filtro)
{
    return Operar(false, [&] { return Selecionar(FBanco, ColunasLinha, filtro, LerLinha); });
}

std::vector<TProdutoDiario> TDiarioCancelamentos::Produtos(long long id)
{
    return Operar(false, [&] {
        TComando c(FBanco,
            "SELECT barras, quantidade, qt_estornada, observacao FROM produto WHERE envio_id = ?"
            " ORDER BY ordem");
        c.Inteiro(1, id);
        std::vector<TProdutoDiario> produtos;
        while (c.Passo())
            produtos.push_back(LerProduto(c, 0));
        return produtos;
    });
}

std::vector<std::string> TDiarioCancelamentos::Ocorrencias()
{
    return Operar(false, [&] {
        TComando c(FBanco, "SELECT texto FROM ocorrencia ORDER BY id");
        std::vector<std::string> textos;
        while (c.Passo())
            textos.push_back(c.Texto(0));
        return textos;
    });
}

std::string TDiarioCancelamentos::TomarAviso()
{
    return std::exchange(FAviso, std::string());
}
