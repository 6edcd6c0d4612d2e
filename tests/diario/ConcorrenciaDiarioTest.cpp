// The journal shared by several programs at once, on a troubled disk, and against other code of the same program
// opening its files: against real SQLite files, with real processes.
#include "diario/TDiarioCancelamentos.h"
#include "support/DiscoSimulado.h"
#include "support/EnvioDiarioTeste.h"
#include "support/PastaTemporaria.h"
#include "util/TAoSair.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using teste::TDiscoSimulado;
using ::testing::HasSubstr;

TEnvioDiario Envio(const std::string& autorizacao)
{
    return EnvioDiarioTeste(autorizacao, "2026-05-04T14:03:27-03:00",
        {{"7891000100110", 120, std::nullopt, ""}, {"7891000100127", 28, std::nullopt, ""}});
}

const TDesfechoDiario Aceito {TSituacaoDiario::Aceito, "00E", "", "", {}};

// Programs forked at once and released together (none starts before all are ready); each one's exit status.
std::vector<int> ProgramasJuntos(int quantos, const std::function<int(int)>& programa)
{
    int largada[2];
    EXPECT_EQ(pipe(largada), 0);
    std::vector<pid_t> filhos;
    for (int i = 0; i < quantos; ++i) {
        const pid_t filho = fork();
        if (filho == 0) {
            close(largada[1]);
            char c;
            [[maybe_unused]] const auto lido = read(largada[0], &c, 1); // returns when the parent closes its end
            _exit(programa(i));
        }
        filhos.push_back(filho);
    }
    close(largada[0]);
    close(largada[1]);
    std::vector<int> estados;
    for (const pid_t filho : filhos) {
        int estado = 0;
        waitpid(filho, &estado, 0);
        estados.push_back(WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado));
    }
    return estados;
}

// A program apart, to look at the journal as another program on the workstation would; its exit status.
int OutroPrograma(const std::function<int()>& programa)
{
    return ProgramasJuntos(1, [&](int) { return programa(); }).at(0);
}

class ConcorrenciaDiario : public ::testing::Test
{
protected:
    std::string Caminho() const { return Pasta.Caminho() + "diario_cancelamentos.db"; }
    std::vector<std::string> Arquivos(const std::string& prefixo) const
    {
        std::vector<std::string> nomes;
        for (const auto& e : std::filesystem::directory_iterator(Pasta.Caminho()))
            if (e.path().filename().string().starts_with(prefixo))
                nomes.push_back(e.path().filename().string());
        return nomes;
    }

    teste::TPastaTemporaria Pasta;
};

TEST_F(ConcorrenciaDiario, WritersReleasedTogetherOnASlowDiskLoseNoRowAndFailNoWrite)
{
    // Every sync of the file takes as long as on a disk busy with synchronous writes: a write holds the file for
    // a while, and whoever waits behind it must still get its turn while the others write again and again. Each
    // writer writes for longer in all than the wait allowed for one turn, so that one passed over while the
    // others take turn after turn gives up, and is counted.
    const TDiscoSimulado disco(10);
    const int espera = TDiarioCancelamentos::EsperaVezMs;
    TDiarioCancelamentos::EsperaVezMs = 2000;
    const TAoSair restaurar([espera] { TDiarioCancelamentos::EsperaVezMs = espera; });
    constexpr int Envios = 10;
    for (const int escritores : {2, 4}) {
        SCOPED_TRACE(std::to_string(escritores) + " writers");
        std::filesystem::remove(Caminho());
        const auto estados = ProgramasJuntos(escritores, [&](int i) {
            int falhas = 0;
            TDiarioCancelamentos diario(Caminho());
            for (int n = 0; n < Envios; ++n) {
                try {
                    diario.RegistrarDesfecho(diario.RegistrarEnvio(Envio(std::to_string(i))), Aceito);
                } catch (const std::exception& e) {
                    if (falhas++ == 0)
                        std::fprintf(stderr, "writer %d, send %d: %s\n", i, n, e.what());
                }
            }
            return std::min(falhas, 100);
        });
        EXPECT_THAT(estados, ::testing::Each(0)) << "failed writes per writer";
        TDiarioCancelamentos diario(Caminho());
        const auto envios = diario.Consultar({}, true);
        EXPECT_EQ(envios.size(), static_cast<std::size_t>(escritores * Envios));
        for (const TEnvioDiario& e : envios) {
            EXPECT_EQ(e.Situacao, TSituacaoDiario::Aceito) << e.Id;
            EXPECT_EQ(e.Produtos.size(), 2u) << e.Id;
        }
    }
}

TEST_F(ConcorrenciaDiario, OtherCodeOpeningAndClosingTheJournalsFilesLeavesTheProgramsCallUnderWay)
{
    TDiarioCancelamentos diario(Caminho());
    diario.RegistrarEnvio(Envio("123456789"));
    // What a file dialog showing the folder does: every file of the journal opened and closed, by other code of
    // this program. A lock of the process that any close drops would be gone now.
    for (const auto& e : std::filesystem::directory_iterator(Pasta.Caminho())) {
        std::FILE* f = std::fopen(e.path().c_str(), "rb");
        ASSERT_NE(f, nullptr) << e.path();
        std::fclose(f);
    }
    // Another program still finds this one's call under way: it marks nothing, and asks before sending it again.
    EXPECT_EQ(OutroPrograma([&] {
        TDiarioCancelamentos outro(Caminho());
        const auto anterior = outro.UltimoCancelamentoEfetivo("11222333000181", "123456789");
        const bool sendoEnviado = anterior && anterior->Situacao == TSituacaoDiario::Enviado;
        return outro.MarcarEnviosInterrompidos().empty() && sendoEnviado ? 0 : 1;
    }),
        0);
    EXPECT_EQ(diario.Consultar({}, false).at(0).Situacao, TSituacaoDiario::Enviado);
}

TEST_F(ConcorrenciaDiario, ARowSentByAProgramThatHasEndedReadsUnknownWhereverItIsReadAndNeverWhileItLives)
{
    // A program that dies during its call, after this one started.
    TDiarioCancelamentos diario(Caminho());
    diario.RegistrarEnvio(Envio("1"));
    ASSERT_EQ(OutroPrograma([&] {
        TDiarioCancelamentos morto(Caminho());
        morto.RegistrarEnvio(Envio("2"));
        _exit(0); // as a killed program: nothing of it runs after the call went out
        return 0;
    }),
        0);
    const auto situacao = [&](const std::string& autorizacao) {
        const auto linhas = diario.Listar({"", "", autorizacao});
        return linhas.empty() ? TSituacaoDiario::Falha : linhas[0].Situacao;
    };
    // This program's own call is still under way; the other's is unknown, for the history, the CSV and the
    // question before a send alike.
    EXPECT_EQ(situacao("1"), TSituacaoDiario::Enviado);
    EXPECT_EQ(situacao("2"), TSituacaoDiario::Desconhecido);
    EXPECT_EQ(diario.Consultar({"", "", "2"}, false).at(0).Situacao, TSituacaoDiario::Desconhecido);
    EXPECT_EQ(diario.UltimoCancelamentoEfetivo("11222333000181", "2")->Situacao, TSituacaoDiario::Desconhecido);
    // Marked in the file, not only shown so.
    sqlite3* banco = nullptr;
    ASSERT_EQ(sqlite3_open(Caminho().c_str(), &banco), SQLITE_OK);
    sqlite3_stmt* c = nullptr;
    sqlite3_prepare_v2(banco, "SELECT situacao FROM envio WHERE autorizacao = '2'", -1, &c, nullptr);
    ASSERT_EQ(sqlite3_step(c), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(c, 0)), "desconhecido");
    sqlite3_finalize(c);
    sqlite3_close(banco);
    EXPECT_TRUE(Arquivos("diario_cancelamentos.db-sessao-").size() == 1u); // this program's alone
}

TEST_F(ConcorrenciaDiario, AJournalThatCannotBeWrittenStillReadsAnEndedProgramsRowAsUnknown)
{
    const TDiscoSimulado disco(0);
    ASSERT_EQ(OutroPrograma([&] {
        TDiarioCancelamentos morto(Caminho());
        morto.RegistrarEnvio(Envio("2"));
        _exit(0);
        return 0;
    }),
        0);
    TDiscoSimulado::SomenteLeitura(true);
    TDiarioCancelamentos leitor(Caminho());
    const auto linhas = leitor.Listar({});
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].Situacao, TSituacaoDiario::Desconhecido);
}

TEST_F(ConcorrenciaDiario, AJournalThatBecomesWritableIsWrittenByTheNextSend)
{
    const TDiscoSimulado disco(0);
    TDiarioCancelamentos diario(Caminho());
    diario.RegistrarEnvio(Envio("1"));
    TDiscoSimulado::SomenteLeitura(true);
    EXPECT_THAT([&] { diario.RegistrarEnvio(Envio("2")); },
        ::testing::ThrowsMessage<EDiarioError>(HasSubstr("não permite gravação")));
    TDiscoSimulado::SomenteLeitura(false);
    diario.RegistrarEnvio(Envio("3"));
    const auto linhas = diario.Listar({});
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].Autorizacao, "3");
}

TEST_F(ConcorrenciaDiario, ProgramsMeetingADamagedFileAtOnceSetItAsideOnceAndAllWriteIntoTheNewJournal)
{
    const std::string lixo(8192, '\x5a');
    Pasta.Escrever("diario_cancelamentos.db", lixo);
    constexpr int Programas = 4;
    constexpr int Envios = 5;
    const auto estados = ProgramasJuntos(Programas, [&](int i) {
        TDiarioCancelamentos diario(Caminho());
        int falhas = 0;
        for (int n = 0; n < Envios; ++n) {
            try {
                diario.RegistrarDesfecho(diario.RegistrarEnvio(Envio(std::to_string(i))), Aceito);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "program %d: %s\n", i, e.what());
                ++falhas;
            }
        }
        return falhas;
    });
    EXPECT_THAT(estados, ::testing::Each(0));
    const auto separados = Arquivos("diario_cancelamentos.db.danificado-");
    ASSERT_EQ(separados.size(), 1u);
    EXPECT_EQ(Pasta.Ler(separados[0]), lixo);
    TDiarioCancelamentos diario(Caminho());
    EXPECT_EQ(diario.Consultar({}, false).size(), static_cast<std::size_t>(Programas * Envios));
    EXPECT_EQ(diario.Ocorrencias().size(), 1u);
}

} // namespace
