#include "util/TravaArquivo.h"

#include "util/Excecoes.h"
#include "util/MotivoErroArquivo.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// -1 for a missing file when `criar` is false.
int Abrir(const std::string& caminho, bool criar)
{
    // Only the holder needs the file open for writing: F_WRLCK asks for it. The test reads the lock alone, so a
    // file the user may only read can still be tested.
    const int modo = criar ? O_RDWR | O_CREAT : O_RDONLY;
    int descritor;
    do
        descritor = ::open(caminho.c_str(), modo | O_CLOEXEC, 0644);
    while (descritor < 0 && errno == EINTR);
    if (descritor < 0 && (criar || errno != ENOENT))
        throw EFileError(
            "Não foi possível abrir o arquivo de trava \"" + caminho + "\": " + MotivoErroArquivo(errno) + ".");
    return descritor;
}

[[noreturn]] void FalhaTrava(const std::string& caminho)
{
    throw EFileError("Não foi possível travar o arquivo \"" + caminho + "\": " + MotivoErroArquivo(errno) + ".");
}

// An open-file-description lock on the whole file: owned by this descriptor alone, so that closing any other
// descriptor of the file in the process leaves it in place.
bool Travar(int descritor, bool esperar, const std::string& caminho)
{
    struct flock trava = {};
    trava.l_type = F_WRLCK;
    trava.l_whence = SEEK_SET;
    for (;;) {
        if (::fcntl(descritor, esperar ? F_OFD_SETLKW : F_OFD_SETLK, &trava) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (!esperar && (errno == EAGAIN || errno == EACCES))
            return false;
        FalhaTrava(caminho);
    }
}

} // namespace

TTravaArquivo::~TTravaArquivo()
{
    ::close(static_cast<int>(FManipulador));
}

std::unique_ptr<TTravaArquivo> TTravaArquivo::Tentar(const std::string& caminho)
{
    const int descritor = Abrir(caminho, true);
    std::unique_ptr<TTravaArquivo> trava(new TTravaArquivo(descritor));
    return Travar(descritor, false, caminho) ? std::move(trava) : nullptr;
}

std::unique_ptr<TTravaArquivo> TTravaArquivo::Esperar(const std::string& caminho)
{
    const int descritor = Abrir(caminho, true);
    std::unique_ptr<TTravaArquivo> trava(new TTravaArquivo(descritor));
    Travar(descritor, true, caminho);
    return trava;
}

bool TTravaArquivo::Travado(const std::string& caminho)
{
    const int descritor = Abrir(caminho, false);
    if (descritor < 0)
        return false;
    const TTravaArquivo aberto(descritor);
    // Asked, not taken: taking the lock for a moment would make a holder's Tentar fail in that moment.
    struct flock trava = {};
    trava.l_type = F_WRLCK;
    trava.l_whence = SEEK_SET;
    if (::fcntl(descritor, F_OFD_GETLK, &trava) != 0)
        FalhaTrava(caminho);
    return trava.l_type != F_UNLCK;
}
