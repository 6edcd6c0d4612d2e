// Each of the program's costs beside its floor, measured in the same run and interleaved, printed as ratios:
//
//   Leitor/produtos:N   reading an N-product reply shaped as the service's server writes it, against libxml2's
//                       own SAX2 parse of the same bytes with empty handlers (per product).
//   Consulta/<look-up>  each look-up of the cancellation screen as the program runs it, against the same
//                       statements as bare Connector/C prepared statements, prepared once and reused, on the
//                       program's own connection: the client's CPU per statement (the server's work is the same
//                       for both), and the wall-clock ratio.
//   Inicio/...          start-up of the program to its first painted window, connected and with its branch read,
//                       and its resident memory then, against a bare Qt Widgets window with a line edit and a
//                       button (bench_janela_nua); each is a process of its own, timed from its start, on the
//                       display when there is one (under Xvfb, say) and on the offscreen platform otherwise; the
//                       row's label names the platform.
//                       The same window with one line of text is measured beside them (texto_*, razao_texto):
//                       the share of the program's cost that any window showing text pays.
//
// Absolute times on a shared machine move from run to run, so every row alternates floor and program in each
// round and reports medians over the rounds: piso (floor), programa, razao (programa / piso, the median of the
// rounds' ratios) and meta (the ratio aimed at). The Time column is the program's.
//
// The look-ups and the start-up need the test database (eval "$(scripts/testdb.sh start DIR)"); without it
// their rows are skipped.
#include "cancel/UCancelaFPDao.h"
#include "data/ParametrosSql.h"
#include "data/UDmGerente.h"
#include "service/ServicoSolicitacaoDTOs.h"
#include "service/TLeitorSoap.h"
#include "support/BancoTeste.h"
#include "support/RespostaServidor.h"
#include "util/SeparadorMilhar.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iostream>
#include <libxml/parser.h>
#include <memory>
#include <mysql.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Relogio = std::chrono::steady_clock;

double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

void Informar(benchmark::State& state, const std::string& unidade, const std::vector<double>& piso,
    const std::vector<double>& programa, const std::vector<double>& razoes, double meta)
{
    state.counters["piso_" + unidade] = Mediana(piso);
    state.counters["programa_" + unidade] = Mediana(programa);
    state.counters["razao"] = Mediana(razoes);
    state.counters["meta"] = meta;
}

// A call's time on the wall clock and on the calling thread's CPU clock, in seconds.
struct TTempo
{
    double Parede;
    double Cpu;
};

double CpuDaThread()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <class F> TTempo Cronometrar(F& f)
{
    const double cpu = CpuDaThread();
    const auto inicio = Relogio::now();
    f();
    const auto fim = Relogio::now();
    return {std::chrono::duration<double>(fim - inicio).count(), CpuDaThread() - cpu};
}

// What to compare: the wall clock, or the CPU the calling thread spent (the client's own side of a call that
// waits for a server, which the floor waits for just as long).
enum class TRelogio
{
    Parede,
    CpuDoCliente,
};

// Each round runs the floor and the program `vezes` times each, alternating which goes first so that neither
// always finds the caches as the other left them, and takes the median call of each: a call that the
// machine's other work preempted does not move it. Figures are in microseconds divided by `unidades`; on the
// CPU clock, less the cost of reading the clock itself.
template <class Piso, class Programa>
void Comparar(benchmark::State& state, int vezes, double unidades, const std::string& unidade, double meta,
    TRelogio relogio, Piso piso, Programa programa)
{
    const bool cpu = relogio == TRelogio::CpuDoCliente;
    double leitura = 0;
    if (cpu) {
        auto nada = [] {};
        std::vector<double> vazias(1001);
        for (double& v : vazias)
            v = Cronometrar(nada).Cpu;
        leitura = Mediana(vazias);
    }
    std::vector<double> tPiso, tPrograma, razoes, razoesParede;
    std::vector<double> aParede(vezes), bParede(vezes), aCpu(vezes), bCpu(vezes);
    for (auto _ : state) {
        for (int i = 0; i < vezes; ++i) {
            TTempo a, b;
            if (i % 2 == 0) {
                a = Cronometrar(piso);
                b = Cronometrar(programa);
            } else {
                b = Cronometrar(programa);
                a = Cronometrar(piso);
            }
            aParede[i] = a.Parede, bParede[i] = b.Parede, aCpu[i] = a.Cpu - leitura, bCpu[i] = b.Cpu - leitura;
        }
        const double mPiso = Mediana(cpu ? aCpu : aParede), mPrograma = Mediana(cpu ? bCpu : bParede);
        state.SetIterationTime(Mediana(bParede));
        tPiso.push_back(mPiso * 1e6 / unidades);
        tPrograma.push_back(mPrograma * 1e6 / unidades);
        razoes.push_back(mPrograma / mPiso);
        razoesParede.push_back(Mediana(bParede) / Mediana(aParede));
    }
    Informar(state, unidade, tPiso, tPrograma, razoes, meta);
    if (cpu)
        state.counters["razao_parede"] = Mediana(razoesParede);
}

// ------------------------------------------------------------------------------------------ reading a reply

void VazioInicio(void*, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int, const xmlChar**)
{
}
void VazioFim(void*, const xmlChar*, const xmlChar*, const xmlChar*)
{
}
void VazioTexto(void*, const xmlChar*, int)
{
}

void ParseSaxVazio(const std::string& xml)
{
    xmlSAXHandler sax {};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = VazioInicio;
    sax.endElementNs = VazioFim;
    sax.characters = VazioTexto;
    sax.ignorableWhitespace = VazioTexto;
    if (xmlSAXUserParseMemory(&sax, nullptr, xml.data(), static_cast<int>(xml.size())) != 0)
        throw std::runtime_error("floor parse failed");
}

void Leitor(benchmark::State& state)
{
    const int produtos = static_cast<int>(state.range(0));
    const std::string resposta = bench::RespostaEstornoDoServidor(produtos);
    const auto lida = TLeitorSoap::Ler<ConfirmacaoEstornoDTO>(resposta);
    if (!lida || static_cast<int>(lida->arrMedicamentoDTO.size()) != produtos
        || lida->arrMedicamentoDTO.back()->vlPrecoSubsidiadoMS != 12.34) {
        state.SkipWithError("reply not decoded");
        return;
    }
    Comparar(
        state, std::max(3, 200 / produtos), produtos, "us_produto", 1.15, TRelogio::Parede,
        [&] { ParseSaxVazio(resposta); },
        [&] { benchmark::DoNotOptimize(TLeitorSoap::Ler<ConfirmacaoEstornoDTO>(resposta)); });
    state.counters["bytes_produto"] = static_cast<double>(resposta.size()) / produtos;
}
BENCHMARK(Leitor)
    ->ArgName("produtos")
    ->Arg(1)
    ->Arg(100)
    ->Arg(2000)
    ->Iterations(21)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// ------------------------------------------------------------------------------------------ look-ups

// The tests' set-up outside a test: a fresh database from the schema, the settings folder, the module
// connected; plus a branch, a user and a few thousand products with extra codes and recorded sales, so that
// the indexes matter.
class TAmbiente : public teste::TesteComBanco
{
public:
    TAmbiente()
    {
        SetUp();
        DefinirSeparadorMilhar(".");
        std::string produtos = "INSERT INTO produto (produto_id, barras, descricao, qtde_apres, apagado) VALUES ";
        std::string barras = "INSERT INTO barras (produto_id, barras, apagado) VALUES ";
        std::string vendas = "INSERT INTO venda_autorizacao_fp (pre_autorizacao, filial_id, produto_id, "
                             "qtde_autorizada, qtde_apresentacao) VALUES ";
        for (int i = 1; i <= 5000; ++i) {
            const std::string n = std::to_string(i);
            const std::string sep = i > 1 ? "," : "";
            produtos += sep + "(" + n + ", '789" + std::string(10 - n.size(), '0') + n + "', 'Produto " + n
                + " comprimido 50mg', 30, 'N')";
            barras += sep + "(" + n + ", '780" + std::string(10 - n.size(), '0') + n + "', 'N')";
            // Three products a sale; every other sale stored grouped in thousands.
            const std::string aut = std::to_string(1000000000L + i / 3);
            vendas += sep + "('"
                + (i / 3 % 2 ? aut
                             : aut.substr(0, 1) + "." + aut.substr(1, 3) + "." + aut.substr(4, 3) + "." + aut.substr(7))
                + "', 1, " + n + ", 1, 30)";
        }
        Banco->Executar(
            "INSERT INTO filial (filial_id, nome, cgc) VALUES (1, 'Farmácia Central', '11.222.333/0001-81');"
            "INSERT INTO usuario (usuario_id, nome, cpf, senha_fp, status, apagado) "
            "VALUES (7, 'Maria Souza', '11144477735', 'segredo', 'S', 'N');"
            + produtos + ";" + barras + ";" + vendas);
    }
    ~TAmbiente() override
    {
        DefinirSeparadorMilhar(std::nullopt);
        TearDown();
    }
    const std::string& NomeBanco() const { return Banco->Nome(); }
    const std::string& PastaConfiguracao() const { return Pasta->Caminho(); }

private:
    void TestBody() override { }
};

std::unique_ptr<TAmbiente> ambiente;

// One statement prepared once, its parameters and its result columns bound once by type; each run is
// execute, store, fetch every row, free. The statement's text is the program's, with ":name" as "?".
class TComandoBruto
{
public:
    TComandoBruto(MYSQL* m, const std::string& sql, const std::vector<TVariant>& valores)
    {
        FStmt = mysql_stmt_init(m);
        const std::string texto = ConverterParametros(sql).Texto;
        if (mysql_stmt_prepare(FStmt, texto.data(), texto.size()) != 0)
            Falhar();
        FInteiros.resize(valores.size());
        FTextos.resize(valores.size());
        std::vector<MYSQL_BIND> parametros(valores.size());
        for (std::size_t i = 0; i < valores.size(); ++i) {
            if (valores[i].IsInteger()) {
                FInteiros[i] = valores[i].AsInteger();
                parametros[i].buffer_type = MYSQL_TYPE_LONGLONG;
                parametros[i].buffer = &FInteiros[i];
            } else {
                FTextos[i] = valores[i].AsString();
                parametros[i].buffer_type = MYSQL_TYPE_STRING;
                parametros[i].buffer = FTextos[i].data();
                parametros[i].buffer_length = FTextos[i].size();
            }
        }
        if (!parametros.empty() && mysql_stmt_bind_param(FStmt, parametros.data()) != 0)
            Falhar();
        MYSQL_RES* meta = mysql_stmt_result_metadata(FStmt);
        const unsigned n = mysql_num_fields(meta);
        const MYSQL_FIELD* campos = mysql_fetch_fields(meta);
        FColunas.resize(n);
        FResultado.resize(n);
        for (unsigned i = 0; i < n; ++i) {
            MYSQL_BIND& b = FResultado[i];
            TColuna& c = FColunas[i];
            const enum_field_types t = campos[i].type;
            if (t == MYSQL_TYPE_LONG || t == MYSQL_TYPE_LONGLONG || t == MYSQL_TYPE_TINY || t == MYSQL_TYPE_SHORT) {
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &c.Inteiro;
            } else {
                c.Texto.resize(campos[i].length + 1);
                b.buffer_type = MYSQL_TYPE_STRING;
                b.buffer = c.Texto.data();
                b.buffer_length = c.Texto.size();
            }
            b.length = &c.Tamanho;
            b.is_null = &c.Nulo;
        }
        mysql_free_result(meta);
        if (n > 0 && mysql_stmt_bind_result(FStmt, FResultado.data()) != 0)
            Falhar();
    }
    ~TComandoBruto() { mysql_stmt_close(FStmt); }

    // Rows read.
    int Executar()
    {
        if (mysql_stmt_execute(FStmt) != 0 || mysql_stmt_store_result(FStmt) != 0)
            Falhar();
        int linhas = 0;
        while (mysql_stmt_fetch(FStmt) == 0)
            ++linhas;
        mysql_stmt_free_result(FStmt);
        return linhas;
    }

private:
    struct TColuna
    {
        long long Inteiro = 0;
        std::vector<char> Texto;
        unsigned long Tamanho = 0;
        my_bool Nulo = 0;
    };
    MYSQL_STMT* FStmt;
    std::vector<long long> FInteiros;
    std::vector<std::string> FTextos;
    std::vector<TColuna> FColunas;
    std::vector<MYSQL_BIND> FResultado;

    [[noreturn]] void Falhar() { throw std::runtime_error(mysql_stmt_error(FStmt)); }
};

// The statements of the look-ups, as the program writes them.
const std::string SqlFilial = "SELECT nome, cgc FROM filial WHERE filial_id = :fid";
const std::string SqlUsuario = " SELECT    nome, cpf, senha_fp, status  FROM    usuario  WHERE    "
                               "usuario.apagado <> \"S\"    AND usuario_id = :uid ";
const std::string SqlCodigoPrincipal = "SELECT produto_id FROM produto WHERE barras = :barras AND apagado = \"N\"";
const std::string SqlCodigoAdicional
    = "SELECT bar.produto_id FROM barras AS bar JOIN produto AS prod ON prod.produto_id = bar.produto_id "
      "WHERE bar.barras = :barras AND bar.apagado = \"N\" AND prod.apagado = \"N\"";
const std::string SqlProduto = "SELECT descricao, qtde_apres FROM produto WHERE produto_id = :pid";
const std::string SqlTabela = "SHOW TABLES LIKE 'venda_autorizacao_fp'";

struct TComandoDaConsulta
{
    std::string Sql;
    std::vector<TVariant> Valores;
    int Linhas; // what the program's look-up finds too, so that both do the same work
};

// A look-up of the program beside the statements it runs, in the same order with the same values.
void Consulta(benchmark::State& state, std::vector<TComandoDaConsulta> comandos, std::function<void()> programa)
{
    if (!ambiente) {
        state.SkipWithError("no test database (scripts/testdb.sh)");
        return;
    }
    try {
        // On the program's own query connection, so that both meet the same server thread and session.
        std::vector<std::unique_ptr<TComandoBruto>> brutos;
        for (const TComandoDaConsulta& c : comandos)
            brutos.push_back(std::make_unique<TComandoBruto>(dmGerente->DBLocal.Handle(), c.Sql, c.Valores));
        auto piso = [&] {
            for (std::size_t i = 0; i < brutos.size(); ++i)
                if (brutos[i]->Executar() != comandos[i].Linhas)
                    throw std::runtime_error("floor statement " + std::to_string(i) + " read other rows");
        };
        piso();
        programa();
        Comparar(state, 200, static_cast<double>(comandos.size()), "us_cpu_comando", 1.2, TRelogio::CpuDoCliente, piso,
            programa);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

void Esperar(bool condicao, const char* oQue)
{
    if (!condicao)
        throw std::runtime_error(oQue);
}

void RegistrarConsultas()
{
    const std::string contar = TCancelaFPDao::MontarSqlAutorizacao(true);
    const std::string listar = TCancelaFPDao::MontarSqlAutorizacao(false);
    auto registrar = [](const char* nome, std::vector<TComandoDaConsulta> comandos, std::function<void()> programa) {
        benchmark::RegisterBenchmark((std::string("Consulta/") + nome).c_str(),
            [comandos, programa](benchmark::State& state) { Consulta(state, comandos, programa); })
            ->Iterations(15)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    };
    registrar("CarregarFilial", {{SqlFilial, {1}, 1}}, [] {
        TFilial filial;
        TCancelaFPDao::CarregarFilial(1, filial);
        Esperar(filial.Cgc == "11222333000181", "branch not read");
    });
    registrar("ConsultarUsuario", {{SqlUsuario, {7}, 1}},
        [] { Esperar(TCancelaFPDao::ConsultarUsuario(7).has_value(), "user not found"); });
    registrar("ObterProdutoId_principal", {{SqlCodigoPrincipal, {"7890000002500"}, 1}},
        [] { Esperar(TCancelaFPDao::ObterProdutoId("7890000002500") == 2500, "product not found"); });
    registrar("ObterProdutoId_adicional",
        {{SqlCodigoPrincipal, {"7800000002500"}, 0}, {SqlCodigoAdicional, {"7800000002500"}, 1}},
        [] { Esperar(TCancelaFPDao::ObterProdutoId("7800000002500") == 2500, "product not found"); });
    registrar("ConsultarProduto", {{SqlCodigoPrincipal, {"7890000002500"}, 1}, {SqlProduto, {2500}, 1}},
        [] { Esperar(TCancelaFPDao::ConsultarProduto("7890000002500").has_value(), "product not found"); });
    registrar("ExisteTabelaAutorizacao", {{SqlTabela, {}, 1}},
        [] { Esperar(TCancelaFPDao::ExisteTabelaAutorizacao(), "table not found"); });
    // 1000000834 is stored grouped: found by the first count. 1000000833 is stored plain: by the second.
    registrar("LocalizarAutorizacao_agrupada", {{SqlTabela, {}, 1}, {contar, {"1.000.000.834", 1}, 1}},
        [] { Esperar(TCancelaFPDao::LocalizarAutorizacao(1, "1000000834") == "1.000.000.834", "sale not found"); });
    registrar("LocalizarAutorizacao_simples",
        {{SqlTabela, {}, 1}, {contar, {"1.000.000.833", 1}, 1}, {contar, {"1000000833", 1}, 1}},
        [] { Esperar(TCancelaFPDao::LocalizarAutorizacao(1, "1000000833") == "1000000833", "sale not found"); });
    registrar("ConsultarProdutosAutorizacao", {{listar, {"1000000833", 1}, 3}}, [] {
        Esperar(TCancelaFPDao::ConsultarProdutosAutorizacao(1, "1000000833").size() == 3, "sale not found");
    });
}

// ------------------------------------------------------------------------------------------ start-up

struct TPrimeiraPintura
{
    double Segundos;
    double MiB; // resident memory once painted
};

double MemoriaResidenteMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string linha;
    while (std::getline(status, linha))
        if (linha.rfind("VmRSS:", 0) == 0)
            return std::stod(linha.substr(6)) / 1024;
    throw std::runtime_error("no VmRSS for the started program");
}

// Starts `programa` and waits until it reports its first painted window, which must be `janela`.
TPrimeiraPintura Iniciar(const std::string& programa, const std::vector<std::string>& argumentos, const char* janela)
{
    int saida[2], entrada[2];
    if (pipe(saida) != 0 || pipe(entrada) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, saida[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&acoes, entrada[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&acoes, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    for (int fd : {saida[0], saida[1], entrada[0], entrada[1]})
        posix_spawn_file_actions_addclose(&acoes, fd);
    std::vector<char*> argv {const_cast<char*>(programa.c_str())};
    for (const std::string& a : argumentos)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid;
    const auto inicio = Relogio::now();
    const int erro = posix_spawn(&pid, programa.c_str(), &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    close(saida[1]);
    close(entrada[0]);
    if (erro != 0) {
        close(saida[0]);
        close(entrada[1]);
        throw std::runtime_error("cannot start " + programa);
    }
    std::string linha;
    pollfd espera {saida[0], POLLIN, 0};
    char c;
    while (linha.empty() || linha.back() != '\n') {
        if (poll(&espera, 1, 30000) <= 0 || read(saida[0], &c, 1) != 1)
            break;
        linha += c;
    }
    const double segundos = std::chrono::duration<double>(Relogio::now() - inicio).count();
    double mib = 0;
    if (!linha.empty() && linha.back() == '\n')
        mib = MemoriaResidenteMiB(pid);
    else
        kill(pid, SIGKILL);
    close(entrada[1]);
    close(saida[0]);
    waitpid(pid, nullptr, 0);
    if (linha != std::string(janela) + "\n")
        throw std::runtime_error(
            programa + " painted '" + linha + "' first instead of " + janela + " (is the database reachable?)");
    return {segundos, mib};
}

// Memory is a figure of each start, not of the time; both rows start the three programs in a rotating order.
// Beside the ratio to the bare window, each row gives the bare window with one line of text (texto_*) and the
// program's ratio to it (razao_texto): the font database that any text needs is paid by both of those.
void Inicio(benchmark::State& state, bool memoria)
{
    if (!ambiente) {
        state.SkipWithError("no test database (scripts/testdb.sh)");
        return;
    }
    try {
        struct TIniciado
        {
            std::vector<std::string> Argumentos;
            const char* Programa;
            const char* Janela;
        };
        const std::vector<TIniciado> programas {
            {{}, KYM_BENCH_JANELA_NUA, "JanelaNua"},
            {{"--texto"}, KYM_BENCH_JANELA_NUA, "JanelaNua"},
            {{ambiente->PastaConfiguracao()}, KYM_BENCH_INICIO_PROGRAMA, "FMainCancelarFP"},
        };
        // Once each before measuring, so that all find the libraries in the page cache.
        for (const TIniciado& p : programas)
            Iniciar(p.Programa, p.Argumentos, p.Janela);
        std::vector<double> piso, texto, programa, razoes, razoesTexto;
        int rodada = 0;
        for (auto _ : state) {
            TPrimeiraPintura medida[3];
            for (int i = 0; i < 3; ++i) {
                const int qual = (rodada + i) % 3;
                medida[qual] = Iniciar(programas[qual].Programa, programas[qual].Argumentos, programas[qual].Janela);
            }
            ++rodada;
            auto valor = [&](int qual) { return memoria ? medida[qual].MiB : medida[qual].Segundos * 1e3; };
            state.SetIterationTime(medida[2].Segundos);
            piso.push_back(valor(0));
            texto.push_back(valor(1));
            programa.push_back(valor(2));
            razoes.push_back(valor(2) / valor(0));
            razoesTexto.push_back(valor(2) / valor(1));
        }
        const std::string unidade = memoria ? "MiB" : "ms";
        Informar(state, unidade, piso, programa, razoes, 1.3);
        state.counters["texto_" + unidade] = Mediana(texto);
        state.counters["razao_texto"] = Mediana(razoesTexto);
        const char* plataforma = std::getenv("QT_QPA_PLATFORM");
        state.SetLabel(plataforma ? plataforma : "display");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// In the order of the table: the reader's rows are registered statically, before these.
void RegistrarConsultasEInicio()
{
    RegistrarConsultas();
    benchmark::RegisterBenchmark("Inicio/primeira_pintura", Inicio, false)
        ->Iterations(15)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Inicio/memoria_residente", Inicio, true)
        ->Iterations(7)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    // The started programs inherit it: the display's own platform when there is a display (as the operator's
    // start-up goes), the offscreen one otherwise; either is chosen by setting it before the run.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (std::getenv("KYM_TEST_DB_HOST")) {
        try {
            ambiente = std::make_unique<TAmbiente>();
        } catch (const std::exception& e) {
            std::cerr << "bench_piso: " << e.what() << "\n";
            return 1;
        }
    }
    RegistrarConsultasEInicio();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ambiente.reset();
    return 0;
}
