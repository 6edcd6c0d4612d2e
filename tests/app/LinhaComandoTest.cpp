// The history from the command line: what support collects from a workstation, without a window or MySQL.
#include "app/LinhaComando.h"
#include "data/PastaExecutavel.h"
#include "diario/TDiarioCancelamentos.h"
#include "support/EnvioDiarioTeste.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace {

// The bytes every CSV output starts with, ahead of the header, even when there are no rows.
const std::string Bom = "\xEF\xBB\xBF";
// Fourteen semicolon-separated columns, the line ended by CR LF like every row.
const std::string Cabecalho = "Data e hora;Operador;Autorização;Desfecho;Código;Mensagem do serviço;Nº do estorno;"
                              "Código do operador;CPF do operador;Filial;CNPJ da filial;Ambiente;URL;Produtos\r\n";

class LinhaComando : public ::testing::Test
{
protected:
    // Each test gets its own executable folder, so the journal is created in a fresh temporary
    // folder; the destructor resets it.
    LinhaComando() { DefinirPastaExecutavel(Pasta.Caminho()); }
    ~LinhaComando() override { DefinirPastaExecutavel(""); }

    // The program's arguments after its name; the exit status, with what it wrote.
    std::optional<int> Executar(std::vector<std::string> argumentos)
    {
        // The program name goes first as argv[0], as the real command line has it; `argumentos` is
        // a by-value copy, so the pointers taken from it stay valid through the call.
        argumentos.insert(argumentos.begin(), "cancelar-fp");
        std::vector<char*> argv;
        for (std::string& a : argumentos)
            argv.push_back(a.data());
        // Both streams are emptied, so each call's output is checked on its own.
        Saida.str("");
        Erro.str("");
        return ExecutarLinhaComando(static_cast<int>(argv.size()), argv.data(), Saida, Erro);
    }
    void Registrar(const std::string& autorizacao, const std::string& momento)
    {
        TDiarioCancelamentos diario(TDiarioCancelamentos::CaminhoPadrao());
        // Production, and an operator without a CPF: the columns that differ from the other journal tests.
        TEnvioDiario e = EnvioDiarioTeste(autorizacao, momento, {{"7891000000014", 30, std::nullopt, ""}});
        e.Ambiente = "produção";
        e.Url = "https://10.0.0.1:9443/farmaciapopular/services/ServicoSolicitacaoWS";
        e.UsuarioId = 7;
        e.UsuarioNome = "José";
        e.UsuarioCpf = "";
        const long long id = diario.RegistrarEnvio(e);
        // The send is closed as accepted, with code 00E and estorno number 81, and the product
        // fully cancelled.
        diario.RegistrarDesfecho(id, {TSituacaoDiario::Aceito, "00E", "", "81", {{"7891000000014", {}, 30, ""}}});
    }

    teste::TPastaTemporaria Pasta;
    std::ostringstream Saida;
    std::ostringstream Erro;
};

TEST_F(LinhaComando, WithoutTheSwitchTheProgramStartsAsUsual)
{
    // nullopt means the command line asks for nothing, and the program goes on to open its window;
    // Qt's own switches do not change that.
    EXPECT_EQ(Executar({}), std::nullopt);
    EXPECT_EQ(Executar({"-platform", "offscreen"}), std::nullopt);
}

TEST_F(LinhaComando, TheHistoryIsTheCsvOfThePeriodAndAMissingJournalGivesTheHeaderAlone)
{
    EXPECT_EQ(Executar({"--historico"}), 0);
    EXPECT_EQ(Saida.str(), Bom + Cabecalho);
    // Reading an absent journal creates no file.
    EXPECT_FALSE(Pasta.Existe("diario_cancelamentos.db"));

    Registrar("111", "2026-03-31T18:00:00-03:00");
    Registrar("222", "2026-04-01T09:30:05-03:00");
    // Traced from the record: the local time with its -03:00 offset becomes 01/04/2026 09:30:05,
    // the authorization and estorno number are written as ="…", the empty CPF leaves an empty
    // column, and the product reads "code enviado 30 cancelado 30".
    const std::string linha222
        = "01/04/2026 09:30:05;José;=\"222\";Aceito;00E;;=\"81\";7;;1;=\"11222333000181\";produção;"
          "https://10.0.0.1:9443/farmaciapopular/services/ServicoSolicitacaoWS;"
          "7891000000014 enviado 30 cancelado 30\r\n";
    EXPECT_EQ(Executar({"--historico", "--desde", "2026-04-01"}), 0);
    EXPECT_EQ(Saida.str(), Bom + Cabecalho + linha222);
    EXPECT_EQ(Erro.str(), "");
    // Options may come in any order; the first row after the header is the 31 March record.
    EXPECT_EQ(Executar({"--ate", "2026-03-31", "--historico"}), 0);
    EXPECT_EQ(Saida.str().substr(Bom.size() + Cabecalho.size(), 25), "31/03/2026 18:00:00;José");
    EXPECT_EQ(Executar({"--historico"}), 0);
    const std::string tudo = Saida.str();
    // Without a period, both records appear: header plus two rows gives three line ends.
    EXPECT_EQ(std::count(tudo.begin(), tudo.end(), '\n'), 3);
}

TEST_F(LinhaComando, ABadArgumentIsExplainedWithStatusTwo)
{
    struct Caso
    {
        std::vector<std::string> Argumentos;
        std::string Erro;
    };
    // Each mistake gives status 2, its message on the error stream and nothing on the output; a
    // missing value after --ate is reported as an empty date.
    const Caso casos[] = {
        {{"--historico", "--desde", "2026-02-30"}, "data inválida em --desde: \"2026-02-30\""},
        {{"--historico", "--ate", "01/04/2026"}, "data inválida em --ate: \"01/04/2026\""},
        {{"--historico", "--ate"}, "data inválida em --ate: \"\""},
        {{"--historico", "--depois", "2026-01-01"}, "opção desconhecida: \"--depois\""},
        {{"--historico", "--desde", "2026-05-01", "--ate", "2026-04-01"}, "o período está invertido"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(Executar(c.Argumentos), 2);
        EXPECT_NE(Erro.str().find(c.Erro), std::string::npos) << Erro.str();
        EXPECT_EQ(Saida.str(), "");
    }
}

} // namespace
