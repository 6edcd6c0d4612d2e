#include "util/PastaLocal.h"

#include "util/Excecoes.h"
#include "util/MotivoErroWindows.h"
#include "util/Utf16Windows.h"

#include <cwchar>
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace {

const wchar_t* const NomeDaPasta = L"cancelar-fp";

bool ComecaCom(const std::wstring& texto, const wchar_t* inicio)
{
    return texto.compare(0, std::wcslen(inicio), inicio) == 0;
}

} // namespace

bool PastaEmRede(const std::string& pasta)
{
    // The full path, so that a relative one is judged by the current folder's drive.
    const std::wstring pedido = ParaUtf16(pasta);
    std::wstring caminho(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFullPathNameW(pedido.c_str(), static_cast<DWORD>(caminho.size()), caminho.data(), nullptr);
        if (n == 0)
            return true;
        if (n < caminho.size()) {
            caminho.resize(n);
            break;
        }
        caminho.resize(n);
    }
    for (wchar_t& c : caminho)
        if (c == L'/')
            c = L'\\';
    // \\server\share\..., also as \\?\UNC\server\share\...; \\?\C:\... and \\.\C:\... are the drive's.
    if (ComecaCom(caminho, L"\\\\?\\UNC\\"))
        return true;
    if (ComecaCom(caminho, L"\\\\?\\") || ComecaCom(caminho, L"\\\\.\\"))
        caminho.erase(0, 4);
    else if (ComecaCom(caminho, L"\\\\"))
        return true;
    if (caminho.size() < 2 || caminho[1] != L':')
        return true;
    // A mapped network drive is DRIVE_REMOTE. A drive the system cannot tell (none of that letter) is not local.
    switch (GetDriveTypeW((caminho.substr(0, 2) + L"\\").c_str())) {
    case DRIVE_FIXED:
    case DRIVE_REMOVABLE:
    case DRIVE_CDROM:
    case DRIVE_RAMDISK:
        return false;
    default:
        return true;
    }
}

std::string PastaDadosLocais()
{
    wchar_t* local = nullptr;
    const HRESULT resultado = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &local);
    std::wstring pasta = SUCCEEDED(resultado) ? local : L"";
    CoTaskMemFree(local);
    if (FAILED(resultado)) {
        // Mostly a system error code wrapped in the result (a folder that could not be created).
        const unsigned long codigo = HRESULT_FACILITY(resultado) == FACILITY_WIN32
            ? HRESULT_CODE(resultado)
            : static_cast<unsigned long>(resultado);
        throw EFileError(
            "Não foi possível achar a pasta de dados locais do usuário: " + MotivoErroWindows(codigo) + ".");
    }
    if (!pasta.empty() && pasta.back() != L'\\')
        pasta += L'\\';
    pasta += NomeDaPasta;
    if (!CreateDirectoryW(pasta.c_str(), nullptr)) {
        const DWORD erro = GetLastError();
        const DWORD atributos = GetFileAttributesW(pasta.c_str());
        const bool existe = atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_DIRECTORY);
        if (!(erro == ERROR_ALREADY_EXISTS && existe))
            throw EFileError("Não foi possível criar a pasta \"" + ParaUtf8(pasta) + "\": "
                + (erro == ERROR_ALREADY_EXISTS ? std::string("existe um arquivo com esse nome")
                                                : MotivoErroWindows(erro))
                + ".");
    }
    return ParaUtf8(pasta + L'\\');
}
