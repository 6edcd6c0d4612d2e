#include "diario/TDiarioCancelamentos.h"

#include "data/PastaExecutavel.h"
#include "diario/MomentoDiario.h"
#include "diario/PastaDiario.h"
#include "util/Arquivo.h"
#include "util/PastaLocal.h"
#include "util/TravaArquivo.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <random>
#include <sqlite3.h>
#include <type_traits>
#include <utility>

namespace {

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

// The session that wrote the row is always the last column read, so that a row still "sent" by a program that
// has ended reads as unknown.
const char* const ColunasEnvio = "id, momento, filial_id, filial_cnpj, ambiente, url, usuario_id, usuario_nome,"
                                 " usuario_cpf, autorizacao, situacao, codigo, mensagem, nu_estorno, sessao";
const char* const ColunasLinha = "id, momento, usuario_nome, autorizacao, situacao, codigo, mensagem, sessao";

// A situation this program does not know (written by a newer one) reads as unknown; so does a row still "sent"
// by a program in `encerradas`.
TSituacaoDiario Situacao(const TComando& c, int coluna, int colunaSessao, const std::set<std::string>& encerradas)
{
    const TSituacaoDiario s = SituacaoDoCodigo(c.Texto(coluna)).value_or(TSituacaoDiario::Desconhecido);
    return s == TSituacaoDiario::Enviado && encerradas.count(c.Texto(colunaSessao)) ? TSituacaoDiario::Desconhecido : s;
}

TEnvioDiario LerEnvio(const TComando& c, const std::set<std::string>& encerradas)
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
    e.Situacao = Situacao(c, 10, 14, encerradas);
    e.Codigo = c.Texto(11);
    e.Mensagem = c.Texto(12);
    e.NuEstorno = c.Texto(13);
    return e;
}

TLinhaDiario LerLinha(const TComando& c, const std::set<std::string>& encerradas)
{
    return {c.Inteiro(0), c.Texto(1), c.Texto(2), c.Texto(3), Situacao(c, 4, 7, encerradas), c.Texto(5), c.Texto(6)};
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

// A lock file of the journal that could not be opened or created, in the journal's words.
EDiarioError ArquivoNaoAberto(const EFileError& e)
{
    return EDiarioError(std::string("o arquivo não pôde ser aberto ou criado (") + e.what() + ")");
}

} // namespace

TDiarioCancelamentos::TDiarioCancelamentos(std::string caminho)
    : FCaminho(std::move(caminho))
    , FSessao(NovaSessao())
    , FWal(!PastaEmRede(FCaminho.substr(0, FCaminho.find_last_of("/\\") + 1)))
{
}

TDiarioCancelamentos::~TDiarioCancelamentos()
{
    if (!FTravaSessao)
        return;
    FTravaSessao.reset();
    RemoverArquivo(CaminhoSessao(FSessao));
}

std::string TDiarioCancelamentos::CaminhoPadrao()
{
    return PastaDiario(PastaExecutavel()) + "diario_cancelamentos.db";
}

std::string TDiarioCancelamentos::CaminhoSessao(const std::string& sessao) const
{
    return FCaminho + "-sessao-" + sessao;
}

std::unique_ptr<TTravaArquivo> TDiarioCancelamentos::TomarVez() const
{
    std::unique_ptr<TTravaArquivo> vez;
    try {
        vez = TTravaArquivo::EsperarAte(FCaminho + "-trava", EsperaVezMs);
    } catch (const EFileError& e) {
        throw ArquivoNaoAberto(e);
    }
    if (!vez)
        throw EDiarioError("o arquivo está em uso por outro programa há mais de " + std::to_string(EsperaVezMs / 1000)
            + " segundos (a gravação de outro programa não terminou)");
    return vez;
}

void TDiarioCancelamentos::PrepararEsquema(sqlite3* banco)
{
    const auto versao = [banco] {
        TComando c(banco, "PRAGMA user_version");
        c.Passo();
        return static_cast<int>(c.Inteiro(0));
    };
    if (versao() == VersaoEsquema)
        return;
    TTransacao t(banco);
    // Another program may have brought it up to date meanwhile.
    const int atual = versao();
    if (atual > VersaoEsquema)
        throw EDiarioError("o arquivo foi gravado por uma versão mais nova do programa (esquema "
            + std::to_string(atual) + "; esta versão conhece até o " + std::to_string(VersaoEsquema) + ")");
    for (int passo = atual; passo < VersaoEsquema; ++passo)
        ExecutarSql(banco, PassosEsquema[passo]);
    ExecutarSql(banco, ("PRAGMA user_version = " + std::to_string(VersaoEsquema)).c_str());
    t.Confirmar();
}

template <class F>
auto TDiarioCancelamentos::Operar(bool criar, bool escrita, F operacao) -> decltype(operacao(nullptr))
{
    using R = decltype(operacao(nullptr));
    if (!criar && !ArquivoExiste(FCaminho))
        return R();
    // The turn is taken before the file is opened, so that a write always goes to the file at the path now.
    std::unique_ptr<TTravaArquivo> vez = escrita ? TomarVez() : nullptr;
    bool separado = false;
    for (;;) {
        try {
            const TConexaoDiario conexao(FCaminho, criar || separado, FWal);
            PrepararEsquema(conexao.Banco());
            // The turn goes as soon as the work is committed: the next writer need not wait while this connection
            // folds the log into the file on closing (which it leaves to the last while others are open).
            if constexpr (std::is_void_v<R>) {
                operacao(conexao.Banco());
                vez.reset();
                return;
            } else {
                R resultado = operacao(conexao.Banco());
                vez.reset();
                return resultado;
            }
        } catch (const ESqlite& e) {
            if (!e.Danificado() || separado)
                throw;
        }
        // Damage is judged again with the turn held, on the file at the path then: another program may have set
        // it aside and started a new journal meanwhile, which is never set aside in its turn.
        if (!vez) {
            vez = TomarVez();
            continue;
        }
        SepararDanificado();
        separado = true;
    }
}

void TDiarioCancelamentos::SepararDanificado()
{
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
    const TConexaoDiario conexao(FCaminho, true, FWal);
    PrepararEsquema(conexao.Banco());
    TTransacao t(conexao.Banco());
    TComando(conexao.Banco(), "INSERT INTO ocorrencia (momento, texto) VALUES (?, ?)")
        .Texto(1, momento)
        .Texto(2, texto)
        .Passo();
    t.Confirmar();
    FAviso
        = "O diário de cancelamentos estava danificado: foi guardado como \"" + destino + "\" e um novo foi iniciado.";
}

void TDiarioCancelamentos::AbrirSessao()
{
    if (FTravaSessao)
        return;
    // A lock on a file of its own: it lives exactly as long as this program, and the system drops it however the
    // program ends.
    try {
        FTravaSessao = TTravaArquivo::Tentar(CaminhoSessao(FSessao));
    } catch (const EFileError& e) {
        throw ArquivoNaoAberto(e);
    }
    if (!FTravaSessao)
        throw EDiarioError("a sessão deste programa está em uso por outro (\"" + CaminhoSessao(FSessao) + "\")");
}

bool TDiarioCancelamentos::SessaoViva(const std::string& sessao) const
{
    try {
        return sessao == FSessao || TTravaArquivo::Travado(CaminhoSessao(sessao));
    } catch (const EFileError&) {
        // A session file that cannot even be opened is not proof that its program has ended.
        return true;
    }
}

std::set<std::string> TDiarioCancelamentos::SessoesEncerradas(sqlite3* banco) const
{
    std::set<std::string> sessoes;
    TComando c(banco, "SELECT DISTINCT sessao FROM envio WHERE situacao = 'enviado' AND sessao <> ?");
    c.Texto(1, FSessao);
    while (c.Passo())
        if (!SessaoViva(c.Texto(0)))
            sessoes.insert(c.Texto(0));
    return sessoes;
}

std::vector<TEnvioDiario> TDiarioCancelamentos::MarcarDesconhecidos(sqlite3* banco)
{
    std::vector<TEnvioDiario> marcados;
    if (SessoesEncerradas(banco).empty())
        return marcados;
    // Judged again with the turn held: another program may have marked them meanwhile.
    const auto vez = TomarVez();
    const std::set<std::string> sessoes = SessoesEncerradas(banco);
    if (sessoes.empty())
        return marcados;
    TTransacao t(banco);
    TComando c(banco,
        std::string("UPDATE envio SET situacao = 'desconhecido' WHERE situacao = 'enviado' AND sessao = ? RETURNING ")
            + ColunasEnvio);
    for (const std::string& sessao : sessoes) {
        c.Texto(1, sessao);
        while (c.Passo())
            marcados.push_back(LerEnvio(c, {}));
        c.Reiniciar();
    }
    t.Confirmar();
    for (const std::string& sessao : sessoes)
        RemoverArquivo(CaminhoSessao(sessao));
    std::sort(marcados.begin(), marcados.end(), [](const auto& a, const auto& b) { return a.Id < b.Id; });
    return marcados;
}

std::set<std::string> TDiarioCancelamentos::MarcarAntesDeLer(sqlite3* banco)
{
    try {
        MarcarDesconhecidos(banco);
        return {};
    } catch (const ESqlite& e) {
        if (e.Danificado())
            throw;
    } catch (const EDiarioError&) {
    }
    // A journal that cannot be written now (read-only, or another program's write not ending) is still read as
    // it stands: those rows read as unknown.
    return SessoesEncerradas(banco);
}

long long TDiarioCancelamentos::RegistrarEnvio(const TEnvioDiario& envio)
{
    AbrirSessao();
    return Operar(true, true, [&](sqlite3* banco) {
        TTransacao t(banco);
        TComando c(banco,
            "INSERT INTO envio (momento, filial_id, filial_cnpj, ambiente, url, usuario_id, usuario_nome,"
            " usuario_cpf, autorizacao, situacao, sessao) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'enviado', ?)");
        c.Texto(1, envio.Momento).Inteiro(2, envio.FilialId).Texto(3, envio.FilialCnpj).Texto(4, envio.Ambiente);
        c.Texto(5, envio.Url).Inteiro(6, envio.UsuarioId).Texto(7, envio.UsuarioNome).Texto(8, envio.UsuarioCpf);
        c.Texto(9, envio.Autorizacao).Texto(10, FSessao).Passo();
        const long long id = sqlite3_last_insert_rowid(banco);
        TComando p(banco, "INSERT INTO produto (envio_id, ordem, barras, quantidade) VALUES (?, ?, ?, ?)");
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
    Operar(true, true, [&](sqlite3* banco) {
        TTransacao t(banco);
        // Only the row this program wrote: an id another journal gave to another program's row is not ours.
        TComando c(banco,
            "UPDATE envio SET situacao = ?, codigo = ?, mensagem = ?, nu_estorno = ? WHERE id = ? AND sessao = ?");
        c.Texto(1, CodigoSituacao(desfecho.Situacao)).Texto(2, desfecho.Codigo).Texto(3, desfecho.Mensagem);
        c.Texto(4, desfecho.NuEstorno).Inteiro(5, id).Texto(6, FSessao).Passo();
        if (sqlite3_changes(banco) == 0)
            throw EDiarioError(
                "o registro do envio não está mais no arquivo (o diário foi substituído durante a chamada)");
        // Each answer goes to the product sent with its bar code; one the request did not carry is added.
        TComando atualizar(banco,
            "UPDATE produto SET qt_estornada = ?, observacao = ? WHERE envio_id = ? AND ordem ="
            " (SELECT min(ordem) FROM produto WHERE envio_id = ? AND barras = ?"
            " AND qt_estornada IS NULL AND observacao = '')");
        TComando incluir(banco,
            "INSERT INTO produto (envio_id, ordem, barras, qt_estornada, observacao)"
            " SELECT ?, coalesce(max(ordem), 0) + 1, ?, ?, ? FROM produto WHERE envio_id = ?");
        for (const TProdutoDiario& r : desfecho.Respostas) {
            atualizar.Opcional(1, r.QtEstornada).Texto(2, r.Observacao).Inteiro(3, id).Inteiro(4, id);
            atualizar.Texto(5, r.Barras).Passo();
            atualizar.Reiniciar();
            if (sqlite3_changes(banco) == 0) {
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
    return Operar(false, false, [&](sqlite3* banco) { return MarcarDesconhecidos(banco); });
}

std::optional<TEnvioDiario> TDiarioCancelamentos::UltimoCancelamentoEfetivo(
    const std::string& cnpj, const std::string& autorizacao)
{
    return Operar(false, false, [&](sqlite3* banco) -> std::optional<TEnvioDiario> {
        const std::set<std::string> encerradas = MarcarAntesDeLer(banco);
        // A row still "sent" is another program's call under way, or one whose program has ended (unknown).
        TComando c(banco,
            std::string("SELECT ") + ColunasEnvio
                + " FROM envio WHERE autorizacao = ? AND filial_cnpj = ?"
                  " AND situacao IN ('aceito', 'parcial', 'desconhecido', 'enviado')"
                  " AND NOT (situacao = 'enviado' AND sessao = ?) ORDER BY id DESC LIMIT 1");
        c.Texto(1, autorizacao).Texto(2, cnpj).Texto(3, FSessao);
        if (!c.Passo())
            return std::nullopt;
        return LerEnvio(c, encerradas);
    });
}

std::vector<TEnvioDiario> TDiarioCancelamentos::Consultar(const TFiltroDiario& filtro, bool comProdutos)
{
    return Operar(false, false, [&](sqlite3* banco) {
        const std::set<std::string> encerradas = MarcarAntesDeLer(banco);
        std::vector<TEnvioDiario> envios
            = Selecionar(banco, ColunasEnvio, filtro, [&](const TComando& c) { return LerEnvio(c, encerradas); });
        if (comProdutos && !envios.empty()) {
            // One pass over the products of the range listed, merged by id (both newest first).
            TComando p(banco,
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
    return Operar(false, false, [&](sqlite3* banco) {
        const std::set<std::string> encerradas = MarcarAntesDeLer(banco);
        return Selecionar(banco, ColunasLinha, filtro, [&](const TComando& c) { return LerLinha(c, encerradas); });
    });
}

std::vector<TProdutoDiario> TDiarioCancelamentos::Produtos(long long id)
{
    return Operar(false, false, [&](sqlite3* banco) {
        TComando c(banco,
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
    return Operar(false, false, [&](sqlite3* banco) {
        TComando c(banco, "SELECT texto FROM ocorrencia ORDER BY id");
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
