// The lock on a file, on Windows (or Wine), in the program's folder "C:\Farmácia Popular\" (see
// PlataformaWindowsTest.cpp). Another process is this program started again, holding a lock until it is ended.

#include "util/Excecoes.h"
#include "util/TravaArquivo.h"
#include "util/Utf16Windows.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include <windows.h>

namespace {

const std::string Caminho = "C:\\Farmácia Popular\\diario.trava";
const std::wstring CaminhoW = L"C:\\Farmácia Popular\\diario.trava";
const std::string Outro = "C:\\Farmácia Popular\\outro.trava";
const wchar_t* const VariavelSegurar = L"KYM_SEGURAR_TRAVA";

// Started with KYM_SEGURAR_TRAVA naming a file, the program takes the lock on it and waits to be ended, before
// any test runs; it exits with 3 when it could not take it.
[[maybe_unused]] const bool Segurando = [] {
    wchar_t caminho[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(VariavelSegurar, caminho, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return false;
    const auto trava = TTravaArquivo::Tentar(ParaUtf8(caminho));
    if (!trava)
        ExitProcess(3);
    Sleep(INFINITE);
    return true;
}();

// Whether `condicao` holds within a few seconds (a process starting under Wine takes a while).
bool Aguardar(const std::function<bool()>& condicao)
{
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condicao()) {
        if (std::chrono::steady_clock::now() > limite)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class TravaArquivo : public testing::Test
{
protected:
    void TearDown() override
    {
        DeleteFileW(CaminhoW.c_str());
        DeleteFileW(ParaUtf16(Outro).c_str());
    }
};

} // namespace

TEST_F(TravaArquivo, TwoHoldersConflictEvenInOneProcessUntilTheFirstGoes)
{
    auto primeira = TTravaArquivo::Tentar(Caminho);
    ASSERT_NE(primeira, nullptr);
    EXPECT_NE(GetFileAttributesW(CaminhoW.c_str()), INVALID_FILE_ATTRIBUTES) << "the file was not created";
    EXPECT_EQ(TTravaArquivo::Tentar(Caminho), nullptr);
    EXPECT_TRUE(TTravaArquivo::Travado(Caminho));

    primeira.reset();
    EXPECT_FALSE(TTravaArquivo::Travado(Caminho));
    EXPECT_NE(TTravaArquivo::Tentar(Caminho), nullptr);
}

// Other handles of the file come and go, the lock stays; and other programs may open the held file for reading and
// writing and delete it.
TEST_F(TravaArquivo, SurvivesOtherHandlesOfTheFileAndLetsOthersOpenAndDeleteIt)
{
    auto trava = TTravaArquivo::Tentar(Caminho);
    ASSERT_NE(trava, nullptr);
    const HANDLE outro = CreateFileW(CaminhoW.c_str(), GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(outro, INVALID_HANDLE_VALUE) << GetLastError();
    CloseHandle(outro);
    std::FILE* arquivo = _wfopen(CaminhoW.c_str(), L"rb");
    ASSERT_NE(arquivo, nullptr);
    std::fclose(arquivo);
    EXPECT_TRUE(TTravaArquivo::Travado(Caminho));
    EXPECT_EQ(TTravaArquivo::Tentar(Caminho), nullptr);

    EXPECT_TRUE(DeleteFileW(CaminhoW.c_str())) << GetLastError();
    trava.reset();
    EXPECT_EQ(GetFileAttributesW(CaminhoW.c_str()), INVALID_FILE_ATTRIBUTES) << "the file was not deleted";
}

TEST_F(TravaArquivo, IsReleasedWhenTheHoldersProcessIsEnded)
{
    wchar_t programa[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, programa, MAX_PATH), 0u);
    std::wstring linha = L"\"" + std::wstring(programa) + L"\"";
    SetEnvironmentVariableW(VariavelSegurar, CaminhoW.c_str());
    STARTUPINFOW inicio = {};
    inicio.cb = sizeof inicio;
    PROCESS_INFORMATION processo = {};
    const BOOL iniciado
        = CreateProcessW(programa, linha.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &inicio, &processo);
    SetEnvironmentVariableW(VariavelSegurar, nullptr);
    ASSERT_TRUE(iniciado) << GetLastError();
    CloseHandle(processo.hThread);

    const bool tomada = Aguardar(
        [&] { return TTravaArquivo::Travado(Caminho) || WaitForSingleObject(processo.hProcess, 0) == WAIT_OBJECT_0; });
    DWORD saida = 0;
    const bool vivo = GetExitCodeProcess(processo.hProcess, &saida) && saida == STILL_ACTIVE;
    EXPECT_TRUE(tomada && vivo) << "the other process did not take the lock (exit code " << saida << ")";
    EXPECT_EQ(TTravaArquivo::Tentar(Caminho), nullptr);

    // Ended from outside, with no chance to let go of anything itself.
    TerminateProcess(processo.hProcess, 1);
    WaitForSingleObject(processo.hProcess, INFINITE);
    CloseHandle(processo.hProcess);
    EXPECT_TRUE(Aguardar([] { return !TTravaArquivo::Travado(Caminho); })) << "still locked after its holder ended";
    EXPECT_NE(TTravaArquivo::Tentar(Caminho), nullptr);
}

TEST_F(TravaArquivo, EsperarReturnsOnlyOnceTheHolderReleasesAndThenHoldsTheLock)
{
    auto primeira = TTravaArquivo::Tentar(Caminho);
    ASSERT_NE(primeira, nullptr);
    std::atomic<bool> liberada = false;
    std::thread liberar([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        liberada = true;
        primeira.reset();
    });
    const auto segunda = TTravaArquivo::Esperar(Caminho);
    EXPECT_TRUE(liberada);
    liberar.join();
    ASSERT_NE(segunda, nullptr);
    EXPECT_TRUE(TTravaArquivo::Travado(Caminho));
}

// Its wait runs on a thread of its own, blocked in the system's call, and is left there when given up on.
TEST_F(TravaArquivo, EsperarAteGivesUpWhileHeldWithoutKeepingTheLockAndTakesItWhenReleasedInTime)
{
    auto primeira = TTravaArquivo::Tentar(Caminho);
    ASSERT_NE(primeira, nullptr);
    EXPECT_EQ(TTravaArquivo::EsperarAte(Caminho, 100), nullptr);
    primeira.reset();
    // The wait given up on may still take the lock, but only to let it go.
    EXPECT_TRUE(Aguardar([&] { return TTravaArquivo::Tentar(Caminho) != nullptr; })) << "the lock was kept";

    auto segunda = TTravaArquivo::Tentar(Outro);
    ASSERT_NE(segunda, nullptr);
    std::atomic<bool> liberada = false;
    std::thread liberar([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        liberada = true;
        segunda.reset();
    });
    const auto terceira = TTravaArquivo::EsperarAte(Outro, 10000);
    EXPECT_TRUE(liberada);
    liberar.join();
    EXPECT_NE(terceira, nullptr);
}

TEST_F(TravaArquivo, TravadoOnAMissingFileIsFalseAndCreatesNothing)
{
    for (const std::wstring& caminho : {CaminhoW, std::wstring(L"C:\\Farmácia Popular\\sem pasta\\diario.trava")}) {
        EXPECT_FALSE(TTravaArquivo::Travado(ParaUtf8(caminho)));
        EXPECT_EQ(GetFileAttributesW(caminho.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    EXPECT_EQ(GetFileAttributesW(L"C:\\Farmácia Popular\\sem pasta"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(TravaArquivo, AFolderThatDoesNotExistFailsNamingTheFileAndTheReason)
{
    const std::string caminho = "C:\\Farmácia Popular\\sem pasta\\diario.trava";
    const std::string esperado = "Não foi possível abrir o arquivo de trava \"" + caminho + "\": a pasta não existe.";
    for (const auto& tomar : {&TTravaArquivo::Tentar, &TTravaArquivo::Esperar}) {
        try {
            tomar(caminho);
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.what(), esperado);
        }
    }
}
