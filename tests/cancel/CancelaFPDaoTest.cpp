#include "cancel/UCancelaFPDao.h"
#include "data/UDmGerente.h"
#include "support/BancoTeste.h"
#include "support/LocalidadeTeste.h"
#include "util/Excecoes.h"
#include "util/SeparadorMilhar.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <tuple>

namespace {
class CancelaFPDao : public teste::TesteComBanco
{
protected:
    void SetUp() override
    {
        TesteComBanco::SetUp();
        // Brazilian grouping whatever this machine's settings are.
        DefinirSeparadorMilhar(".");
    }
    void TearDown() override
    {
        DefinirSeparadorMilhar(std::nullopt);
        TesteComBanco::TearDown();
    }

    // How much a status counter of the server grows for the module's session while `acao` runs. Reading the
    // counter goes through the same session and costs something itself, so that cost is measured first and
    // taken off.
    static long Contador(const std::string& nome, const std::function<void()>& acao)
    {
        const auto ler = [&nome] {
            return static_cast<long>(
                dmGerente
                    ->ConsultarValor("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS WHERE "
                                     "VARIABLE_NAME = :nome",
                        0, {nome})
                    .AsInteger());
        };
        const long a = ler();
        const long custoLeitura = ler() - a;
        const long antes = ler();
        acao();
        return ler() - antes - custoLeitura;
    }
    // Statements executed on the server (the module runs nothing but prepared statements).
    static long Comandos(const std::function<void()>& acao) { return Contador("COM_STMT_EXECUTE", acao); }
    // Rows read by scanning a whole table: none when every look-up goes through an index.
    static long LeiturasSequenciais(const std::function<void()>& acao)
    {
        return Contador("HANDLER_READ_RND_NEXT", acao);
    }

    void SemearProdutos()
    {
        Banco->Executar("INSERT INTO produto (produto_id, barras, descricao, qtde_apres, apagado) VALUES "
                        "(1, '7891000100103', 'Losartana Potássica 50mg', 30, 'N'),"
                        "(2, '7891000100110', 'Apagado', 10, 'S'),"
                        "(3, '7890000000017', 'Metformina 850mg', 60, 'N'),"
                        "(4, '7894444444444', 'Apagado com extra', 20, 'S'),"
                        "(5, '7895000000000', 'Extra apagado', 20, 'N'),"
                        "(6, '7898888888888', 'Principal', 15, 'N'),"
                        "(7, '7897000000000', 'Extra de outro', 15, 'N');"
                        "INSERT INTO barras (produto_id, barras, apagado) VALUES "
                        "(3, '7895555555555', 'N'),"
                        "(4, '7896666666666', 'N'),"
                        "(5, '7897777777777', 'S'),"
                        "(7, '7898888888888', 'N'),"
                        "(1, '7891000100110', 'N')");
    }
};
} // namespace

TEST_F(CancelaFPDao, CarregarFilialConvertsAccentsAndKeepsCnpjDigits)
{
    Banco->Executar("INSERT INTO filial (filial_id, nome, cgc) VALUES (1, 'Farmácia São João Ltda', "
                    "'11.222.333/0001-81')");
    // Stored as Latin-1 bytes (á is E1, ã is E3: one byte each), so the server must convert them.
    ASSERT_EQ(Banco->Valor("SELECT HEX(nome) FROM filial"), "4661726DE16369612053E36F204A6FE36F204C746461");

    TFilial filial {9, "antigo", "999"};
    TCancelaFPDao::CarregarFilial(1, filial);
    EXPECT_EQ(filial.Id, 1);
    EXPECT_EQ(filial.Nome, "Farmácia São João Ltda");
    EXPECT_EQ(filial.Cgc, "11222333000181");

    TCancelaFPDao::CarregarFilial(2, filial);
    EXPECT_EQ(filial.Id, 2);
    EXPECT_EQ(filial.Nome, "");
    EXPECT_EQ(filial.Cgc, "");
}

TEST_F(CancelaFPDao, ConsultarUsuarioLeavesOutDeletedUsersOnly)
{
    Banco->Executar("INSERT INTO usuario (usuario_id, nome, cpf, senha_fp, status, apagado) VALUES "
                    "(1, 'José Araújo', '529.982.247-25', 'segredo', 'S', 'N'),"
                    "(2, 'Inativo', '11144477735', 'x', 'N', 'N'),"
                    "(3, 'Apagado', '11144477735', 'x', 'S', 'S'),"
                    "(4, 'Sem marca', '11144477735', 'x', 'S', NULL)");
    const std::pair<int, bool> casos[] = {{1, true}, {2, true}, {3, false}, {4, false}, {99, false}};
    for (const auto& [id, encontrado] : casos) {
        EXPECT_EQ(TCancelaFPDao::ConsultarUsuario(id).has_value(), encontrado) << "usuario " << id;
    }
    const auto jose = TCancelaFPDao::ConsultarUsuario(1);
    ASSERT_TRUE(jose);
    EXPECT_EQ(jose->Nome, "José Araújo");
    EXPECT_EQ(jose->Cpf, "529.982.247-25");
    EXPECT_EQ(jose->SenhaFp, "segredo");
    EXPECT_EQ(jose->Status, "S");
    EXPECT_EQ(TCancelaFPDao::ConsultarUsuario(2)->Status, "N");
}

TEST_F(CancelaFPDao, ObterProdutoIdFindsLiveProductsByMainThenExtraCode)
{
    SemearProdutos();
    const std::pair<const char*, int> casos[] = {
        {"7891000100103", 1}, // main code
        {"78910001001039", 1}, // fourteen characters: looked up by the first thirteen
        {"789100010010", 0}, // a prefix is not the code
        {"7895555555555", 3}, // only in barras
        {"7898888888888", 6}, // main code of one product and extra code of another: the main code wins
        {"7891000100110", 1}, // main code of a deleted product, extra code of a live one
        {"7896666666666", 0}, // extra code of a deleted product
        {"7897777777777", 0}, // deleted extra code
        {"7894444444444", 0}, // main code of a deleted product
        {"7899999999999", 0}, // unknown
        {"", 0}, {"' OR '1'='1", 0}, // a value, never SQL
    };
    for (const auto& [barras, id] : casos)
        EXPECT_EQ(TCancelaFPDao::ObterProdutoId(barras), id) << barras;
}

TEST_F(CancelaFPDao, ConsultarProdutoReadsDescriptionAndPresentation)
{
    SemearProdutos();
    auto produto = TCancelaFPDao::ConsultarProduto("7891000100103");
    ASSERT_TRUE(produto);
    EXPECT_EQ(produto->Descricao, "Losartana Potássica 50mg");
    EXPECT_EQ(produto->QtdeApres, 30);
    produto = TCancelaFPDao::ConsultarProduto("7895555555555");
    ASSERT_TRUE(produto);
    EXPECT_EQ(produto->Descricao, "Metformina 850mg");
    EXPECT_FALSE(TCancelaFPDao::ConsultarProduto("7899999999999"));
}

TEST_F(CancelaFPDao, ProductLookUpsRunOnlyTheirStatements)
{
    SemearProdutos();
    // Main code: the id, then the product. Extra or unknown code: both id look-ups, then the product.
    EXPECT_EQ(Comandos([] { TCancelaFPDao::ConsultarProduto("7891000100103"); }), 2);
    EXPECT_EQ(Comandos([] { TCancelaFPDao::ConsultarProduto("7895555555555"); }), 3);
    EXPECT_EQ(Comandos([] { TCancelaFPDao::ConsultarProduto("7899999999999"); }), 3);
    EXPECT_EQ(Comandos([] { TCancelaFPDao::ObterProdutoId("7891000100103"); }), 1);
}

TEST_F(CancelaFPDao, LookUpsUseTheIndexesDespiteLatin1Columns)
{
    // Text values arrive in the connection's character set; a comparison that converted the latin1 column
    // instead of the value would read every row of the table.
    SemearProdutos();
    Banco->Executar("INSERT INTO venda_autorizacao_fp (pre_autorizacao, filial_id, produto_id, qtde_autorizada, "
                    "qtde_apresentacao) VALUES ('1.234.567.890', 1, 1, 2, 30), ('9876543210', 1, 3, 1, 60)");
    EXPECT_EQ(LeiturasSequenciais([] { TCancelaFPDao::ConsultarProduto("7895555555555"); }), 0);
    // SHOW TABLES lists the folder's tables as rows of its own; the counts add nothing to it.
    EXPECT_EQ(LeiturasSequenciais([] { TCancelaFPDao::LocalizarAutorizacao(1, "9876543210"); }),
        LeiturasSequenciais([] { TCancelaFPDao::ExisteTabelaAutorizacao(); }));
    EXPECT_EQ(LeiturasSequenciais([] { TCancelaFPDao::ConsultarProdutosAutorizacao(1, "9876543210"); }), 0);
}

TEST_F(CancelaFPDao, MontarSqlAutorizacao)
{
    EXPECT_EQ(TCancelaFPDao::MontarSqlAutorizacao(true),
        "SELECT COUNT(*) AS contador FROM venda_autorizacao_fp AS aut JOIN produto AS prod ON "
        "prod.produto_id = aut.produto_id WHERE aut.pre_autorizacao = :paut AND aut.filial_id = :fid");
    EXPECT_EQ(TCancelaFPDao::MontarSqlAutorizacao(false),
        "SELECT prod.barras, prod.descricao, aut.qtde_autorizada, aut.qtde_apresentacao FROM "
        "venda_autorizacao_fp AS aut JOIN produto AS prod ON prod.produto_id = aut.produto_id WHERE "
        "aut.pre_autorizacao = :paut AND aut.filial_id = :fid");
}

TEST_F(CancelaFPDao, LocalizarAutorizacaoTriesGroupedThenPlainForTheBranch)
{
    SemearProdutos();
    Banco->Executar("INSERT INTO venda_autorizacao_fp (pre_autorizacao, filial_id, produto_id, qtde_autorizada, "
                    "qtde_apresentacao) VALUES "
                    "('1.234.567.890', 1, 1, 2, 30),"
                    "('1.234.567.890', 1, 3, 1, 60),"
                    "('9876543210', 1, 1, 1, 30),"
                    "('5.555.555', 2, 3, 4, 60)");
    struct Caso
    {
        int Filial;
        const char* Digitado;
        const char* Banco;
        long Comandos; // SHOW TABLES, then one count per form tried
    };
    const Caso casos[] = {
        {1, "1234567890", "1.234.567.890", 2}, // stored grouped
        {1, "9876543210", "9876543210", 3}, // stored plain
        {1, "5555555", "", 3}, // another branch's sale
        {2, "5555555", "5.555.555", 2},
        {1, "1111111111", "", 3},
    };
    for (const Caso& c : casos) {
        std::string encontrada;
        EXPECT_EQ(Comandos([&] { encontrada = TCancelaFPDao::LocalizarAutorizacao(c.Filial, c.Digitado); }), c.Comandos)
            << c.Digitado;
        EXPECT_EQ(encontrada, c.Banco) << c.Filial << " " << c.Digitado;
    }

    // The products are read with the form that was found.
    const auto produtos = TCancelaFPDao::ConsultarProdutosAutorizacao(1, "1.234.567.890");
    ASSERT_EQ(produtos.size(), 2u);
    std::map<std::string, std::tuple<std::string, int, int>> lidos;
    for (const TProdutoAutorizacaoCancelaFP& p : produtos)
        lidos[p.Barras] = {p.Descricao, p.QtdeAutorizada, p.QtdeApresentacao};
    EXPECT_EQ(lidos["7891000100103"], std::make_tuple("Losartana Potássica 50mg", 2, 30));
    EXPECT_EQ(lidos["7890000000017"], std::make_tuple("Metformina 850mg", 1, 60));
    EXPECT_TRUE(TCancelaFPDao::ConsultarProdutosAutorizacao(1, "1234567890").empty());
    EXPECT_TRUE(TCancelaFPDao::ConsultarProdutosAutorizacao(2, "1.234.567.890").empty());
}

// The demo's recorded sale, on a machine with no locale configured: the sales system stored it grouped with
// full stops, and the typed digits find it and its products.
TEST_F(CancelaFPDao, SaleStoredGroupedIsFoundWithoutRegionalSettings)
{
    SemearProdutos();
    Banco->Executar("INSERT INTO venda_autorizacao_fp (pre_autorizacao, filial_id, produto_id, qtde_autorizada, "
                    "qtde_apresentacao) VALUES ('123.456.789', 1, 1, 2, 30), ('123.456.789', 1, 3, 1, 60)");
    for (const char* localidade : {"C", "POSIX"}) {
        teste::TVariavelAmbiente lcAll("LC_ALL", localidade);
        DefinirSeparadorMilhar(std::nullopt); // the machine's own settings, read as at start-up
        const std::string encontrada = TCancelaFPDao::LocalizarAutorizacao(1, "123456789");
        EXPECT_EQ(encontrada, "123.456.789") << localidade;
        EXPECT_EQ(TCancelaFPDao::ConsultarProdutosAutorizacao(1, encontrada).size(), 2u) << localidade;
    }
}

TEST_F(CancelaFPDao, DatabaseWithoutTheSalesTableFindsNothing)
{
    ASSERT_TRUE(TCancelaFPDao::ExisteTabelaAutorizacao());
    Banco->Executar("DROP TABLE venda_autorizacao_fp");
    EXPECT_FALSE(TCancelaFPDao::ExisteTabelaAutorizacao());
    std::string encontrada = "x";
    EXPECT_EQ(Comandos([&] { encontrada = TCancelaFPDao::LocalizarAutorizacao(1, "1234567890"); }), 1);
    EXPECT_EQ(encontrada, "");
}

TEST_F(CancelaFPDao, DatabaseErrorsReachTheCallerWithTheServerMessage)
{
    Banco->Executar("DROP TABLE produto");
    try {
        TCancelaFPDao::ConsultarProduto("7891000100103");
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("produto' doesn't exist"), std::string::npos) << e.what();
    }
    EXPECT_THROW(TCancelaFPDao::LocalizarAutorizacao(1, "1234567890"), EDatabaseError);
}
