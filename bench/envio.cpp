// Sending a cancellation of 100 products from the screen, as the operator does it (a click on "Enviar
// Cancelamento"), to the HTTPS service on loopback.
//
// BM_CliqueAteARequisicaoSair: the program's own work from the click until the request is handed to the network
// (posting the grid, the progress window, reading credentials and endpoint from the database, building the
// request, starting the call's thread, encoding), and, as a second figure, until the service has read the whole
// request (adding the TLS handshake and the transfer on loopback).
//
// Two parts of the first figure on their own: BM_CredenciaisEEndereco (the database and settings reads of a send)
// and BM_MontarECodificar (a request of 100 products built and encoded).
//
// BM_MemoriaEmMilEnvios: the resident memory of the running program before and after 1,000 sends, each shown
// and dismissed like the operator does. It should not grow by more than 5 %.
#include "BuildSettings.h"
#include "cancel/TServicoEstorno.h"
#include "cancel/UFMainCancelarFP.h"
#include "service/ServicoSolicitacaoWS1.h"
#include "service/TEscritorSoap.h"
#include "service/TTransporteHttps.h"
#include "support/BancoTeste.h"
#include "support/ServidorHttpsTeste.h"
#include "ui/UMensagemGenerica3.h"
#include "util/SeparadorMilhar.h"
#include "widgets/TDBEdit.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

using Relogio = std::chrono::steady_clock;

constexpr int Produtos = 100;

// A valid EAN-13 code for product i.
std::string Barras(int i)
{
    std::string codigo = "789" + std::string(9 - std::to_string(i).size(), '0') + std::to_string(i);
    int soma = 0;
    for (std::size_t k = 0; k < codigo.size(); ++k)
        soma += (codigo[k] - '0') * (k % 2 == 0 ? 1 : 3);
    return codigo + std::to_string((10 - soma % 10) % 10);
}

// The reply the service gives: every product cancelled.
std::string Resposta()
{
    std::string itens;
    for (int i = 1; i <= Produtos; ++i)
        itens += "<MedicamentoDTO><coCodigoBarra>" + Barras(i)
            + "</coCodigoBarra><inAutorizacaoEstorno></inAutorizacaoEstorno><qtEstornada>60</qtEstornada>"
              "</MedicamentoDTO>";
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><S:Envelope "
                       "xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body><r:executarEstornoResponse "
                       "xmlns:r=\"")
        + BuildSettings::ServiceNamespace + "\"><resultado><arrMedicamentoDTO>" + itens
        + "</arrMedicamentoDTO><descMensagemErro></descMensagemErro><inSituacaoEstorno>00E</inSituacaoEstorno>"
          "<nuEstorno>1</nuEstorno></resultado></r:executarEstornoResponse></S:Body></S:Envelope>";
}

// Resident set size of this process, in kB.
long RssKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string linha; std::getline(status, linha);)
        if (linha.rfind("VmRSS:", 0) == 0)
            return std::stol(linha.substr(6));
    return -1;
}

// The tests' environment (fresh database, settings folder, connected module): a branch in homologation whose
// URL row points at the service on loopback, an operator, 100 products and a sale of them recorded under
// authorisation 1.234.567; the screen with that sale loaded, as the operator leaves it before sending.
struct Ambiente : teste::TesteComBanco
{
    Ambiente()
    {
        SetUp();
        DefinirSeparadorMilhar(".");
        const std::string resposta = Resposta();
        Servidor.DefinirResponder([this, resposta](const teste::TRequisicaoRecebida&) {
            Chegada = Relogio::now().time_since_epoch().count();
            return teste::TRespostaTeste::Xml(resposta);
        });
        std::string sqlProdutos = "INSERT INTO produto (produto_id, barras, descricao, qtde_apres) VALUES ";
        std::string sqlVenda = "INSERT INTO venda_autorizacao_fp (pre_autorizacao, filial_id, produto_id, "
                               "qtde_autorizada, qtde_apresentacao) VALUES ";
        for (int i = 1; i <= Produtos; ++i) {
            const std::string id = std::to_string(i);
            const std::string virgula = i > 1 ? "," : "";
            sqlProdutos += virgula + "(" + id + ", '" + Barras(i) + "', 'Produto " + id + "', 30)";
            sqlVenda += virgula + "('1.234.567', 1, " + id + ", 2, 30)";
        }
        Banco->Executar(
            "INSERT INTO filial (filial_id, nome, cgc, usuario_fp, senha_fp, modo_fp) VALUES (1, 'Farmácia Central', "
            "'11222333000181', 'farmacia01', 'senha01', 'Z');"
            "INSERT INTO usuario (usuario_id, nome, cpf, senha_fp, usuario_fp) VALUES (10, 'Ana Souza', "
            "'529.982.247-25', 'segredo', 'ana');"
            "INSERT INTO filial_config_fp_url (filial_id, homologacao, producao) VALUES (1, '"
            + Servidor.Url("/farmaciahomologa/services/ServicoSolicitacaoWS") + "', '" + Servidor.Url("/p") + "');"
            + sqlProdutos + ";" + sqlVenda);
        tela = std::make_unique<TFMainCancelarFP>(std::make_unique<TServicoEstorno>([this] {
            auto t = std::make_unique<TTransporteHttps>();
            t->AntesEnviar
                = [this](const std::string&, std::string&) { Saida = Relogio::now().time_since_epoch().count(); };
            return t;
        }));
        tela->show();
        if (!QTest::qWaitForWindowExposed(tela.get()))
            throw std::runtime_error("window not exposed");
        Digitar("DBUsuarioId", "10");
        Digitar("DBAutorizacao", "1234567");
        if (tela->findChild<QTableView*>("gridProdutos")->model()->rowCount() != Produtos)
            throw std::runtime_error("sale not loaded");
        enviar = tela->findChild<QPushButton*>("btnEnviarCancelamento");

        // The operator reads the outcome and presses OK once the dialog lets him.
        vigia.setInterval(5);
        QObject::connect(&vigia, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<TfrmMensagemGenerica3*>(QApplication::activeModalWidget())) {
                d->TimerTimer();
                d->done(TfrmMensagemGenerica3::mrOk);
                ++Dialogos;
            }
        });
        vigia.start();
    }
    ~Ambiente() override
    {
        vigia.stop();
        tela.reset();
        DefinirSeparadorMilhar(std::nullopt);
        TearDown();
    }
    void TestBody() override { }

    void Digitar(const char* nome, const char* texto)
    {
        auto* edit = tela->findChild<TDBEdit*>(nome);
        edit->setText(texto);
        edit->setModified(true);
        edit->Confirmar();
    }

    // One click on the send button; false when the outcome was not the success dialog.
    bool Enviar()
    {
        const int antes = Dialogos;
        QTest::mouseClick(enviar, Qt::LeftButton);
        // The server lives in this process and keeps every request it read; that memory is not the program's.
        Servidor.LimparRequisicoes();
        return Dialogos == antes + 1 && enviar->isEnabled();
    }

    teste::TServidorHttpsTeste Servidor;
    std::unique_ptr<TFMainCancelarFP> tela;
    QPushButton* enviar = nullptr;
    QTimer vigia;
    int Dialogos = 0;
    std::atomic<Relogio::rep> Saida {0};
    std::atomic<Relogio::rep> Chegada {0};
};

double Segundos(Relogio::rep de, Relogio::rep ate)
{
    return std::chrono::duration<double>(Relogio::duration(ate - de)).count();
}

void BM_CliqueAteARequisicaoSair(benchmark::State& state)
{
    Ambiente ambiente;
    ambiente.Enviar(); // the first call sets up the TLS library
    double ateChegar = 0;
    for (auto _ : state) {
        const Relogio::rep clique = Relogio::now().time_since_epoch().count();
        if (!ambiente.Enviar()) {
            state.SkipWithError("send failed");
            break;
        }
        state.SetIterationTime(Segundos(clique, ambiente.Saida));
        ateChegar += Segundos(clique, ambiente.Chegada);
    }
    state.counters["ms_ate_o_servico_ler"]
        = benchmark::Counter(ateChegar * 1000 / static_cast<double>(state.iterations()), benchmark::Counter::kDefaults);
    state.counters["produtos"] = Produtos;
}
BENCHMARK(BM_CliqueAteARequisicaoSair)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_CredenciaisEEndereco(benchmark::State& state)
{
    Ambiente ambiente;
    for (auto _ : state) {
        auto credenciais = MontarUsuarioFarmacia(10);
        auto servico = ObterServicoSolicitacao();
        benchmark::DoNotOptimize(credenciais);
        benchmark::DoNotOptimize(servico);
    }
}
BENCHMARK(BM_CredenciaisEEndereco)->Unit(benchmark::kMicrosecond);

void BM_MontarECodificar(benchmark::State& state)
{
    UsuarioFarmaciaDTONovo credenciais;
    credenciais.usuarioFarmacia = "farmacia01";
    credenciais.senhaFarmacia = "senha01";
    credenciais.usuarioVendedor = "52998224725";
    credenciais.senhaVendedor = "segredo";
    std::size_t bytes = 0;
    for (auto _ : state) {
        EstornoDTO estorno;
        estorno.nuAutorizacao = "1234567";
        estorno.nuCnpj = "11222333000181";
        for (int i = 1; i <= Produtos; ++i) {
            auto medicamento = std::make_unique<MedicamentoDTO>();
            medicamento->coCodigoBarra = Barras(i);
            medicamento->qtDevolvida = 60;
            estorno.arrMedicamentoDTO.push_back(std::move(medicamento));
        }
        const std::string requisicao = TEscritorSoap::EscreverRequisicao("executarEstorno", estorno, credenciais);
        bytes = requisicao.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MontarECodificar)->Unit(benchmark::kMicrosecond);

void BM_MemoriaEmMilEnvios(benchmark::State& state)
{
    Ambiente ambiente;
    const long inicio = RssKb();
    ambiente.Enviar();
    const long primeiro = RssKb();
    // First-use allocations: TLS library, fonts, the dialog's pictures, the allocator's arena for the call's
    // thread.
    for (int i = 1; i < 20; ++i)
        ambiente.Enviar();
    for (auto _ : state) {
        const long antes = RssKb();
        for (int i = 0; i < 1000; ++i)
            if (!ambiente.Enviar()) {
                state.SkipWithError("send failed");
                return;
            }
        const long depois = RssKb();
        state.counters["rss_inicio_kb"] = static_cast<double>(inicio);
        state.counters["rss_primeiro_envio_kb"] = static_cast<double>(primeiro);
        state.counters["rss_antes_kb"] = static_cast<double>(antes);
        state.counters["rss_depois_kb"] = static_cast<double>(depois);
        state.counters["crescimento_pct"] = 100.0 * static_cast<double>(depois - antes) / static_cast<double>(antes);
        std::fprintf(stderr,
            "RSS: %ld kB at start, %ld kB after the first send, %ld kB after 20 sends, %ld kB after 1,000 more "
            "(%+.2f %%)\n",
            inicio, primeiro, antes, depois, 100.0 * static_cast<double>(depois - antes) / static_cast<double>(antes));
        if (depois > antes * 105 / 100)
            state.SkipWithError("memory grew by more than 5 %");
    }
}
BENCHMARK(BM_MemoriaEmMilEnvios)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
