// The journal of the cancellations sent, on this machine's disk, each figure beside the bare SQLite statements
// doing the same work as its floor.
//
// BM_RegistrarEnvioEDesfecho: what recording adds to a send: the row written before the call and its outcome
// after it, two transactions each synced to disk (WAL, synchronous=FULL). Should stay under 5 ms. Floor:
// BM_PisoEnvioEDesfecho, the same inserts and updates as prepared statements on a file of the same schema.
//
// On a journal of 100,000 rows (generated once per run):
// BM_AbrirHistorico: the journal opened and listed as the history window lists it; BM_JanelaHistorico: the
// window itself made, filled and shown. Should stay under 300 ms. Floor: BM_PisoListar.
// BM_FiltrarPeriodo / BM_FiltrarAutorizacao: a month, and one authorisation, listed again in the open window.
// Should stay under 100 ms. Floors: BM_PisoPeriodo, BM_PisoAutorizacao.
// BM_CsvCompleto: the whole journal with its products as the CSV of an export or of --historico.
#include "cancel/UFHistoricoCancelamentos.h"
#include "diario/CsvDiario.h"
#include "diario/TDiarioCancelamentos.h"
#include "support/EnvioDiarioTeste.h"
#include "support/PastaTemporaria.h"

#include <QLineEdit>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

constexpr int LinhasHistorico = 100000;
// A send every 10 minutes from 2024-01-01 on: 100,000 rows cover about two years.
constexpr std::time_t InicioHistorico = 1704078000; // 2024-01-01T00:00:00-03:00
constexpr std::time_t IntervaloHistorico = 600;
// Authorisations repeat every 90,000 rows: the one filtered was sent twice.
constexpr const char* AutorizacaoFiltrada = "1000042";

std::string Momento(std::time_t instante)
{
    const std::time_t brasilia = instante - 3 * 3600;
    std::tm tm {};
    gmtime_r(&brasilia, &tm);
    char texto[32];
    std::strftime(texto, sizeof texto, "%Y-%m-%dT%H:%M:%S-03:00", &tm);
    return texto;
}

std::string Barras(int i)
{
    char texto[16];
    std::snprintf(texto, sizeof texto, "789%010d", i);
    return texto;
}

TEnvioDiario Envio(int produtos, const std::string& momento, const std::string& autorizacao)
{
    std::vector<TProdutoDiario> enviados;
    for (int i = 1; i <= produtos; ++i)
        enviados.push_back({Barras(i), 60, std::nullopt, ""});
    return EnvioDiarioTeste(autorizacao, momento, std::move(enviados));
}

TDesfechoDiario Aceito(const TEnvioDiario& envio)
{
    TDesfechoDiario d;
    d.Situacao = TSituacaoDiario::Aceito;
    d.Codigo = "00E";
    d.Mensagem = "Estorno realizado com sucesso";
    d.NuEstorno = "123456";
    for (const TProdutoDiario& p : envio.Produtos)
        d.Respostas.push_back({p.Barras, std::nullopt, 60, ""});
    return d;
}

// The bare SQLite connection of the floors, with the journal's own settings.
class TBanco
{
public:
    explicit TBanco(const std::string& caminho)
    {
        if (sqlite3_open_v2(caminho.c_str(), &FBanco, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(FBanco));
        Executar("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL");
    }
    ~TBanco()
    {
        for (sqlite3_stmt* c : FComandos)
            sqlite3_finalize(c);
        sqlite3_close(FBanco);
    }
    void Executar(const char* sql)
    {
        if (sqlite3_exec(FBanco, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(FBanco));
    }
    sqlite3_stmt* Preparar(const char* sql)
    {
        sqlite3_stmt* c = nullptr;
        if (sqlite3_prepare_v2(FBanco, sql, -1, &c, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(FBanco));
        FComandos.push_back(c);
        return c;
    }
    sqlite3* Banco() const { return FBanco; }

private:
    sqlite3* FBanco = nullptr;
    std::vector<sqlite3_stmt*> FComandos;
};

void Texto(sqlite3_stmt* c, int i, const std::string& valor)
{
    sqlite3_bind_text(c, i, valor.data(), static_cast<int>(valor.size()), SQLITE_TRANSIENT);
}

void Concluir(sqlite3_stmt* c)
{
    if (sqlite3_step(c) != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(c)));
    sqlite3_reset(c);
}

// A journal made by the program itself, so that the floors run on its schema and indexes.
void CriarDiario(const std::string& caminho, const TEnvioDiario& primeiro)
{
    TDiarioCancelamentos diario(caminho);
    diario.RegistrarDesfecho(diario.RegistrarEnvio(primeiro), Aceito(primeiro));
}

// The journal of 100,000 rows, made once: one to three products each, every outcome kind.
const std::string& Historico()
{
    static teste::TPastaTemporaria pasta;
    static const std::string caminho = [] {
        const std::string c = pasta.Caminho() + "diario_cancelamentos.db";
        CriarDiario(c, Envio(1, Momento(InicioHistorico), "1000000"));
        TBanco banco(c);
        banco.Executar("BEGIN");
        sqlite3_stmt* envio = banco.Preparar(
            "INSERT INTO envio (momento, filial_id, filial_cnpj, ambiente, url, usuario_id, usuario_nome, usuario_cpf,"
            " autorizacao, situacao, codigo, mensagem, nu_estorno, sessao) VALUES (?, 1, '11222333000181',"
            " 'homologação', 'https://127.0.0.1:9443/farmaciahomologa/services/ServicoSolicitacaoWS', 10,"
            " 'Ana Souza', '52998224725', ?, ?, ?, ?, ?, 'gerado')");
        sqlite3_stmt* produto = banco.Preparar(
            "INSERT INTO produto (envio_id, ordem, barras, quantidade, qt_estornada, observacao) VALUES (?, ?, ?, 60,"
            " ?, ?)");
        const char* const situacoes[][3] = {{"aceito", "00E", "Estorno realizado com sucesso"},
            {"parcial", "01E", "Estorno parcialmente realizado"}, {"recusado", "05E", "Autorização não encontrada"},
            {"falha", "", "Não foi possível conectar ao servidor"}};
        for (int i = 1; i < LinhasHistorico; ++i) {
            const auto& s = situacoes[i % 7 == 0 ? 1 + i % 3 : 0];
            Texto(envio, 1, Momento(InicioHistorico + i * IntervaloHistorico));
            Texto(envio, 2, std::to_string(1000000 + i % 90000));
            Texto(envio, 3, s[0]);
            Texto(envio, 4, s[1]);
            Texto(envio, 5, s[2]);
            Texto(envio, 6, s[1] == std::string("00E") ? std::to_string(200000 + i) : "");
            Concluir(envio);
            const sqlite3_int64 id = sqlite3_last_insert_rowid(banco.Banco());
            for (int p = 1; p <= 1 + i % 3; ++p) {
                sqlite3_bind_int64(produto, 1, id);
                sqlite3_bind_int(produto, 2, p);
                Texto(produto, 3, Barras(p));
                sqlite3_bind_int(produto, 4, 60);
                Texto(produto, 5, s[0] == std::string("recusado") ? "Produto não consta da autorização" : "");
                Concluir(produto);
            }
        }
        banco.Executar("COMMIT");
        return c;
    }();
    return caminho;
}

// --- a send's two writes

void BM_RegistrarEnvioEDesfecho(benchmark::State& state)
{
    teste::TPastaTemporaria pasta;
    TDiarioCancelamentos diario(pasta.Caminho() + "diario_cancelamentos.db");
    const TEnvioDiario envio = Envio(static_cast<int>(state.range(0)), Momento(InicioHistorico), "1234567");
    const TDesfechoDiario desfecho = Aceito(envio);
    // The first write creates the file and the program's session.
    diario.RegistrarDesfecho(diario.RegistrarEnvio(envio), desfecho);
    for (auto _ : state)
        diario.RegistrarDesfecho(diario.RegistrarEnvio(envio), desfecho);
    state.counters["produtos"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_RegistrarEnvioEDesfecho)->Arg(3)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_PisoEnvioEDesfecho(benchmark::State& state)
{
    teste::TPastaTemporaria pasta;
    const std::string caminho = pasta.Caminho() + "diario_cancelamentos.db";
    const TEnvioDiario envio = Envio(static_cast<int>(state.range(0)), Momento(InicioHistorico), "1234567");
    CriarDiario(caminho, envio);
    TBanco banco(caminho);
    sqlite3_stmt* inserir = banco.Preparar(
        "INSERT INTO envio (momento, filial_id, filial_cnpj, ambiente, url, usuario_id, usuario_nome, usuario_cpf,"
        " autorizacao, situacao, sessao) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'enviado', 'piso')");
    sqlite3_stmt* inserirProduto
        = banco.Preparar("INSERT INTO produto (envio_id, ordem, barras, quantidade) VALUES (?, ?, ?, ?)");
    sqlite3_stmt* desfecho = banco.Preparar(
        "UPDATE envio SET situacao = 'aceito', codigo = '00E', mensagem = 'Estorno realizado com sucesso',"
        " nu_estorno = '123456' WHERE id = ?");
    sqlite3_stmt* desfechoProduto
        = banco.Preparar("UPDATE produto SET qt_estornada = 60, observacao = '' WHERE envio_id = ? AND ordem = ?");
    for (auto _ : state) {
        banco.Executar("BEGIN IMMEDIATE");
        Texto(inserir, 1, envio.Momento);
        sqlite3_bind_int(inserir, 2, envio.FilialId);
        Texto(inserir, 3, envio.FilialCnpj);
        Texto(inserir, 4, envio.Ambiente);
        Texto(inserir, 5, envio.Url);
        sqlite3_bind_int(inserir, 6, envio.UsuarioId);
        Texto(inserir, 7, envio.UsuarioNome);
        Texto(inserir, 8, envio.UsuarioCpf);
        Texto(inserir, 9, envio.Autorizacao);
        Concluir(inserir);
        const sqlite3_int64 id = sqlite3_last_insert_rowid(banco.Banco());
        int ordem = 0;
        for (const TProdutoDiario& p : envio.Produtos) {
            sqlite3_bind_int64(inserirProduto, 1, id);
            sqlite3_bind_int(inserirProduto, 2, ++ordem);
            Texto(inserirProduto, 3, p.Barras);
            sqlite3_bind_int(inserirProduto, 4, *p.Quantidade);
            Concluir(inserirProduto);
        }
        banco.Executar("COMMIT");
        banco.Executar("BEGIN IMMEDIATE");
        sqlite3_bind_int64(desfecho, 1, id);
        Concluir(desfecho);
        for (int o = 1; o <= ordem; ++o) {
            sqlite3_bind_int64(desfechoProduto, 1, id);
            sqlite3_bind_int(desfechoProduto, 2, o);
            Concluir(desfechoProduto);
        }
        banco.Executar("COMMIT");
    }
    state.counters["produtos"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PisoEnvioEDesfecho)->Arg(3)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(2);

// --- the history of 100,000 rows

void BM_AbrirHistorico(benchmark::State& state)
{
    const std::string& caminho = Historico();
    std::size_t linhas = 0;
    for (auto _ : state) {
        TDiarioCancelamentos diario(caminho);
        linhas = diario.Listar({}).size();
    }
    state.counters["linhas"] = static_cast<double>(linhas);
}
BENCHMARK(BM_AbrirHistorico)->Unit(benchmark::kMillisecond);

void BM_JanelaHistorico(benchmark::State& state)
{
    const std::string& caminho = Historico();
    for (auto _ : state) {
        TDiarioCancelamentos diario(caminho);
        TFHistoricoCancelamentos janela(diario);
        janela.show();
        if (!QTest::qWaitForWindowExposed(&janela)) {
            state.SkipWithError("window not exposed");
            break;
        }
    }
}
BENCHMARK(BM_JanelaHistorico)->Unit(benchmark::kMillisecond);

// The filter typed in the open window: the list and the first row's products.
void Filtrar(benchmark::State& state, const char* desde, const char* ate, const char* autorizacao)
{
    TDiarioCancelamentos diario(Historico());
    TFHistoricoCancelamentos janela(diario);
    janela.show();
    if (!QTest::qWaitForWindowExposed(&janela))
        state.SkipWithError("window not exposed");
    janela.findChild<QLineEdit*>("EditDesde")->setText(desde);
    janela.findChild<QLineEdit*>("EditAte")->setText(ate);
    janela.findChild<QLineEdit*>("EditAutorizacao")->setText(autorizacao);
    for (auto _ : state) {
        if (!janela.Filtrar()) {
            state.SkipWithError("filter refused");
            break;
        }
        QCoreApplication::processEvents();
    }
}

void BM_FiltrarPeriodo(benchmark::State& state)
{
    Filtrar(state, "01/03/2024", "31/03/2024", ""); // March 2024
}
BENCHMARK(BM_FiltrarPeriodo)->Unit(benchmark::kMillisecond);

void BM_FiltrarAutorizacao(benchmark::State& state)
{
    Filtrar(state, "", "", AutorizacaoFiltrada);
}
BENCHMARK(BM_FiltrarAutorizacao)->Unit(benchmark::kMillisecond);

void BM_CsvCompleto(benchmark::State& state)
{
    const std::string& caminho = Historico();
    std::size_t bytes = 0;
    for (auto _ : state) {
        TDiarioCancelamentos diario(caminho);
        std::ostringstream csv;
        EscreverCsvDiario(csv, diario.Consultar({}, true));
        bytes = csv.str().size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CsvCompleto)->Unit(benchmark::kMillisecond);

// --- floors: the same selections as bare statements, each column the list shows read as text

void Piso(benchmark::State& state, const char* condicao, const std::string& a, const std::string& b)
{
    TBanco banco(Historico());
    sqlite3_stmt* c = banco.Preparar(
        (std::string("SELECT id, momento, usuario_nome, autorizacao, situacao, codigo, mensagem FROM envio ") + condicao
            + " ORDER BY id DESC")
            .c_str());
    std::size_t linhas = 0;
    for (auto _ : state) {
        if (!a.empty())
            Texto(c, 1, a);
        if (!b.empty())
            Texto(c, 2, b);
        linhas = 0;
        while (sqlite3_step(c) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(c); ++i)
                benchmark::DoNotOptimize(sqlite3_column_text(c, i));
            ++linhas;
        }
        sqlite3_reset(c);
    }
    state.counters["linhas"] = static_cast<double>(linhas);
}

void BM_PisoListar(benchmark::State& state)
{
    Piso(state, "", "", "");
}
BENCHMARK(BM_PisoListar)->Unit(benchmark::kMillisecond);

void BM_PisoPeriodo(benchmark::State& state)
{
    Piso(state, "WHERE momento >= ? AND momento < ? || 'T~'", "2024-03-01", "2024-03-31");
}
BENCHMARK(BM_PisoPeriodo)->Unit(benchmark::kMillisecond);

void BM_PisoAutorizacao(benchmark::State& state)
{
    Piso(state, "WHERE autorizacao = ?", AutorizacaoFiltrada, "");
}
BENCHMARK(BM_PisoAutorizacao)->Unit(benchmark::kMillisecond);

} // namespace
