/*
 * Registers, as SQLite's default, a copy of the current default VFS whose xOpen wraps each file: a
 * small header sits in front of the real file's storage, and a method table forwards every call
 * except xSync, which first sleeps for the configured delay. The copy and the method table are
 * built once per process and reused by later objects. The delay and the read-only switch are
 * globals read at each sync and each open. The destructor makes the base VFS the default again.
 */
#include "support/DiscoSimulado.h"

#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace teste {

namespace {

// All state is process-wide: a second object overwrites the delay, and it applies to files already
// open too.
sqlite3_vfs* Base = nullptr;
sqlite3_vfs Simulado;
int AtrasoMs = 0;
bool ApenasLeitura = false;

// Our file, the base system's right behind it.
struct TArquivo
{
    // Header only; szOsFile adds the base VFS's file size, so the real file's bytes follow this
    // struct.
    sqlite3_file Cabeca;
};
sqlite3_file* Real(sqlite3_file* f)
{
    // Points just past the header, where the base VFS was asked to build its file.
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<TArquivo*>(f) + 1);
}

int Sincronizar(sqlite3_file* f, int flags)
{
    // Sleeps on every sync of every file opened through this VFS, journals included, since they
    // all share the one table.
    std::this_thread::sleep_for(std::chrono::milliseconds(AtrasoMs));
    return Real(f)->pMethods->xSync(Real(f), flags);
}

// Every other method forwards to the real file.
template <auto Membro, class... A> int Repassar(sqlite3_file* f, A... a)
{
    // Calls the slot through a member pointer on the real file's table; each instantiation lists
    // the extra parameter types to match that slot's signature.
    return (Real(f)->pMethods->*Membro)(Real(f), a...);
}

const sqlite3_io_methods* MetodosReais = nullptr;
sqlite3_io_methods Metodos;

int Fechar(sqlite3_file* f)
{
    return Real(f)->pMethods->xClose(Real(f));
}
void ShmBarreira(sqlite3_file* f)
{
    Real(f)->pMethods->xShmBarrier(Real(f));
}

int Abrir(sqlite3_vfs*, const char* nome, sqlite3_file* f, int flags, int* saida)
{
    // Cleared first so that after a failed open SQLite does not call xClose on this wrapper.
    f->pMethods = nullptr;
    // Only a main database opened read-write is downgraded; the create flag goes too, because
    // SQLite does not accept it with read-only.
    if (ApenasLeitura && (flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    const int r = Base->xOpen(Base, nome, Real(f), flags, saida);
    // A failed open, or one that leaves no methods, is passed back unwrapped with pMethods still
    // null.
    if (r != SQLITE_OK || !Real(f)->pMethods)
        return r;
    // Built from the first file opened and reused for every later one.
    if (!MetodosReais) {
        MetodosReais = Real(f)->pMethods;
        Metodos = *MetodosReais;
        Metodos.xClose = Fechar;
        Metodos.xRead = Repassar<&sqlite3_io_methods::xRead, void*, int, sqlite3_int64>;
        Metodos.xWrite = Repassar<&sqlite3_io_methods::xWrite, const void*, int, sqlite3_int64>;
        Metodos.xTruncate = Repassar<&sqlite3_io_methods::xTruncate, sqlite3_int64>;
        Metodos.xSync = Sincronizar;
        Metodos.xFileSize = Repassar<&sqlite3_io_methods::xFileSize, sqlite3_int64*>;
        Metodos.xLock = Repassar<&sqlite3_io_methods::xLock, int>;
        Metodos.xUnlock = Repassar<&sqlite3_io_methods::xUnlock, int>;
        Metodos.xCheckReservedLock = Repassar<&sqlite3_io_methods::xCheckReservedLock, int*>;
        Metodos.xFileControl = Repassar<&sqlite3_io_methods::xFileControl, int, void*>;
        Metodos.xSectorSize = Repassar<&sqlite3_io_methods::xSectorSize>;
        Metodos.xDeviceCharacteristics = Repassar<&sqlite3_io_methods::xDeviceCharacteristics>;
        Metodos.xShmMap = Repassar<&sqlite3_io_methods::xShmMap, int, int, int, void volatile**>;
        Metodos.xShmLock = Repassar<&sqlite3_io_methods::xShmLock, int, int, int>;
        // Written out separately because this slot returns void, which Repassar cannot.
        Metodos.xShmBarrier = ShmBarreira;
        Metodos.xShmUnmap = Repassar<&sqlite3_io_methods::xShmUnmap, int>;
        Metodos.xFetch = Repassar<&sqlite3_io_methods::xFetch, sqlite3_int64, int, void**>;
        Metodos.xUnfetch = Repassar<&sqlite3_io_methods::xUnfetch, sqlite3_int64, void*>;
    }
    // Set only after the real open succeeded.
    f->pMethods = &Metodos;
    return r;
}

} // namespace

TDiscoSimulado::TDiscoSimulado(int atrasoSyncMs)
{
    AtrasoMs = atrasoSyncMs;
    if (!Base) {
        // The base is captured on the first construction only; later objects register the same
        // copy again.
        Base = sqlite3_vfs_find(nullptr);
        Simulado = *Base;
        Simulado.zName = "disco-simulado";
        // Each file allocation holds the header and then the base VFS's own file.
        Simulado.szOsFile = static_cast<int>(sizeof(TArquivo)) + Base->szOsFile;
        Simulado.xOpen = Abrir;
        Simulado.pNext = nullptr;
    }
    // The 1 makes it the default, so connections opened without naming a VFS go through it.
    sqlite3_vfs_register(&Simulado, 1);
}

TDiscoSimulado::~TDiscoSimulado()
{
    ApenasLeitura = false;
    // Restores the base as default for new connections; files opened while this object lived keep
    // the wrapper table.
    sqlite3_vfs_unregister(&Simulado);
    sqlite3_vfs_register(Base, 1);
}

void TDiscoSimulado::SomenteLeitura(bool ligado)
{
    ApenasLeitura = ligado;
}

} // namespace teste
