// The cancellation screen with long product lists: loading a locally recorded sale of N products (typing its
// authorisation) and adding a product to a list of N rows. Loading should grow linearly with N, and adding
// should cost the same statements and about the same time whatever N is.
#include "cancel/UFMainCancelarFP.h"
#include "data/UDmGerente.h"
#include "support/BancoTeste.h"
#include "util/SeparadorMilhar.h"
#include "widgets/TDBEdit.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <benchmark/benchmark.h>
#include <stdexcept>
#include <string>

namespace {

// The tests' environment (fresh database, settings folder, connected module) with a branch, N products and
// a sale of those N products recorded under authorisation 1.234.567.
struct Ambiente : teste::TesteComBanco
{
    explicit Ambiente(int produtos)
    {
        SetUp();
        DefinirSeparadorMilhar(".");
        Banco->Executar("INSERT INTO filial (filial_id, nome, cgc) VALUES (1, 'Farmácia Central', '11222333000181')");
        std::string sqlProdutos = "INSERT INTO produto (produto_id, barras, descricao, qtde_apres) VALUES ";
        std::string sqlVenda = "INSERT INTO venda_autorizacao_fp (pre_autorizacao, filial_id, produto_id, "
                               "qtde_autorizada, qtde_apresentacao) VALUES ";
        for (int i = 1; i <= produtos; ++i) {
            const std::string id = std::to_string(i);
            const std::string virgula = i > 1 ? "," : "";
            sqlProdutos += virgula + "(" + id + ", '" + Barras(i) + "', 'Produto " + id + "', 30)";
            sqlVenda += virgula + "('1.234.567', 1, " + id + ", 2, 30)";
        }
        Banco->Executar(sqlProdutos + ";" + sqlVenda);
        tela = std::make_unique<TFMainCancelarFP>();
        tela->show();
        if (!QTest::qWaitForWindowExposed(tela.get()))
            throw std::runtime_error("window not exposed");
    }
    ~Ambiente() override
    {
        tela.reset();
        DefinirSeparadorMilhar(std::nullopt);
        TearDown();
    }
    void TestBody() override { }

    // A valid EAN-13 code for product i.
    static std::string Barras(int i)
    {
        std::string codigo = "789" + std::string(9 - std::to_string(i).size(), '0') + std::to_string(i);
        int soma = 0;
        for (std::size_t k = 0; k < codigo.size(); ++k)
            soma += (codigo[k] - '0') * (k % 2 == 0 ? 1 : 3);
        return codigo + std::to_string((10 - soma % 10) % 10);
    }

    // The operator types an authorisation and leaves the edit.
    void DigitarAutorizacao(const char* autorizacao = "1234567")
    {
        auto* edit = tela->findChild<TDBEdit*>("DBAutorizacao");
        edit->setText(autorizacao);
        edit->setModified(true);
        edit->Confirmar();
    }

    // The operator types the bar code and presses Enter in the quantity.
    void Adicionar(const std::string& barras)
    {
        tela->findChild<QLineEdit*>("EditBarras")->setText(QString::fromStdString(barras));
        QTest::keyClick(tela->findChild<QLineEdit*>("EditQtde"), Qt::Key_Return);
    }

    int Linhas() const { return tela->findChild<QTableView*>("gridProdutos")->model()->rowCount(); }

    std::unique_ptr<TFMainCancelarFP> tela;
};

// Prepared statements the module's session has executed so far.
long Comandos()
{
    return static_cast<long>(
        dmGerente
            ->ConsultarValor("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS WHERE VARIABLE_NAME = :nome",
                0, {"COM_STMT_EXECUTE"})
            .AsInteger());
}

void BM_CarregarVendaLocal(benchmark::State& state)
{
    const int produtos = static_cast<int>(state.range(0));
    Ambiente ambiente(produtos);
    for (auto _ : state) {
        // The same number typed again keeps the list: another one in between, untimed, makes each typing load.
        state.PauseTiming();
        ambiente.DigitarAutorizacao("");
        state.ResumeTiming();
        ambiente.DigitarAutorizacao();
        if (ambiente.Linhas() != produtos)
            state.SkipWithError("sale not loaded");
    }
    state.SetComplexityN(produtos);
    state.counters["linhas"] = produtos;
}
BENCHMARK(BM_CarregarVendaLocal)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AdicionarProdutoALista(benchmark::State& state)
{
    const int produtos = static_cast<int>(state.range(0));
    Ambiente ambiente(produtos);
    ambiente.DigitarAutorizacao();
    // The product added last is already in the list: its quantity grows and the list keeps its length.
    const std::string barras = Ambiente::Barras(produtos);
    long comandos = 0;
    long adicoes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const long antes = Comandos();
        state.ResumeTiming();
        ambiente.Adicionar(barras);
        state.PauseTiming();
        comandos += Comandos() - antes - 1; // the counter's own look-up counts once
        ++adicoes;
        state.ResumeTiming();
    }
    if (ambiente.Linhas() != produtos || comandos == 0)
        state.SkipWithError("product not added");
    state.counters["comandos_por_adicao"] = static_cast<double>(comandos) / static_cast<double>(adicoes);
}
BENCHMARK(BM_AdicionarProdutoALista)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
