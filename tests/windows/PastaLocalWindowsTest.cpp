// Network folders and the user's local data folder, on Windows (or Wine). scripts/windows.sh maps a drive as a
// network drive and names it in KYM_UNIDADE_REDE (such as "N:"); without it that case is left out.

#include "ValorRegistro.h"
#include "diario/PastaDiario.h"
#include "util/Excecoes.h"
#include "util/PastaLocal.h"
#include "util/Utf16Windows.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <windows.h>

#include <shlobj.h>

namespace {

std::wstring Ambiente(const wchar_t* nome)
{
    std::wstring valor(32767, L'\0');
    valor.resize(GetEnvironmentVariableW(nome, valor.data(), static_cast<DWORD>(valor.size())));
    return valor;
}

bool EhPasta(const std::wstring& caminho)
{
    const DWORD atributos = GetFileAttributesW(caminho.c_str());
    return atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

TEST(PastaEmRede, MappedNetworkDrivesAndServerPathsAreOnTheNetworkLocalDrivesAreNot)
{
    struct Caso
    {
        std::string Pasta;
        bool EmRede;
    };
    std::vector<Caso> casos = {
        {"C:\\Farmácia Popular\\", false},
        {"C:\\", false},
        {"c:/Farmácia Popular", false},
        {"\\\\?\\C:\\Farmácia Popular\\", false},
        {"\\\\servidor\\farmacia\\Sistema\\", true},
        {"//servidor/farmacia/Sistema/", true},
        {"\\\\?\\UNC\\servidor\\farmacia\\Sistema\\", true},
    };
    // A letter no drive has: nothing says it is local.
    for (wchar_t letra = L'Z'; letra > L'C'; --letra) {
        const std::wstring raiz = {letra, L':', L'\\'};
        if (GetDriveTypeW(raiz.c_str()) == DRIVE_NO_ROOT_DIR) {
            casos.push_back({ParaUtf8(raiz) + "Sistema\\", true});
            break;
        }
    }
    const std::wstring rede = Ambiente(L"KYM_UNIDADE_REDE");
    if (!rede.empty()) {
        ASSERT_EQ(GetDriveTypeW((rede + L"\\").c_str()), static_cast<UINT>(DRIVE_REMOTE))
            << "the system does not see " << ParaUtf8(rede) << " as a network drive";
        casos.push_back({ParaUtf8(rede) + "\\", true});
        casos.push_back({ParaUtf8(rede) + "\\Farmácia\\Sistema\\", true});
    } else {
        std::printf("KYM_UNIDADE_REDE not set: no mapped network drive tried\n");
    }
    for (const Caso& c : casos)
        EXPECT_EQ(PastaEmRede(c.Pasta), c.EmRede) << c.Pasta;
}

// The folder comes from the user's settings, so it is read from where they are kept: put elsewhere, it follows.
class DadosLocais : public testing::Test
{
protected:
    TValorRegistro Local {
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", L"Local AppData"};
    // Letters outside the Windows Latin page: a path that went through the ANSI code page would lose them.
    const std::wstring Outra = L"C:\\Farmácia Popular\\Perfil (Łódź)\\Local";
};

TEST_F(DadosLocais, IsTheProgramsFolderUnderTheUsersLocalApplicationData)
{
    std::wstring local = Ambiente(L"LOCALAPPDATA");
    if (local.empty())
        local = Ambiente(L"USERPROFILE") + L"\\AppData\\Local";
    const std::wstring esperada = local + L"\\cancelar-fp\\";
    EXPECT_EQ(PastaDadosLocais(), ParaUtf8(esperada));
    EXPECT_TRUE(EhPasta(esperada));

    // Moved by the user's settings to a folder that does not exist yet: it is created, parents and all.
    Local.Definir(Outra, REG_EXPAND_SZ);
    EXPECT_EQ(PastaDadosLocais(), ParaUtf8(Outra + L"\\cancelar-fp\\"));
    EXPECT_TRUE(EhPasta(Outra + L"\\cancelar-fp"));
    EXPECT_EQ(PastaDadosLocais(), ParaUtf8(Outra + L"\\cancelar-fp\\")) << "a second call, with the folder there";
}

TEST_F(DadosLocais, AFileInItsPlaceFailsNamingTheFolder)
{
    Local.Definir(Outra, REG_EXPAND_SZ);
    ASSERT_TRUE(SHCreateDirectoryExW(nullptr, Outra.c_str(), nullptr) == ERROR_SUCCESS || EhPasta(Outra));
    const std::wstring arquivo = Outra + L"\\cancelar-fp";
    RemoveDirectoryW(arquivo.c_str());
    const HANDLE criado
        = CreateFileW(arquivo.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(criado, INVALID_HANDLE_VALUE);
    CloseHandle(criado);
    try {
        const std::string pasta = PastaDadosLocais();
        ADD_FAILURE() << "no error, " << pasta;
    } catch (const EFileError& e) {
        EXPECT_EQ(
            e.what(), "Não foi possível criar a pasta \"" + ParaUtf8(arquivo) + "\": existe um arquivo com esse nome.");
    }
    DeleteFileW(arquivo.c_str());
}

namespace {

// The journal of a program started from a shared folder of the server is kept on this machine; one started from
// its own disk keeps it beside itself.
TEST(PastaDiario, ANetworkDriveOrServerPathKeepsTheJournalInTheUsersLocalFolder)
{
    const std::string local = PastaDadosLocais();
    EXPECT_EQ(PastaDiario("C:\\Farmácia Popular\\"), "C:\\Farmácia Popular\\");
    EXPECT_EQ(PastaDiario("\\\\servidor\\kym\\"), local);
    const std::wstring rede = Ambiente(L"KYM_UNIDADE_REDE");
    if (rede.empty())
        GTEST_SKIP() << "KYM_UNIDADE_REDE not set: no mapped network drive tried";
    EXPECT_EQ(PastaDiario(ParaUtf8(rede) + "\\Farmácia\\Sistema\\"), local);
}

} // namespace
