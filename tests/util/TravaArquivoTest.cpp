/*
 * Tests a lock held on a file by a TTravaArquivo object. A holder returned by Tentar or Esperar
 * keeps the lock until it is destroyed, and the lock also ends when the holder's process is
 * killed. The tests check this from the same process and from forked child processes, which report
 * what they see through their exit status. Each test gets a fresh temporary folder with an
 * accented, blank-containing subfolder, created in SetUp, and uses the lock file inside it.
 */
#include "util/TravaArquivo.h"

#include "support/PastaTemporaria.h"
#include "util/Excecoes.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The exit status of `f` run in a child process; -1 when the child did not end by itself.
int NoOutroProcesso(const std::function<int()>& f)
{
    const pid_t filho = ::fork();
    if (filho == 0)
        ::_exit(f());
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    // A child ended by a signal yields -1, which matches none of the values the tests expect, so
    // it fails the check.
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

// What another program sees: 1 locked, 0 free, 2 an error.
int TravadoParaOutroProcesso(const std::string& caminho)
{
    return NoOutroProcesso([&] {
        try {
            return TTravaArquivo::Travado(caminho) ? 1 : 0;
        } catch (...) {
            return 2;
        }
    });
}

// Whether `condicao` holds within a few seconds.
bool Aguardar(const std::function<bool()>& condicao)
{
    // Polling every 10 ms up to ten seconds, so a lock that is never let go fails the test instead
    // of hanging it.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condicao()) {
        if (std::chrono::steady_clock::now() > limite)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A lock file in a folder with an accent and a blank, as the program's own folder.
class TravaArquivo : public testing::Test
{
protected:
    // mkdir fails on an existing folder, so each test needs its own Temporaria.
    void SetUp() override { ASSERT_EQ(::mkdir(Pasta.c_str(), 0755), 0); }

    teste::TPastaTemporaria Temporaria;
    // Members are built in declaration order, so Temporaria must come before Pasta and Pasta
    // before Caminho.
    const std::string Pasta = Temporaria.Caminho() + "Farmácia Popular/";
    const std::string Caminho = Pasta + "diario.trava";
};

} // namespace

TEST_F(TravaArquivo, TwoHoldersConflictEvenInOneProcessUntilTheFirstGoes)
{
    auto primeira = TTravaArquivo::Tentar(Caminho);
    ASSERT_NE(primeira, nullptr);
    // The second Tentar fails in the same process: the lock belongs to each holder, not to the
    // process.
    EXPECT_EQ(TTravaArquivo::Tentar(Caminho), nullptr);
    EXPECT_TRUE(TTravaArquivo::Travado(Caminho));
    EXPECT_EQ(TravadoParaOutroProcesso(Caminho), 1);

    primeira.reset();
    EXPECT_FALSE(TTravaArquivo::Travado(Caminho));
    EXPECT_EQ(TravadoParaOutroProcesso(Caminho), 0);
    EXPECT_NE(TTravaArquivo::Tentar(Caminho), nullptr);
}

// A process-wide (F_SETLK) lock would be dropped by the first close of any descriptor of the file: here the
// fclose, and Travado's own.
TEST_F(TravaArquivo, SurvivesAnotherHandleOfTheFileOpenedAndClosedInTheProcess)
{
    const auto trava = TTravaArquivo::Tentar(Caminho);
    ASSERT_NE(trava, nullptr);
    std::FILE* outro = std::fopen(Caminho.c_str(), "r+");
    ASSERT_NE(outro, nullptr);
    std::fclose(outro);
    EXPECT_TRUE(TTravaArquivo::Travado(Caminho));

    EXPECT_EQ(TravadoParaOutroProcesso(Caminho), 1);
    // The child's Tentar returns nullptr, so the status is 0.
    EXPECT_EQ(NoOutroProcesso([&] { return TTravaArquivo::Tentar(Caminho) ? 1 : 0; }), 0);
}

TEST_F(TravaArquivo, IsReleasedWhenTheHoldersProcessIsKilled)
{
    int canal[2];
    ASSERT_EQ(::pipe(canal), 0);
    const pid_t filho = ::fork();
    if (filho == 0) {
        const auto trava = TTravaArquivo::Tentar(Caminho);
        const char tomada = trava ? '1' : '0';
        (void)!::write(canal[1], &tomada, 1);
        // The child only pauses, so nothing but SIGKILL ends it and no destructor ever runs. Any
        // release has to come from the process ending.
        for (;;)
            ::pause();
    }
    ::close(canal[1]);
    char tomada = 0;
    ASSERT_EQ(::read(canal[0], &tomada, 1), 1);
    ::close(canal[0]);
    EXPECT_EQ(tomada, '1');
    EXPECT_TRUE(TTravaArquivo::Travado(Caminho));
    EXPECT_EQ(TTravaArquivo::Tentar(Caminho), nullptr);

    ::kill(filho, SIGKILL);
    ::waitpid(filho, nullptr, 0);
    EXPECT_FALSE(TTravaArquivo::Travado(Caminho));
    EXPECT_NE(TTravaArquivo::Tentar(Caminho), nullptr);
}

TEST_F(TravaArquivo, EsperarReturnsOnlyOnceTheHolderReleasesAndThenHoldsTheLock)
{
    auto primeira = TTravaArquivo::Tentar(Caminho);
    ASSERT_NE(primeira, nullptr);
    std::atomic<bool> liberada = false;
    std::thread liberar([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // liberada is set before the reset, so if Esperar returned before the release it would
        // still read false.
        liberada = true;
        primeira.reset();
    });
    const auto segunda = TTravaArquivo::Esperar(Caminho);
    EXPECT_TRUE(liberada);
    liberar.join();
    ASSERT_NE(segunda, nullptr);
    EXPECT_EQ(TravadoParaOutroProcesso(Caminho), 1);
}

TEST_F(TravaArquivo, EsperarAteGivesUpWhileHeldWithoutKeepingTheLockAndTakesItWhenReleasedInTime)
{
    auto primeira = TTravaArquivo::Tentar(Caminho);
    ASSERT_NE(primeira, nullptr);
    EXPECT_EQ(TTravaArquivo::EsperarAte(Caminho, 100), nullptr);
    primeira.reset();
    // The wait given up on may still take the lock, but only to let it go.
    EXPECT_TRUE(Aguardar([&] { return TTravaArquivo::Tentar(Caminho) != nullptr; })) << "the lock was kept";

    // A second file keeps the wait given up on above from affecting this part.
    const std::string outro = Pasta + "outro.trava";
    auto segunda = TTravaArquivo::Tentar(outro);
    ASSERT_NE(segunda, nullptr);
    std::atomic<bool> liberada = false;
    std::thread liberar([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        liberada = true;
        segunda.reset();
    });
    const auto terceira = TTravaArquivo::EsperarAte(outro, 10000);
    EXPECT_TRUE(liberada);
    liberar.join();
    EXPECT_NE(terceira, nullptr);
}

// Testing reads the lock: it never holds it, not even for a moment in which a holder's Tentar would fail.
TEST_F(TravaArquivo, TestingTheLockNeverMakesAHolderFail)
{
    // The holder is discarded at once: the lock is freed, but the file stays.
    TTravaArquivo::Tentar(Caminho); // only to create the file
    std::atomic<bool> fim = false;
    std::thread testar([&] {
        while (!fim)
            TTravaArquivo::Travado(Caminho);
    });
    int falhas = 0;
    // Each of the 20000 attempts must succeed while the other thread keeps calling Travado. A
    // single failure means Travado held the lock for a moment.
    for (int i = 0; i < 20000; ++i)
        falhas += TTravaArquivo::Tentar(Caminho) == nullptr;
    fim = true;
    testar.join();
    EXPECT_EQ(falhas, 0);
}

TEST_F(TravaArquivo, TravadoOnAMissingFileIsFalseAndCreatesNothing)
{
    // The file alone missing, then its folder missing too.
    for (const std::string& caminho : {Caminho, Pasta + "sem pasta/diario.trava"}) {
        EXPECT_FALSE(TTravaArquivo::Travado(caminho)) << caminho;
        EXPECT_NE(::access(caminho.c_str(), F_OK), 0) << caminho;
    }
    EXPECT_FALSE(Temporaria.Existe("Farmácia Popular/sem pasta"));
}

TEST_F(TravaArquivo, AFolderThatDoesNotExistFailsNamingTheFileAndTheReason)
{
    const std::string caminho = Pasta + "sem pasta/diario.trava";
    const std::string esperado = "Não foi possível abrir o arquivo de trava \"" + caminho + "\": a pasta não existe.";
    // Esperar must fail at once with the same message as Tentar, not wait on a path that cannot be
    // opened.
    for (const auto& tomar : {&TTravaArquivo::Tentar, &TTravaArquivo::Esperar}) {
        try {
            tomar(caminho);
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.what(), esperado);
        }
    }
}
