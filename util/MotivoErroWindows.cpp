/*
 * Turns a GetLastError code into the operator's reason for a failed file or folder call. Errno
 * maps the file and folder codes onto the errno the C library would leave, so MotivoErroArquivo
 * words them as on POSIX. Any other code goes to MensagemDoSistema.
 */
#include "util/MotivoErroWindows.h"

#include "util/MotivoErroArquivo.h"
#include "util/Utf16Windows.h"

#include <cerrno>
#include <windows.h>

namespace {

// The errno the C library itself would leave for the code; 0 for none.
int Errno(DWORD codigo)
{
    switch (codigo) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
        return EIO;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    default:
        return 0;
    }
}

} // namespace

std::string MotivoErroWindows(unsigned long codigo)
{
    const int erro = Errno(codigo);
    // Zero is no errno, so here it means "no mapping". ERROR_SHARING_VIOLATION becomes EBUSY and
    // gets MotivoErroArquivo's text, while an unlisted code gets the system's own text.
    return erro ? MotivoErroArquivo(erro) : MensagemDoSistema(codigo);
}
