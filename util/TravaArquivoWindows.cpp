#include "util/TravaArquivo.h"

#include "util/Excecoes.h"
#include "util/MotivoErroWindows.h"
#include "util/Utf16Windows.h"

#include <cstdint>
#include <windows.h>

namespace {

HANDLE Manipulador(long long valor)
{
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(valor));
}

// INVALID_HANDLE_VALUE for a missing file (or folder) when `criar` is false. Shared for reading, writing and
// deleting: the lock, not the open, keeps other holders out, and other programs may still open the file, test its
// lock and delete it.
HANDLE Abrir(const std::string& caminho, bool criar)
{
    const HANDLE arquivo = CreateFileW(ParaUtf16(caminho).c_str(), criar ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, criar ? OPEN_ALWAYS : OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (arquivo != INVALID_HANDLE_VALUE)
        return arquivo;
    const DWORD erro = GetLastError();
    if (!criar && (erro == ERROR_FILE_NOT_FOUND || erro == ERROR_PATH_NOT_FOUND))
        return arquivo;
    throw EFileError("Não foi possível abrir o arquivo de trava \"" + caminho + "\": " + MotivoErroWindows(erro) + ".");
}

// An exclusive lock on every byte the file may ever have. Locks belong to the handle: closing another handle of the
// file, in this process or any other, leaves it in place.
bool Travar(HANDLE arquivo, bool esperar, const std::string& caminho)
{
    OVERLAPPED inicio = {};
    if (LockFileEx(arquivo, LOCKFILE_EXCLUSIVE_LOCK | (esperar ? 0 : LOCKFILE_FAIL_IMMEDIATELY), 0, MAXDWORD, MAXDWORD,
            &inicio))
        return true;
    const DWORD erro = GetLastError();
    if (!esperar && erro == ERROR_LOCK_VIOLATION)
        return false;
    throw EFileError("Não foi possível travar o arquivo \"" + caminho + "\": " + MotivoErroWindows(erro) + ".");
}

} // namespace

TTravaArquivo::~TTravaArquivo()
{
    const HANDLE arquivo = Manipulador(FManipulador);
    // Released here rather than left to the close: the system may release the locks of a closed handle later.
    OVERLAPPED inicio = {};
    UnlockFileEx(arquivo, 0, MAXDWORD, MAXDWORD, &inicio);
    CloseHandle(arquivo);
}

std::unique_ptr<TTravaArquivo> TTravaArquivo::Tentar(const std::string& caminho)
{
    const HANDLE arquivo = Abrir(caminho, true);
    std::unique_ptr<TTravaArquivo> trava(new TTravaArquivo(reinterpret_cast<std::intptr_t>(arquivo)));
    return Travar(arquivo, false, caminho) ? std::move(trava) : nullptr;
}

std::unique_ptr<TTravaArquivo> TTravaArquivo::Esperar(const std::string& caminho)
{
    const HANDLE arquivo = Abrir(caminho, true);
    std::unique_ptr<TTravaArquivo> trava(new TTravaArquivo(reinterpret_cast<std::intptr_t>(arquivo)));
    Travar(arquivo, true, caminho);
    return trava;
}

bool TTravaArquivo::Travado(const std::string& caminho)
{
    const HANDLE arquivo = Abrir(caminho, false);
    if (arquivo == INVALID_HANDLE_VALUE)
        return false;
    // Windows cannot ask about a lock without taking it: it is taken and let go at once, and a Tentar of the same
    // moment elsewhere finds it held.
    const TTravaArquivo aberto(reinterpret_cast<std::intptr_t>(arquivo));
    return !Travar(arquivo, false, caminho);
}
