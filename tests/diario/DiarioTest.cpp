// The journal of the cancellations sent, against real SQLite files in a folder of each test's own.
#include "diario/CsvDiario.h"
#include "diario/MomentoDiario.h"
#include "diario/PastaDiario.h"
#include "diario/TDiarioCancelamentos.h"
#include "support/EnvioDiarioTeste.h"
#include "support/PastaTemporaria.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sstream>

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Every send carries the same two products, with 120 and 28 sent; only the authorisation and the
// moment vary, so tests can filter by authorisation.
TEnvioDiario Envio(const std::string& autorizacao, const std::string& momento = "2026-05-04T14:03:27-03:00")
{
    return EnvioDiarioTeste(
        autorizacao, momento, {{"7891000100110", 120, std::nullopt, ""}, {"7891000100127", 28, std::nullopt, ""}});
}

// Opens its own SQLite connection to touch the file outside the journal, and returns the result of
// sqlite3_exec (SQLITE_OK on success).
int ExecutarSql(const std::string& caminho, const char* sql)
{
    sqlite3* banco = nullptr;
    sqlite3_open(caminho.c_str(), &banco);
    const int r = sqlite3_exec(banco, sql, nullptr, nullptr, nullptr);
    sqlite3_close(banco);
    return r;
}

class Diario : public ::testing::Test
{
protected:
    std::string Caminho() const { return Pasta.Caminho() + "diario_cancelamentos.db"; }
    // The names are sorted so that comparisons against an expected list do not depend on the order
    // the directory gives.
    std::vector<std::string> Arquivos() const
    {
        std::vector<std::string> nomes;
        for (const auto& e : std::filesystem::directory_iterator(Pasta.Caminho()))
            nomes.push_back(e.path().filename().string());
        std::sort(nomes.begin(), nomes.end());
        return nomes;
    }

    teste::TPastaTemporaria Pasta;
};

TEST_F(Diario, TheRowIsThereBeforeTheAnswerAndCarriesEachKindOfOutcomeAfterIt)
{
    struct Caso
    {
        const char* Nome;
        TDesfechoDiario Desfecho;
        std::vector<TProdutoDiario> Produtos;
    };
    // The expected products pair each quantity sent with the quantity the answer gives as
    // cancelled. A product that is sent but not named in the answer keeps an empty cancelled
    // value. A refusal or a failure cancels nothing.
    const Caso casos[] = {
        {"accepted",
            {TSituacaoDiario::Aceito, "00E", "", "4711",
                {{"7891000100110", {}, 120, ""}, {"7891000100127", {}, 28, ""}}},
            {{"7891000100110", 120, 120, ""}, {"7891000100127", 28, 28, ""}}},
        // A product only the answer names is added after those sent.
        {"partly accepted",
            {TSituacaoDiario::Parcial, "01E", "", "4712",
                {{"7891000100110", {}, 2.5, ""}, {"7891000100134", {}, 0, "Não vendido"}}},
            {{"7891000100110", 120, 2.5, ""}, {"7891000100127", 28, {}, ""}, {"7891000100134", {}, 0, "Não vendido"}}},
        {"refused", {TSituacaoDiario::Recusado, "04E", "Autorização não encontrada.", "", {}},
            {{"7891000100110", 120, {}, ""}, {"7891000100127", 28, {}, ""}}},
        {"send failure", {TSituacaoDiario::Falha, "", "Tempo esgotado.", "", {}},
            {{"7891000100110", 120, {}, ""}, {"7891000100127", 28, {}, ""}}},
    };
    TDiarioCancelamentos diario(Caminho());
    // A second instance on the same file shows that the row and its outcome are visible to another
    // connection, not only to the one that wrote them.
    TDiarioCancelamentos outraConexao(Caminho());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        const long long id = diario.RegistrarEnvio(Envio(c.Nome));
        TFiltroDiario filtro;
        filtro.Autorizacao = c.Nome;
        auto lidos = outraConexao.Consultar(filtro, true);
        ASSERT_EQ(lidos.size(), 1u);
        // The row is already stored as Enviado between RegistrarEnvio and RegistrarDesfecho,
        // before any answer.
        EXPECT_EQ(lidos[0].Situacao, TSituacaoDiario::Enviado);
        EXPECT_EQ(lidos[0].UsuarioCpf, "52998224725");
        EXPECT_EQ(lidos[0].Url, Envio("").Url);
        EXPECT_EQ(lidos[0].Produtos, Envio("").Produtos);

        diario.RegistrarDesfecho(id, c.Desfecho);
        lidos = outraConexao.Consultar(filtro, true);
        ASSERT_EQ(lidos.size(), 1u);
        EXPECT_EQ(lidos[0].Situacao, c.Desfecho.Situacao);
        EXPECT_EQ(lidos[0].Codigo, c.Desfecho.Codigo);
        EXPECT_EQ(lidos[0].Mensagem, c.Desfecho.Mensagem);
        EXPECT_EQ(lidos[0].NuEstorno, c.Desfecho.NuEstorno);
        EXPECT_EQ(lidos[0].Produtos, c.Produtos);
        EXPECT_EQ(outraConexao.Produtos(id), c.Produtos);
    }
    // Newest first.
    const auto todos = outraConexao.Consultar({}, false);
    ASSERT_EQ(todos.size(), 4u);
    EXPECT_EQ(todos.front().Autorizacao, "send failure");
    EXPECT_EQ(todos.back().Autorizacao, "accepted");
}

TEST_F(Diario, ARowLeftWithoutAnswerIsMarkedUnknownOnceItsProgramHasEnded)
{
    // Kept in a unique_ptr so that it can be destroyed partway through, standing in for its
    // program ending.
    auto primeiro = std::make_unique<TDiarioCancelamentos>(Caminho());
    primeiro->RegistrarEnvio(Envio("111"));
    TDiarioCancelamentos segundo(Caminho());
    // Its program still runs: the call may yet be answered.
    EXPECT_TRUE(segundo.MarcarEnviosInterrompidos().empty());
    primeiro.reset();
    const auto marcados = segundo.MarcarEnviosInterrompidos();
    ASSERT_EQ(marcados.size(), 1u);
    EXPECT_EQ(marcados[0].Autorizacao, "111");
    EXPECT_EQ(marcados[0].Situacao, TSituacaoDiario::Desconhecido);
    // A row marked once is not reported again by the next call.
    EXPECT_TRUE(segundo.MarcarEnviosInterrompidos().empty());
    EXPECT_EQ(segundo.Consultar({}, false).at(0).Situacao, TSituacaoDiario::Desconhecido);
    // It counts as a cancellation that may have gone through; a refusal does not.
    EXPECT_TRUE(segundo.UltimoCancelamentoEfetivo("11222333000181", "111"));
    // A CNPJ other than the builder's branch (11222333000181) finds nothing for the same
    // authorisation.
    EXPECT_FALSE(segundo.UltimoCancelamentoEfetivo("99999999000191", "111"));
}

TEST_F(Diario, AFolderThatCannotBeWrittenFailsWithItsReasonAndCreatesNothing)
{
    // A plain file named "arquivo" makes the journal's parent path something that is not a folder.
    Pasta.Escrever("arquivo", "não é uma pasta");
    TDiarioCancelamentos diario(Pasta.Caminho() + "arquivo/diario_cancelamentos.db");
    try {
        diario.RegistrarEnvio(Envio("1"));
        FAIL() << "no error";
    } catch (const EDiarioError& e) {
        EXPECT_THAT(e.what(), StartsWith("o arquivo não pôde ser aberto ou criado"));
    }
    // Reading a journal that does not exist lists nothing and does not create it.
    TDiarioCancelamentos ausente(Caminho());
    EXPECT_TRUE(ausente.Consultar({}, true).empty());
    EXPECT_TRUE(ausente.MarcarEnviosInterrompidos().empty());
    // Only "arquivo" remains, so neither the failed send nor the reads on the missing journal
    // created any file.
    EXPECT_EQ(Arquivos(), std::vector<std::string> {"arquivo"});
}

TEST_F(Diario, ADamagedFileIsSetAsideUnderTheTimeAndANewJournalSaysSo)
{
    // 8192 copies of one byte, which is not an SQLite file.
    const std::string lixo(8192, '\x5a');
    Pasta.Escrever("diario_cancelamentos.db", lixo);
    TDiarioCancelamentos diario(Caminho());
    diario.RegistrarEnvio(Envio("222"));
    EXPECT_EQ(diario.Consultar({}, false).size(), 1u);
    const auto arquivos = Arquivos();
    const auto separado = std::find_if(arquivos.begin(), arquivos.end(),
        [](const std::string& n) { return n.starts_with("diario_cancelamentos.db.danificado-"); });
    ASSERT_NE(separado, arquivos.end());
    // The set-aside file keeps the damaged bytes exactly.
    EXPECT_EQ(Pasta.Ler(*separado), lixo);
    EXPECT_THAT(diario.TomarAviso(), HasSubstr(*separado));
    // TomarAviso hands over the notice naming the set-aside file once; the second call finds
    // nothing left.
    EXPECT_EQ(diario.TomarAviso(), "");
    const auto ocorrencias = diario.Ocorrencias();
    ASSERT_EQ(ocorrencias.size(), 1u);
    // Besides the one-time notice, the new journal keeps a lasting record of what happened.
    EXPECT_THAT(ocorrencias[0], HasSubstr("estava danificado e foi guardado como"));
}

TEST_F(Diario, AFileOfANewerProgramIsLeftAlone)
{
    // A user_version above the journal's own marks a file of a newer schema, and the error message
    // cites it.
    ASSERT_EQ(ExecutarSql(Caminho(), "CREATE TABLE futura (x); PRAGMA user_version = 7;"), SQLITE_OK);
    TDiarioCancelamentos diario(Caminho());
    EXPECT_THAT([&] { diario.RegistrarEnvio(Envio("1")); },
        ::testing::ThrowsMessage<EDiarioError>(HasSubstr("versão mais nova do programa (esquema 7")));
    // The foreign table is still readable, so the journal neither migrated nor replaced the file.
    EXPECT_EQ(ExecutarSql(Caminho(), "SELECT x FROM futura"), SQLITE_OK);
}

TEST_F(Diario, ThePeriodAndTheAuthorisationFilterAndTheCsvIsExactlyWhatASpreadsheetReads)
{
    TDiarioCancelamentos diario(Caminho());
    // The three sends straddle a month's end: a at 30/04 23:59:59, b at 01/05 00:00:00, and 555 on
    // 02/05, left without an outcome.
    const long long a = diario.RegistrarEnvio(Envio("123456789", "2026-04-30T23:59:59-03:00"));
    diario.RegistrarDesfecho(a, {TSituacaoDiario::Parcial, "01E", "", "4711", {{"7891000100110", {}, 2.5, ""}}});
    const long long b = diario.RegistrarEnvio(Envio("987654321", "2026-05-01T00:00:00-03:00"));
    diario.RegistrarDesfecho(b,
        {TSituacaoDiario::Recusado, "04E", "=Autorização; \"não\" encontrada", "",
            {{"7891000100127", {}, 0, "Sem saldo"}}});
    diario.RegistrarEnvio(Envio("555", "2026-05-02T08:00:00-03:00"));

    // The history's list holds the same rows as the full query, each with the columns it shows.
    const auto autorizacoes = [&](TFiltroDiario f) {
        std::vector<std::string> r;
        std::vector<TLinhaDiario> esperadas;
        for (const auto& e : diario.Consultar(f, false)) {
            r.push_back(e.Autorizacao);
            esperadas.push_back({e.Id, e.Momento, e.UsuarioNome, e.Autorizacao, e.Situacao, e.Codigo, e.Mensagem});
        }
        EXPECT_EQ(diario.Listar(f), esperadas);
        return r;
    };
    using V = std::vector<std::string>;
    // The filter holds from, to and authorisation. The start date is inclusive, so b at midnight
    // of 01/05 is included.
    EXPECT_EQ(autorizacoes({"2026-05-01", "", ""}), (V {"555", "987654321"}));
    // The end date takes in the whole day: 23:59:59 of 30/04 is included, while midnight of 01/05
    // is not.
    EXPECT_EQ(autorizacoes({"", "2026-04-30", ""}), (V {"123456789"}));
    EXPECT_EQ(autorizacoes({"2026-05-01", "2026-05-01", ""}), (V {"987654321"}));
    EXPECT_EQ(autorizacoes({"", "", "123456789"}), (V {"123456789"}));
    // The filters combine, and no row matches both the date and the authorisation.
    EXPECT_EQ(autorizacoes({"2026-05-02", "", "123456789"}), V {});

    std::ostringstream csv;
    // The CSV starts with a UTF-8 BOM, separates fields with semicolons, ends lines with CRLF and
    // lists the newest first. A message starting with "=" gets a leading apostrophe and doubled
    // quotes inside its quoted cell. The decimal comma in "2,5" makes the products cell quoted.
    EscreverCsvDiario(csv, diario.Consultar({"", "2026-05-01", ""}, true));
    EXPECT_EQ(csv.str(),
        "\xEF\xBB\xBF"
        "Data e hora;Operador;Autorização;Desfecho;Código;Mensagem do serviço;Nº do estorno;Código do operador;"
        "CPF do operador;Filial;CNPJ da filial;Ambiente;URL;Produtos\r\n"
        "01/05/2026 00:00:00;Ana Souza;=\"987654321\";Recusado;04E;\"'=Autorização; \"\"não\"\" encontrada\";;10;"
        "=\"52998224725\";1;=\"11222333000181\";homologação;"
        "https://127.0.0.1:9443/farmaciahomologa/services/ServicoSolicitacaoWS;"
        "7891000100110 enviado 120 | 7891000100127 enviado 28 cancelado 0 - Sem saldo\r\n"
        "30/04/2026 23:59:59;Ana Souza;=\"123456789\";Parcialmente aceito;01E;;=\"4711\";10;=\"52998224725\";1;"
        "=\"11222333000181\";homologação;https://127.0.0.1:9443/farmaciahomologa/services/ServicoSolicitacaoWS;"
        "\"7891000100110 enviado 120 cancelado 2,5 | 7891000100127 enviado 28\"\r\n");
}

TEST(MomentoDiario, LocalTimeCarriesItsOffsetAndDatesAreCheckedAgainstTheCalendar)
{
    // The result is 25 characters long: 19 for the date and time, plus 6 for the "+HH:MM" offset.
    // The offset depends on the machine's zone, so only the shape is checked.
    const std::string m = MomentoLocal(1777914207); // 2026-05-04T17:03:27Z
    ASSERT_EQ(m.size(), 25u);
    EXPECT_EQ(m[10], 'T');
    EXPECT_TRUE(m[19] == '+' || m[19] == '-');
    // The wall time is kept as written, with only the order changed to dd/mm/yyyy; text that
    // cannot be parsed gives an empty string.
    EXPECT_EQ(DataHoraBrasileira("2026-05-04T14:03:27-03:00"), "04/05/2026 14:03:27");
    EXPECT_EQ(DataHoraBrasileira("ontem"), "");
    // 2024 and 2000 are leap years, while 1900, a century not divisible by 400, is not; unpadded
    // or two-digit forms are refused.
    for (const char* boa : {"2026-02-28", "2024-02-29", "2000-02-29"})
        EXPECT_TRUE(DataIsoValida(boa)) << boa;
    for (const char* ruim : {"2026-02-29", "1900-02-29", "2026-13-01", "2026-04-31", "2026-4-1", "26-04-01", ""})
        EXPECT_FALSE(DataIsoValida(ruim)) << ruim;
    EXPECT_EQ(DataBrasileiraParaIso("29/02/2024"), "2024-02-29");
    // An impossible date such as 31 April gives an empty string instead of rolling over.
    EXPECT_EQ(DataBrasileiraParaIso("31/04/2026"), "");
}

} // namespace

namespace {

TEST(PastaDiario, AProgramOnThisMachinesDiskKeepsItsJournalBesideItself)
{
    const teste::TPastaTemporaria pasta;
    // Given the temporary folder, PastaDiario returns that same folder.
    EXPECT_EQ(PastaDiario(pasta.Caminho()), pasta.Caminho());
}

} // namespace
