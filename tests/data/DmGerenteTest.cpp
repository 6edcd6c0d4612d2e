/*
 * Tests TdmGerente against the scratch database: single-value lookups with defaults, parameters
 * bound by position, typed field values, statements run again, and error recovery. The
 * ConectarBanco tests point connection.conf at a port with no server and answer the retry question
 * through PerguntaRoteirizada. That class records each title and text it receives and answers from
 * a script. This shows when the question is asked, what it says, and which connections end up
 * open.
 */
#include "data/IPerguntaOperador.h"
#include "data/UConnectionInfoClass.h"
#include "data/UDmGerente.h"
#include "support/BancoTeste.h"
#include "support/ReleTcp.h"
#include "util/Excecoes.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

class DmGerente : public teste::TesteComBanco
{
};

TEST_F(DmGerente, ConsultarValorGivesTheDefaultForNoRowOrNull)
{
    Banco->Executar("INSERT INTO filial (filial_id, nome, modo_fp) VALUES (1, 'Matriz', NULL)");
    // ConsultarValor gives the first column of the first row; a missing row (id 2) or a NULL value
    // (modo_fp) gives the default instead.
    EXPECT_EQ(dmGerente->ConsultarValor("SELECT nome FROM filial WHERE filial_id = :fid", "padrao", {1}).AsString(),
        "Matriz");
    EXPECT_EQ(dmGerente->ConsultarValor("SELECT nome FROM filial WHERE filial_id = :fid", "padrao", {2}).AsString(),
        "padrao");
    EXPECT_EQ(dmGerente->ConsultarValor("SELECT modo_fp FROM filial WHERE filial_id = :fid", "X", {1}).AsString(), "X");
    EXPECT_EQ(dmGerente->ConsultarValor("SELECT count(*) FROM filial", 0).AsInteger(), 1);
}

TEST_F(DmGerente, ParametersAreBoundByPositionWhateverTheirNames)
{
    // The two rows differ only in filial_id, so 20 comes back only if both parameters are bound,
    // and in the right order.
    Banco->Executar("INSERT INTO venda_autorizacao_fp (pre_autorizacao, filial_id, produto_id) VALUES "
                    "('1.234', 1, 10), ('1.234', 2, 20)");
    // ":x" sits inside a string literal, so the statement has two parameters, not three.
    const std::string sql = "SELECT produto_id FROM venda_autorizacao_fp WHERE pre_autorizacao = :paut "
                            "AND filial_id = :fid AND 'literal :x' <> ''";
    EXPECT_EQ(dmGerente->ConsultarValor(sql, 0, {"1.234", 2}).AsInteger(), 20);
    // A value that looks like SQL is only ever a value.
    EXPECT_EQ(dmGerente->ConsultarValor(sql, -1, {"1.234' OR '1'='1", 1}).AsInteger(), -1);
    // ":b" comes first in the text, so it takes the first value, "primeiro"; the names themselves
    // play no part.
    auto consulta = dmGerente->AbrirConsulta("SELECT :b AS b, :a AS a", {"primeiro", 2});
    EXPECT_EQ(consulta->FieldByName("b").AsString(), "primeiro");
    EXPECT_EQ(consulta->FieldByName("a").AsInteger(), 2);
}

TEST_F(DmGerente, ValuesArriveTypedAndAccentsIntact)
{
    Banco->Executar("INSERT INTO filial (filial_id, nome, cgc) VALUES (1, 'Farmácia São João', NULL);"
                    "INSERT INTO identificacao_servidor VALUES (3, '1', 'L', '2026-12-08 08:05:09', 'h')");
    // One branch row and one identification row, joined without a condition, give exactly one row.
    auto consulta = dmGerente->AbrirConsulta("SELECT f.filial_id, f.nome, f.cgc, i.data_identificacao, 2.5 AS real_, "
                                             "NULL AS nulo FROM filial f, identificacao_servidor i");
    ASSERT_EQ(consulta->RecordCount(), 1);
    // The id arrives as an integer variant, not as text.
    EXPECT_TRUE(consulta->FieldByName("filial_id").Valor.IsInteger());
    EXPECT_EQ(consulta->FieldByName("nome").AsString(), "Farmácia São João");
    EXPECT_TRUE(consulta->FieldByName("cgc").IsNull());
    // A NULL field reads as an empty string.
    EXPECT_EQ(consulta->FieldByName("cgc").AsString(), "");
    EXPECT_EQ(consulta->FieldByName("data_identificacao").AsDateTime(), (TDateTime {2026, 12, 8, 8, 5, 9, 0}));
    EXPECT_DOUBLE_EQ(consulta->FieldByName("real_").AsFloat(), 2.5);
    EXPECT_TRUE(consulta->FieldByName("nulo").IsNull());
    // An unknown field name raises EDatabaseError instead of giving an empty value.
    EXPECT_THROW(consulta->FieldByName("nao_existe"), EDatabaseError);
    consulta->Next();
    EXPECT_TRUE(consulta->Eof());
}

// A statement is prepared once per connection and keeps its binds; each run still reads its own result whole.
TEST_F(DmGerente, AStatementRunAgainReadsWhatItReturnsThisTime)
{
    // The lengths 3, 5000 and 2 check that the 5000-character result is not cut to the size of the
    // first run, and that the 2-character run keeps nothing of the longer one.
    const std::string texto = "SELECT REPEAT('x', :n) AS texto";
    EXPECT_EQ(dmGerente->ConsultarValor(texto, "", {3}).AsString(), "xxx");
    EXPECT_EQ(dmGerente->ConsultarValor(texto, "", {5000}).AsString(), std::string(5000, 'x'));
    EXPECT_EQ(dmGerente->ConsultarValor(texto, "", {2}).AsString(), "xx");

    // A column of another type once its table has changed.
    Banco->Executar("CREATE TABLE mudanca (a INT); INSERT INTO mudanca VALUES (7)");
    const std::string todas = "SELECT * FROM mudanca";
    // The same text, run after the column changes to VARCHAR, must give the string "sete", not the
    // integer type read before.
    EXPECT_EQ(dmGerente->AbrirConsulta(todas)->FieldByName("a").Valor, TVariant(7));
    Banco->Executar("ALTER TABLE mudanca MODIFY a VARCHAR(10); UPDATE mudanca SET a = 'sete'");
    EXPECT_EQ(dmGerente->AbrirConsulta(todas)->FieldByName("a").Valor, TVariant("sete"));
}

TEST_F(DmGerente, StatementsAndZeosLookups)
{
    // ExecutarSql returns the number of affected rows, here 2.
    EXPECT_EQ(dmGerente->ExecutarSql("INSERT INTO filial (filial_id, nome) VALUES (1, 'a'), (2, 'b')"), 2);
    EXPECT_EQ(dmGerente->ConsultarValorZeos("SELECT nome FROM filial WHERE filial_id = 2").AsString(), "b");
    // With no row and no default, ConsultarValorZeos gives a null; given "d", it gives "d".
    EXPECT_TRUE(dmGerente->ConsultarValorZeos("SELECT nome FROM filial WHERE filial_id = 9").IsNull());
    EXPECT_EQ(dmGerente->ConsultarValorZeos("SELECT nome FROM filial WHERE filial_id = 9", "d").AsString(), "d");
    auto dados = dmGerente->AbrirClientDataSet("SELECT nome FROM filial ORDER BY filial_id");
    EXPECT_EQ(dados->RecordCount(), 2);
    // The failure is raised to the caller, and the next call on the shared query still works.
    EXPECT_THROW(dmGerente->ConsultarValor("SELECT * FROM tabela_que_nao_existe", 0), EDatabaseError);
    EXPECT_EQ(dmGerente->ConsultarValor("SELECT 7", 0).AsInteger(), 7); // the shared query recovers
}

TEST_F(DmGerente, ModuleLogsInAsRootAndTheSettingsConnectionAsTheFilesUser)
{
    // SUBSTRING_INDEX keeps only the user part of CURRENT_USER(), without the host.
    EXPECT_EQ(dmGerente->ConsultarValor("SELECT SUBSTRING_INDEX(CURRENT_USER(), '@', 1)", "").AsString(), "root");
    TMyConnection& ajustes = TConnectionInfo::GetInstance().GetConnection();
    EXPECT_EQ(ajustes.Executar("SELECT SUBSTRING_INDEX(CURRENT_USER(), '@', 1)", {}).Linhas.at(0).at(0).AsString(),
        teste::TServidorTeste::DoAmbiente().Usuario);
    // The settings connection is a separate object from the module's local connection.
    EXPECT_NE(&ajustes, &dmGerente->DBLocal);
}

// Answers the retry question with a script and records what was asked.
class PerguntaRoteirizada : public IPerguntaOperador
{
public:
    // Called with the number of questions asked so far, counting from 1, so a script can answer
    // each round differently.
    std::function<bool(int)> Responder;
    std::vector<std::pair<std::string, std::string>> Perguntas;
    bool PerguntarSimNao(const std::string& titulo, const std::string& texto) override
    {
        Perguntas.emplace_back(titulo, texto);
        return Responder(static_cast<int>(Perguntas.size()));
    }
};

class ConectarBanco : public teste::TesteComBanco
{
protected:
    // Writes a connection.conf that names a free port with no server behind it. The cached
    // instances are forgotten first, so the module built next reads these settings.
    void ApontarParaPortaSemServidor()
    {
        Porta = teste::TReleTcp::PortaLivre();
        EsquecerInstancias();
        const teste::TServidorTeste& s = teste::TServidorTeste::DoAmbiente();
        EscreverConnectionConf("127.0.0.1:" + std::to_string(Porta), Banco->Nome(), s.Usuario, s.Senha);
    }
    int Porta = 0;
    PerguntaRoteirizada Pergunta;
};

TEST_F(ConectarBanco, YesRetriesAndReachesAServerThatCameUpMeanwhile)
{
    ApontarParaPortaSemServidor();
    std::unique_ptr<teste::TReleTcp> rele;
    // Answering starts a relay from the free port to the real server and says yes, so the retry
    // finds a server listening.
    Pergunta.Responder = [&](int) {
        rele = std::make_unique<teste::TReleTcp>(Porta, teste::TServidorTeste::DoAmbiente().Porta);
        return true;
    };
    TdmGerente modulo(&Pergunta);
    // true lets ConectarBanco ask the operator instead of raising.
    EXPECT_TRUE(modulo.ConectarBanco(true));
    ASSERT_EQ(Pergunta.Perguntas.size(), 1u);
    EXPECT_EQ(Pergunta.Perguntas[0].first, "Erro");
    const std::string& texto = Pergunta.Perguntas[0].second;
    // The question starts with the fixed prefix, carries the driver error, and ends by asking
    // whether to try again.
    EXPECT_EQ(texto.rfind("Não foi possível conectar no banco de dados local. Erro: ", 0), 0u) << texto;
    EXPECT_TRUE(texto.ends_with("\r\nDeseja tentar novamente?")) << texto;
    EXPECT_TRUE(modulo.DBLocal.Connected());
    EXPECT_EQ(modulo.ConsultarValor("SELECT DATABASE()", "").AsString(), Banco->Nome());
}

TEST_F(ConectarBanco, RetryKeepsTheSettingsReadAtFirstAndNoGivesFalse)
{
    ApontarParaPortaSemServidor();
    // The first answer fixes the file and says yes, but the retry still uses the settings read at
    // the start, so it fails again. The second answer says no.
    Pergunta.Responder = [&](int vez) {
        if (vez == 1) {
            const teste::TServidorTeste& s = teste::TServidorTeste::DoAmbiente();
            EscreverConnectionConf(s.Endereco(), Banco->Nome(), s.Usuario, s.Senha); // corrected, not re-read
            return true;
        }
        return false;
    };
    TdmGerente modulo(&Pergunta);
    EXPECT_FALSE(modulo.ConectarBanco(true));
    // Exactly two questions: the first failure and the failed retry.
    EXPECT_EQ(Pergunta.Perguntas.size(), 2u);
    EXPECT_FALSE(modulo.BancodeDados.Connected());
}

TEST_F(ConectarBanco, WithoutQuestionTheErrorPassesOn)
{
    ApontarParaPortaSemServidor();
    TdmGerente modulo(&Pergunta);
    // Without a question, the driver's error reaches the caller.
    EXPECT_THROW(modulo.ConectarBanco(false), EDatabaseError);
}

// The local connection fails while the first one connects (an account allowed one session): the retry
// question covers it, and success means both connections are open.
TEST_F(ConectarBanco, TheLocalConnectionFailingAfterTheFirstMeetsTheSameQuestion)
{
    // The account name includes the scratch database's name, and the account may hold only one
    // session at a time.
    const std::string usuario = "u_" + Banco->Nome();
    const std::string conta = "'" + usuario + "'@'%'";
    Banco->Executar("CREATE USER " + conta + " IDENTIFIED BY '" + teste::TServidorTeste::DoAmbiente().Senha
        + "' WITH MAX_USER_CONNECTIONS 1; GRANT ALL ON " + Banco->Nome() + ".* TO " + conta);
    enum class Resposta
    {
        SemPergunta,
        Nao,
        Sim
    };
    // Three rounds: with no question the error must be raised, with "no" the result is false, and
    // with "yes" the answer raises the limit to 2, so the retry can open both connections.
    for (const Resposta resposta : {Resposta::SemPergunta, Resposta::Nao, Resposta::Sim}) {
        SCOPED_TRACE(static_cast<int>(resposta));
        // The limit goes back to 1 at the start of every round.
        Banco->Executar("ALTER USER " + conta + " WITH MAX_USER_CONNECTIONS 1");
        Pergunta.Perguntas.clear();
        Pergunta.Responder = [&](int) {
            if (resposta == Resposta::Sim)
                Banco->Executar("ALTER USER " + conta + " WITH MAX_USER_CONNECTIONS 2");
            return resposta == Resposta::Sim;
        };
        TdmGerente modulo(&Pergunta);
        // Set after construction and before connecting, so the connection logs in as the limited
        // account.
        modulo.BancodeDados.Username = usuario;
        if (resposta == Resposta::SemPergunta) {
            EXPECT_THROW(modulo.ConectarBanco(false), EDatabaseError);
        } else {
            EXPECT_EQ(modulo.ConectarBanco(true), resposta == Resposta::Sim);
            ASSERT_EQ(Pergunta.Perguntas.size(), 1u);
            // The question carries the server's text about the session limit.
            EXPECT_NE(Pergunta.Perguntas[0].second.find("max_user_connections"), std::string::npos);
        }
        EXPECT_EQ(modulo.BancodeDados.Connected(), resposta == Resposta::Sim);
        EXPECT_EQ(modulo.DBLocal.Connected(), resposta == Resposta::Sim);
        if (resposta == Resposta::Sim) {
            // The account was created for host '%', so CURRENT_USER() reports "user@%".
            EXPECT_EQ(modulo.ConsultarValor("SELECT CURRENT_USER()", "").AsString(), usuario + "@%");
        }
    }
    // Accounts belong to the server, not to the scratch database, so this one is dropped here.
    Banco->Executar("DROP USER " + conta);
}

TEST_F(ConectarBanco, BranchIdThatIsNotAWholeNumberFailsInsideTheSameQuestion)
{
    // CodLogica is not a whole number, so using it as the branch id fails after the first
    // connection opens.
    EscreverSistemaIni("[FilialMatriz]\r\nusa_fislogica=1\r\nCodLogica=1 OR 1=1\r\n");
    EsquecerInstancias();
    Pergunta.Responder = [](int) { return false; };
    TdmGerente modulo(&Pergunta);
    // The conversion error goes into the same retry question, and the "no" answer gives false
    // while BancodeDados stays connected; without a question, EConvertError reaches the caller.
    EXPECT_FALSE(modulo.ConectarBanco(true));
    ASSERT_EQ(Pergunta.Perguntas.size(), 1u);
    EXPECT_NE(Pergunta.Perguntas[0].second.find("'1 OR 1=1' não é um valor inteiro válido"), std::string::npos);
    EXPECT_TRUE(modulo.BancodeDados.Connected());
    EXPECT_THROW(modulo.ConectarBanco(false), EConvertError);
}

} // namespace
