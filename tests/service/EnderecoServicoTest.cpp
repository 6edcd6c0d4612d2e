/*
 * Tests how the Farmácia Popular address is found. TFilialConfigFpUrlDao reads
 * filial_config_fp_url, ObterUrlsPadrao and ObterUrlsFilial pick production or homologation from
 * filial.modo_fp, and ObterServicoSolicitacao builds a proxy on that address. The EnderecoServico
 * fixture rewrites the branch row and URL row for each case. It also points rows at a loopback
 * HTTPS server that answers every request with one fixed reply. A test can then tell which address
 * was used from the reply's code and from the path the server saw.
 */
#include "service/ServicoSolicitacaoWS1.h"
#include "service/UFilialConfigFpUrlDao.h"

#include "BuildSettings.h"
#include "support/BancoTeste.h"
#include "support/Fixtures.h"
#include "support/ServidorHttpsTeste.h"
#include "util/Excecoes.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

class FilialConfigFpUrlDao : public teste::TesteComBanco
{
};

TEST_F(FilialConfigFpUrlDao, ARowCountsOnlyWithAProductionUrlAndThenGivesBothEnvironments)
{
    struct Caso
    {
        std::string Linhas; // VALUES of (filial_id, homologacao, producao)
        int Filial;
        std::optional<std::pair<std::string, std::string>> Esperado; // homologacao, producao
    };
    // A row counts only with a non-empty producao; an empty or NULL homologacao comes back as an
    // empty text. A row of another branch gives nothing, and a negative id matches like any other.
    const Caso casos[] = {
        {"(1, NULL, 'https://10.1.1.1:9443/p')", 1,
            std::pair<std::string, std::string> {"", "https://10.1.1.1:9443/p"}},
        {"(1, 'https://h/h', 'https://p/p')", 1, std::pair<std::string, std::string> {"https://h/h", "https://p/p"}},
        {"(1, '', 'https://p/p')", 1, std::pair<std::string, std::string> {"", "https://p/p"}},
        {"(1, 'https://h/h', '')", 1, std::nullopt},
        {"(1, 'https://h/h', NULL)", 1, std::nullopt},
        {"(2, 'https://h/h', 'https://p/p')", 1, std::nullopt},
        // Only the first row the query returns is looked at.
        {"(1, 'https://h/h', NULL), (1, 'https://h2/h', 'https://p2/p')", 1, std::nullopt},
        {"(1, 'https://h/h', 'https://p/p'), (1, 'https://h2/h', 'https://p2/p')", 1,
            std::pair<std::string, std::string> {"https://h/h", "https://p/p"}},
        {"(-7, 'a', 'b')", -7, std::pair<std::string, std::string> {"a", "b"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Linhas);
        Banco->Executar("DELETE FROM filial_config_fp_url; INSERT INTO filial_config_fp_url (filial_id, homologacao, "
                        "producao) VALUES "
            + c.Linhas);
        // A null result means no usable row. Otherwise the object carries the branch id and both
        // addresses.
        const IFilialConfigFpUrl config = TFilialConfigFpUrlDao::ObterPorFilial(c.Filial);
        if (!c.Esperado) {
            EXPECT_EQ(config, nullptr);
            continue;
        }
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->GetFilial(), c.Filial);
        EXPECT_EQ(config->GetHomologacao(), c.Esperado->first);
        EXPECT_EQ(config->GetProducao(), c.Esperado->second);
    }
    Banco->Executar("DELETE FROM filial_config_fp_url");
    // With the table empty, the lookup returns null instead of throwing.
    EXPECT_EQ(TFilialConfigFpUrlDao::ObterPorFilial(1), nullptr);
}

// The statement is kept prepared from one read to the next; the table changing meanwhile changes nothing read.
TEST_F(FilialConfigFpUrlDao, ATableChangedWhileRunningIsReadUnderItsOwnColumnNames)
{
    Banco->Executar("INSERT INTO filial_config_fp_url (filial_id, homologacao, producao) VALUES "
                    "(1, 'https://h/h', 'https://p/p')");
    const char* const mudancas[] = {
        // The two addresses, of one type, trade places.
        "ALTER TABLE filial_config_fp_url MODIFY producao VARCHAR(255) NULL AFTER filial_id",
        "ALTER TABLE filial_config_fp_url MODIFY homologacao VARCHAR(255) NULL AFTER filial_id",
        // Another shape: a column more, and then one less.
        "ALTER TABLE filial_config_fp_url ADD COLUMN obs VARCHAR(255) NULL DEFAULT 'x' AFTER filial_id",
        "ALTER TABLE filial_config_fp_url DROP COLUMN obs",
    };
    // This read comes before any ALTER, so each later read runs after the table's shape has
    // changed under it.
    ASSERT_NE(TFilialConfigFpUrlDao::ObterPorFilial(1), nullptr);
    for (const char* mudanca : mudancas) {
        SCOPED_TRACE(mudanca);
        Banco->Executar(mudanca);
        IFilialConfigFpUrl config;
        // The expected values stay right after the two addresses trade places and after a column
        // is added ahead of them. So each value is taken by its column name, not by its position.
        ASSERT_NO_THROW(config = TFilialConfigFpUrlDao::ObterPorFilial(1));
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->GetHomologacao(), "https://h/h");
        EXPECT_EQ(config->GetProducao(), "https://p/p");
    }
}

TEST_F(FilialConfigFpUrlDao, AMissingTableIsTheDatabaseError)
{
    Banco->Executar("DROP TABLE filial_config_fp_url");
    // With the table gone, the lookup must raise EDatabaseError, not return null as it does for a
    // missing row.
    EXPECT_THROW(TFilialConfigFpUrlDao::ObterPorFilial(1), EDatabaseError);
}

// The exact text, CR LF included, that the environment check raises for any modo_fp other than X,
// Z or NULL.
const std::string AmbienteNaoInformado
    = "Ambiente da Farmácia Popular não informado!\r\nVerifique o cadastro da filial.";
// The default addresses, built from the configured hosts. Both use port 9443 and differ in the
// host and the path.
const std::string UrlProducao
    = std::string("https://") + BuildSettings::HostProducao + ":9443/farmaciapopular/services/ServicoSolicitacaoWS";
const std::string UrlHomologacao
    = std::string("https://") + BuildSettings::HostHomologacao + ":9443/farmaciahomologa/services/ServicoSolicitacaoWS";

// The branch's environment and URL table as the test sets them, and a service on loopback.
class EnderecoServico : public teste::TesteComBanco
{
protected:
    void SetUp() override
    {
        TesteComBanco::SetUp();
        // Wide enough to hold a value with a blank after it.
        Banco->Executar("ALTER TABLE filial MODIFY modo_fp VARCHAR(5) NULL");
        // Every request gets this reply, which Estornar reads as the code 00E.
        Servidor.DefinirRespostaPadrao(
            teste::TRespostaTeste::Xml(teste::LerFixtureSoap("resposta_estorno_00E_multiref.xml")));
    }

    // Replaces the branch with row 1, using the given SQL literal for modo_fp. Quotes, padding or
    // NULL are the caller's choice.
    void Filial(const std::string& modo)
    {
        Banco->Executar("DELETE FROM filial; INSERT INTO filial (filial_id, nome, cgc, usuario_fp, senha_fp, modo_fp) "
                        "VALUES (1, 'Farmácia Central', '12345678000195', 'farm', 'senha', "
            + modo + ")");
    }

    // Both arguments are SQL literals. Aspas wraps a URL in quotes; NULL or '' can be passed
    // directly.
    void Urls(const std::string& homologacao, const std::string& producao)
    {
        Banco->Executar("DELETE FROM filial_config_fp_url; INSERT INTO filial_config_fp_url (filial_id, homologacao, "
                        "producao) VALUES (1, "
            + homologacao + ", " + producao + ")");
    }

    // executarEstorno of one product through `porta`; the reply's outcome code.
    static std::string Estornar(ServicoSolicitacaoWS& porta)
    {
        EstornoDTO estorno;
        estorno.nuAutorizacao = "123456789012";
        estorno.nuCnpj = "12345678000195";
        estorno.arrMedicamentoDTO.push_back(std::make_unique<MedicamentoDTO>());
        estorno.arrMedicamentoDTO.back()->coCodigoBarra = "7891234567895";
        estorno.arrMedicamentoDTO.back()->qtDevolvida = 2;
        UsuarioFarmaciaDTONovo usuario;
        const auto resposta = porta.executarEstorno(estorno, usuario);
        // A null reply becomes (nenhuma), so a failing comparison prints a readable value instead
        // of dereferencing null.
        return resposta ? resposta->inSituacaoEstorno : "(nenhuma)";
    }

    static std::string Aspas(const std::string& url) { return "'" + url + "'"; }

    teste::TServidorHttpsTeste Servidor;
};

TEST_F(EnderecoServico, TheEnvironmentIsModoFpExactlyXOrZAndDefaultsToProduction)
{
    struct Caso
    {
        std::optional<std::string> Modo; // nullopt: no branch row
        std::optional<std::string> Url; // nullopt: the environment error
    };
    // Only an uppercase X or Z with no blanks is accepted. NULL and a missing branch row both fall
    // back to production. Lowercase, padded, empty or any other letter raises the environment
    // error.
    const Caso casos[] = {
        {"'X'", UrlProducao},
        {"'Z'", UrlHomologacao},
        {"NULL", UrlProducao},
        {std::nullopt, UrlProducao},
        {"'x'", std::nullopt},
        {"'z'", std::nullopt},
        {"'X '", std::nullopt},
        {"' Z'", std::nullopt},
        {"''", std::nullopt},
        {"'P'", std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Modo.value_or("(no row)"));
        if (c.Modo)
            Filial(*c.Modo);
        else
            Banco->Executar("DELETE FROM filial");
        if (c.Url) {
            const TUrlsServico urls = ObterUrlsPadrao();
            EXPECT_EQ(urls.Servico, *c.Url);
            EXPECT_EQ(urls.Wsdl, *c.Url + "?wsdl");
        } else {
            try {
                ObterUrlsPadrao();
                ADD_FAILURE() << "no error";
            } catch (const Exception& e) {
                EXPECT_EQ(e.what(), AmbienteNaoInformado);
            }
            // Checked before any proxy exists, also when the address is given.
            EXPECT_THROW(ObterServicoSolicitacao(false, Servidor.Url("/")), Exception);
        }
    }
    // No case reaches the server. Accepted cases only compute addresses, and rejected ones fail
    // before a proxy is built.
    EXPECT_EQ(Servidor.QuantidadeRequisicoes(), 0u);
}

TEST_F(EnderecoServico, ABranchRowGivesTheAddressOfTheBranchEnvironment)
{
    // ObterUrlsFilial takes the config object directly, so no URL row is needed, but the
    // environment still comes from the branch's modo_fp.
    auto config = std::make_shared<TFilialConfigFpUrl>();
    config->SetHomologacao("https://10.9.9.9:8443/h/ServicoSolicitacaoWS");
    config->SetProducao("https://10.8.8.8/p/ServicoSolicitacaoWS");
    Filial("'X'");
    EXPECT_EQ(ObterUrlsFilial(config).Servico, "https://10.8.8.8/p/ServicoSolicitacaoWS");
    EXPECT_EQ(ObterUrlsFilial(config).Wsdl, "https://10.8.8.8/p/ServicoSolicitacaoWS?wsdl");
    Filial("'Z'");
    EXPECT_EQ(ObterUrlsFilial(config).Servico, "https://10.9.9.9:8443/h/ServicoSolicitacaoWS");
    // An empty homologation address passes through unchanged, so the WSDL address is just ?wsdl. A
    // later test shows that sending to it fails.
    config->SetHomologacao("");
    EXPECT_EQ(ObterUrlsFilial(config).Servico, "");
    EXPECT_EQ(ObterUrlsFilial(config).Wsdl, "?wsdl");
    Filial("'x'");
    // Lowercase x is refused even when a config is given.
    EXPECT_THROW(ObterUrlsFilial(config), Exception);
}

TEST_F(EnderecoServico, AProductionBranchPostsToExactlyTheUrlOfItsRow)
{
    Filial("'X'");
    // Both columns point at the test server under different paths, so the path it receives shows
    // which column was chosen.
    Urls(Aspas(Servidor.Url("/homologa/ServicoSolicitacaoWS")), Aspas(Servidor.Url("/outro/ServicoSolicitacaoWS")));
    EXPECT_EQ(Estornar(*ObterServicoSolicitacao()), "00E");
    ASSERT_EQ(Servidor.QuantidadeRequisicoes(), 1u);
    EXPECT_EQ(Servidor.UltimaRequisicao().Caminho, "/outro/ServicoSolicitacaoWS");

    Filial("'Z'");
    // A new proxy, made after modo_fp became Z, follows the updated row and posts to the
    // homologation path.
    EXPECT_EQ(Estornar(*ObterServicoSolicitacao()), "00E");
    EXPECT_EQ(Servidor.UltimaRequisicao().Caminho, "/homologa/ServicoSolicitacaoWS");

    // An explicit address wins over the computed one.
    EXPECT_EQ(Estornar(*ObterServicoSolicitacao(false, Servidor.Url("/explicito"))), "00E");
    EXPECT_EQ(Servidor.UltimaRequisicao().Caminho, "/explicito");
}

TEST_F(EnderecoServico, AHomologationBranchWhoseRowLacksItsUrlReachesNoServer)
{
    Filial("'Z'");
    Urls("''", Aspas(Servidor.Url("/producao")));
    // The proxy is still built with an empty homologation address. The failure comes at the send,
    // even though producao holds a working URL.
    const auto porta = ObterServicoSolicitacao();
    EXPECT_THROW(Estornar(*porta), Exception);
    Urls("NULL", Aspas(Servidor.Url("/producao")));
    EXPECT_THROW(Estornar(*ObterServicoSolicitacao()), Exception);
    // Neither failed send produced a request.
    EXPECT_EQ(Servidor.QuantidadeRequisicoes(), 0u);
}

TEST_F(EnderecoServico, TheWsdlBindingTakesTheDescriptionAddressAndPostsToItsService)
{
    Filial("'X'");
    Urls("NULL", Aspas(Servidor.Url("/wsdl/ServicoSolicitacaoWS")));
    // A raw pointer is kept so the transport can be inspected after ObterServicoSolicitacao takes
    // ownership of it.
    auto proxy = std::make_unique<TTransporteHttps>();
    TTransporteHttps* observado = proxy.get();
    // The first argument selects the WSDL binding. The transport gets the description address,
    // service and port, and its URL stays empty. The request still posts to the service path,
    // without ?wsdl.
    const auto porta = ObterServicoSolicitacao(true, "", std::move(proxy));
    EXPECT_EQ(observado->WSDLLocation, Servidor.Url("/wsdl/ServicoSolicitacaoWS?wsdl"));
    EXPECT_EQ(observado->Service, "ServicoSolicitacaoWSService");
    EXPECT_EQ(observado->Port, "ServicoSolicitacaoWS");
    EXPECT_EQ(observado->URL, "");
    EXPECT_EQ(Estornar(*porta), "00E");
    EXPECT_EQ(Servidor.UltimaRequisicao().Caminho, "/wsdl/ServicoSolicitacaoWS");
}

TEST_F(EnderecoServico, ABranchIdThatIsNotAWholeNumberFailsBeforeAnySql)
{
    Filial("'X'");
    // CodLogica holds SQL text instead of a whole number.
    EscreverSistemaIni("[FilialMatriz]\r\nusa_fislogica=1\r\nCodLogica=1 OR 1=1\r\n");
    // Without the tables, any statement that ran would fail with the database's error instead.
    Banco->Executar("DROP TABLE filial; DROP TABLE filial_config_fp_url; DROP TABLE usuario");
    EXPECT_THROW(ObterServicoSolicitacao(), EConvertError);
    EXPECT_THROW(ObterUrlsPadrao(), EConvertError);
    // All three entry points raise EConvertError, showing the branch id is converted before any
    // statement runs. This holds for MontarUsuarioFarmacia too, whose user id is a valid number.
    EXPECT_THROW(MontarUsuarioFarmacia(1), EConvertError);
}

} // namespace
