/*
 * Checks PastaEmRede, SistemaArquivosRemoto and PastaDadosLocais. TVariavel saves an environment
 * variable, lets a case set or unset it, and puts back the old value on destruction. EhPasta
 * reports whether a path is a directory and can also give its permission bits. PastaDadosLocais is
 * checked for the folder it picks and creates, its 0700 mode, a repeated call, and its messages
 * when creation fails.
 */
#include "util/PastaLocal.h"

#include "support/PastaTemporaria.h"
#include "util/Excecoes.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// An environment variable set (or unset) for one test, put back as it was at the end.
class TVariavel
{
public:
    explicit TVariavel(const char* nome)
        : FNome(nome)
    {
        // An unset variable leaves FAntes empty, so the destructor unsets it again.
        if (const char* valor = std::getenv(nome))
            FAntes = valor;
    }
    ~TVariavel() { Definir(FAntes); }
    // A copy would restore the variable a second time, possibly after a later change.
    TVariavel(const TVariavel&) = delete;
    TVariavel& operator=(const TVariavel&) = delete;

    void Definir(const std::optional<std::string>& valor)
    {
        // Overwrites any current value; nullopt removes the variable.
        if (valor)
            ::setenv(FNome, valor->c_str(), 1);
        else
            ::unsetenv(FNome);
    }

private:
    // Kept as a pointer, so the name must outlive the object; string literals are used here.
    const char* FNome;
    std::optional<std::string> FAntes;
};

bool EhPasta(const std::string& caminho, mode_t* permissoes = nullptr)
{
    struct stat info
    {
    };
    if (::stat(caminho.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    if (permissoes)
        *permissoes = info.st_mode & 07777;
    return true;
}

} // namespace

TEST(PastaEmRede, LocalFoldersAreNotOnTheNetworkAndOneThatCannotBeExaminedIs)
{
    const teste::TPastaTemporaria pasta;
    struct Caso
    {
        std::string Pasta;
        bool EmRede;
    };
    // A folder that does not exist cannot be examined and counts as on the network.
    std::vector<Caso> casos = {
        {pasta.Caminho(), false},
        {"/proc", false},
        {pasta.Caminho() + "não existe/", true},
    };
    // Added only where /dev/shm exists.
    if (EhPasta("/dev/shm"))
        casos.push_back({"/dev/shm", false}); // a tmpfs
    for (const Caso& c : casos)
        EXPECT_EQ(PastaEmRede(c.Pasta), c.EmRede) << c.Pasta;
}

TEST(PastaEmRede, NetworkAndSharedFileSystemsCountAsRemoteLocalOnesDoNot)
{
    struct Caso
    {
        const char* Nome;
        unsigned long Tipo;
        bool Remoto;
    };
    const Caso casos[] = {
        {"NFS", 0x6969, true},
        {"CIFS", 0xFF534D42, true},
        {"SMB2", 0xFE534D42, true},
        {"SMB", 0x517B, true},
        {"9P", 0x01021997, true},
        {"FUSE (sshfs and local ones alike)", 0x65735546, true},
        {"Ceph", 0x00C36400, true},
        {"ext4", 0xEF53, false},
        {"tmpfs", 0x01021994, false},
        {"btrfs", 0x9123683E, false},
        {"XFS", 0x58465342, false},
        {"overlayfs", 0x794C7630, false},
        {"proc", 0x9FA0, false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(SistemaArquivosRemoto(c.Tipo), c.Remoto) << c.Nome;
}

TEST(PastaDadosLocais, IsTheXdgDataFolderOrTheOneUnderHomeCreatedWithItsParents)
{
    // Both variables are put back when the test ends.
    TVariavel xdg("XDG_DATA_HOME"), home("HOME");
    struct Caso
    {
        const char* Nome;
        std::optional<std::string> Xdg;
        std::string Esperada; // under the temporary folder
    };
    const Caso casos[] = {
        {"XDG_DATA_HOME", "dados", "dados/cancelar-fp/"},
        {"XDG_DATA_HOME with a trailing separator", "dados//", "dados/cancelar-fp/"},
        {"a relative XDG_DATA_HOME is ignored", "relativa/dados", "casa/.local/share/cancelar-fp/"},
        {"an empty XDG_DATA_HOME is ignored", "", "casa/.local/share/cancelar-fp/"},
        {"no XDG_DATA_HOME", std::nullopt, "casa/.local/share/cancelar-fp/"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        const teste::TPastaTemporaria pasta;
        // Values starting with "dados" become absolute under the temporary folder;
        // "relativa/dados" stays relative and is therefore ignored.
        xdg.Definir(c.Xdg && c.Xdg->starts_with("dados") ? pasta.Caminho() + *c.Xdg : c.Xdg);
        home.Definir(pasta.Caminho() + "casa");
        const std::string esperada = pasta.Caminho() + c.Esperada;
        EXPECT_EQ(PastaDadosLocais(), esperada);
        mode_t permissoes = 0;
        EXPECT_TRUE(EhPasta(esperada, &permissoes));
        EXPECT_EQ(permissoes, 0700u) << "the user's data are the user's alone";
        // The folder now exists, and the call still returns the same path without failing.
        EXPECT_EQ(PastaDadosLocais(), esperada) << "a second call, with the folder there";
    }
}

TEST(PastaDadosLocais, FailsNamingTheFolderThatCouldNotBeCreatedAndWhy)
{
    TVariavel xdg("XDG_DATA_HOME"), home("HOME");
    const teste::TPastaTemporaria pasta;
    // A name of 300 characters, too long for one path component.
    const std::string longa = pasta.Caminho() + std::string(300, 'a');
    // Ordinary files with the names the folders need, so creating them fails.
    pasta.Escrever("cancelar-fp", "");
    pasta.Escrever("casa", "");
    struct Caso
    {
        std::optional<std::string> Xdg, Home;
        std::string Mensagem;
    };
    const Caso casos[] = {
        {pasta.Caminho(), "/",
            "Não foi possível criar a pasta \"" + pasta.Caminho() + "cancelar-fp\": existe um arquivo com esse nome."},
        {std::nullopt, pasta.Caminho() + "casa",
            "Não foi possível criar a pasta \"" + pasta.Caminho() + "casa\": existe um arquivo com esse nome."},
        {longa, "/", "Não foi possível criar a pasta \"" + longa + "\": o caminho do arquivo é longo demais."},
    };
    for (const Caso& c : casos) {
        xdg.Definir(c.Xdg);
        home.Definir(c.Home);
        try {
            const std::string criada = PastaDadosLocais();
            ADD_FAILURE() << "no error, " << criada;
        } catch (const EFileError& e) {
            EXPECT_EQ(e.what(), c.Mensagem);
        }
    }
}
