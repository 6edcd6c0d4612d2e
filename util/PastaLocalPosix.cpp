#include "util/PastaLocal.h"

#include "util/Excecoes.h"
#include "util/MotivoErroArquivo.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const NomeDaPasta = "cancelar-fp";

// The user's home folder: $HOME, else the user database's.
std::string PastaPessoal()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    long tamanho = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> dados(tamanho > 0 ? static_cast<std::size_t>(tamanho) : 16384);
    passwd usuario {};
    passwd* encontrado = nullptr;
    if (::getpwuid_r(::getuid(), &usuario, dados.data(), dados.size(), &encontrado) == 0 && encontrado
        && encontrado->pw_dir && encontrado->pw_dir[0] == '/')
        return encontrado->pw_dir;
    throw EFileError("Não foi possível achar a pasta pessoal do usuário para os dados do programa.");
}

// Creates each missing folder of the path (which ends in '/'), readable by its user alone, as per-user data
// folders are kept.
void CriarPastas(const std::string& pasta)
{
    for (std::size_t fim = pasta.find('/', 1); fim != std::string::npos; fim = pasta.find('/', fim + 1)) {
        const std::string parte = pasta.substr(0, fim);
        if (::mkdir(parte.c_str(), 0700) == 0)
            continue;
        const int erro = errno;
        struct stat info
        {
        };
        if (erro == EEXIST && ::stat(parte.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            continue;
        throw EFileError("Não foi possível criar a pasta \"" + parte + "\": "
            + (erro == EEXIST ? std::string("existe um arquivo com esse nome") : MotivoErroArquivo(erro)) + ".");
    }
}

} // namespace

bool SistemaArquivosRemoto(unsigned long tipo)
{
    switch (tipo) {
    case 0x6969: // NFS
    case 0x517B: // SMB (the old client)
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2/3
    case 0x564C: // NetWare
    case 0x73757245: // Coda
    case 0x5346414F: // AFS
    case 0x6B414653: // AFS (kAFS)
    case 0x00C36400: // Ceph
    case 0x0BD00BD0: // Lustre
    case 0x47504653: // GPFS
    case 0x01161970: // GFS2: one disk shared by several machines
    case 0x7461636F: // OCFS2: the same
    case 0x01021997: // 9P: the host's folders in a virtual machine or WSL
    case 0x786F4256: // VirtualBox shared folders
    // FUSE: sshfs, GlusterFS, virtiofs and also local ones (NTFS); statfs cannot tell them apart, so none
    // counts as local.
    case 0x65735546:
        return true;
    default:
        return false;
    }
}

bool PastaEmRede(const std::string& pasta)
{
    struct statfs info
    {
    };
    int resultado;
    do
        resultado = ::statfs(pasta.c_str(), &info);
    while (resultado != 0 && errno == EINTR);
    return resultado != 0 || SistemaArquivosRemoto(static_cast<unsigned long>(info.f_type));
}

std::string PastaDadosLocais()
{
    // The XDG base directory rules: $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string pasta = xdg && xdg[0] == '/' ? std::string(xdg) : PastaPessoal() + "/.local/share";
    while (pasta.size() > 1 && pasta.back() == '/')
        pasta.pop_back();
    pasta = (pasta == "/" ? "" : pasta) + "/" + NomeDaPasta + "/";
    CriarPastas(pasta);
    return pasta;
}
