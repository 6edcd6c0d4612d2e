// The Windows files of the platform calls, on Windows (or Wine). scripts/windows.sh runs this program from
// "C:\Farmácia Popular\" in a time zone other than UTC (TZ=BRT3), once per regional setting, naming that
// setting in KYM_LOCALIDADE and the address the machine's own name resolves to in KYM_ENDERECO_ESPERADO, with
// the two test libraries in "C:\Farmácia Popular\bibliotecas\".
// The expected values are taken from other Windows calls or written out here, never from the files tested.

#include "ValorRegistro.h"
#include "data/EnderecoLocal.h"
#include "data/PastaExecutavel.h"
#include "data/TIniFile.h"
#include "service/ProxySistema.h"
#include "service/TTransporteHttps.h"
#include "service/TWebServiceEvents.h"
#include "util/BibliotecaDinamica.h"
#include "util/Excecoes.h"
#include "util/HoraLocal.h"
#include "util/SaidaBinaria.h"
#include "util/SeparadorMilhar.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>

namespace {

const std::string PastaDoPrograma = "C:\\Farmácia Popular\\";
const std::wstring PastaDoProgramaW = L"C:\\Farmácia Popular\\";
// Letters outside the Windows Latin page too: a path that went through the ANSI code page would lose them.
const std::string Subpasta = PastaDoPrograma + "Configuração (Łódź)\\";
const std::wstring SubpastaW = PastaDoProgramaW + L"Configuração (Łódź)\\";

std::string Ambiente(const char* nome)
{
    const char* valor = std::getenv(nome);
    return valor ? valor : "";
}

// Files are made and read back here by their wide names, written out in the source.
void CriarSubpasta()
{
    ASSERT_TRUE(CreateDirectoryW(SubpastaW.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
}

void Gravar(const std::wstring& caminho, const std::string& conteudo)
{
    std::FILE* f = _wfopen(caminho.c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(conteudo.data(), 1, conteudo.size(), f);
    std::fclose(f);
}

// The whole file, or nullopt when there is none of that name.
std::optional<std::string> Ler(const std::wstring& caminho)
{
    std::FILE* f = _wfopen(caminho.c_str(), L"rb");
    if (!f)
        return std::nullopt;
    std::string conteudo;
    char bloco[4096];
    for (std::size_t n; (n = std::fread(bloco, 1, sizeof bloco, f)) > 0;)
        conteudo.append(bloco, n);
    std::fclose(f);
    return conteudo;
}

TEST(PastaExecutavel, IsTheProgramsFolderWithItsAccentsAndBlanks)
{
    EXPECT_EQ(PastaExecutavelDoSistema(), PastaDoPrograma);
    EXPECT_EQ(PastaExecutavel(), PastaDoPrograma);
}

TEST(SeparadorMilhar, FollowsTheUsersRegionalSettings)
{
    struct Caso
    {
        std::string Localidade;
        std::string Separador;
    };
    // French settings group with a no-break space (as Wine has them), which must come back as UTF-8.
    const Caso casos[] = {{"pt-BR", "."}, {"en-US", ","}, {"fr-FR", "\u00a0"}};
    const std::string localidade = Ambiente("KYM_LOCALIDADE");
    const Caso* caso = nullptr;
    for (const Caso& c : casos)
        if (c.Localidade == localidade)
            caso = &c;
    ASSERT_NE(caso, nullptr) << "KYM_LOCALIDADE must name one of the settings above, not '" << localidade << "'";
    wchar_t nome[LOCALE_NAME_MAX_LENGTH] = {};
    ASSERT_GT(GetUserDefaultLocaleName(nome, LOCALE_NAME_MAX_LENGTH), 0);
    ASSERT_EQ(std::wstring(nome), std::wstring(localidade.begin(), localidade.end()))
        << "the program does not run under the regional settings it was given";
    EXPECT_EQ(SeparadorMilharDoSistema(), caso->Separador);
    EXPECT_EQ(SeparadorMilhar(), caso->Separador);
}

TEST(EnderecoLocal, IsTheFirstIPv4AddressOfTheMachinesNameWithWinsockStartedOnce)
{
    const std::string endereco = PrimeiroEnderecoLocal();
    in_addr lido {};
    EXPECT_EQ(inet_pton(AF_INET, endereco.c_str(), &lido), 1) << endereco;
    const std::string esperado = Ambiente("KYM_ENDERECO_ESPERADO");
    if (!esperado.empty()) {
        EXPECT_EQ(endereco, esperado);
    }
    EXPECT_EQ(PrimeiroEnderecoLocal(), endereco);
    // Winsock was started once, by the first look-up, and kept: one clean-up stops it. (Wine answers look-ups
    // without it; Windows does not.)
    const int primeira = WSACleanup();
    const int segunda = WSACleanup();
    const int erro = WSAGetLastError();
    EXPECT_EQ(primeira, 0);
    EXPECT_EQ(segunda, SOCKET_ERROR);
    EXPECT_EQ(erro, WSANOTINITIALISED);
    WSADATA dados;
    WSAStartup(MAKEWORD(2, 2), &dados); // the start the look-up owns, given back
}

SYSTEMTIME ParaSystemTime(const std::tm& t)
{
    SYSTEMTIME s {};
    s.wYear = static_cast<WORD>(t.tm_year + 1900);
    s.wMonth = static_cast<WORD>(t.tm_mon + 1);
    s.wDay = static_cast<WORD>(t.tm_mday);
    s.wHour = static_cast<WORD>(t.tm_hour);
    s.wMinute = static_cast<WORD>(t.tm_min);
    s.wSecond = static_cast<WORD>(t.tm_sec);
    return s;
}

// The local time the system itself gives for an instant.
SYSTEMTIME HoraLocalDoSistema(std::time_t instante)
{
    const ULONGLONG intervalos = (static_cast<ULONGLONG>(instante) + 11644473600ULL) * 10000000ULL;
    const FILETIME arquivo {static_cast<DWORD>(intervalos), static_cast<DWORD>(intervalos >> 32)};
    SYSTEMTIME utc {}, local {};
    FileTimeToSystemTime(&arquivo, &utc);
    SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
    return local;
}

std::string Texto(const SYSTEMTIME& s)
{
    char texto[32];
    std::snprintf(
        texto, sizeof texto, "%02u/%02u/%04u %02u:%02u:%02u", s.wDay, s.wMonth, s.wYear, s.wHour, s.wMinute, s.wSecond);
    return texto;
}

TEST(HoraLocal, IsTheWorkstationsZoneAsTheSystemConvertsIt)
{
    TIME_ZONE_INFORMATION fuso {};
    GetTimeZoneInformation(&fuso);
    ASSERT_NE(fuso.Bias, 0) << "run in a zone other than UTC (TZ=BRT3 under Wine), or UTC would pass for local";
    // A December and a July day, the last second of a year in UTC (still the old year here), and both sides of
    // 2^31 seconds.
    for (const std::time_t instante : {std::time_t {1765181100}, std::time_t {1751371200}, std::time_t {1767225599},
             std::time_t {2147483647}, std::time_t {2147483648}}) {
        EXPECT_EQ(Texto(ParaSystemTime(HoraLocal(instante))), Texto(HoraLocalDoSistema(instante))) << instante;
    }
}

std::wstring Carimbo(const SYSTEMTIME& s)
{
    wchar_t texto[32];
    std::swprintf(texto, std::size(texto), L"%02u%02u%04u_%02u%02u%02u", s.wDay, s.wMonth, s.wYear, s.wHour, s.wMinute,
        s.wMinute);
    return texto;
}

TEST(SaidaBinaria, StandardOutputRedirectedToAFileKeepsCrLfAsWritten)
{
    // Standard output sent to a file, in text mode as at a program's start; put back on the console afterwards.
    const std::wstring caminho = PastaDoProgramaW + L"saida.csv";
    std::fflush(stdout);
    const int console = _dup(_fileno(stdout));
    ASSERT_NE(_wfreopen(caminho.c_str(), L"w", stdout), nullptr);
    SaidaPadraoBinaria();
    std::fputs("a;b\r\n", stdout);
    std::fflush(stdout);
    _dup2(console, _fileno(stdout));
    _close(console);

    EXPECT_EQ(Ler(caminho), "a;b\r\n");
    DeleteFileW(caminho.c_str());
}

TEST(MensagemLog, RequestFileIsNamedWithTheLocalMinuteInAFolderWithAccents)
{
    CriarSubpasta();
    DefinirPastaExecutavel(Subpasta);
    SYSTEMTIME antes {}, depois {};
    GetLocalTime(&antes);
    std::string requisicao = "<e>ação</e>\n";
    TWebServiceEvents::SalvarEnvio("executarEstorno", requisicao);
    GetLocalTime(&depois);
    DefinirPastaExecutavel("");

    std::optional<std::string> conteudo;
    for (const SYSTEMTIME& hora : {antes, depois}) {
        const std::wstring caminho = SubpastaW + L"farma_pop_env_" + Carimbo(hora) + L".xml";
        if ((conteudo = Ler(caminho))) {
            DeleteFileW(caminho.c_str());
            break;
        }
    }
    ASSERT_TRUE(conteudo) << "no request file named with the local minute " << Texto(antes);
    EXPECT_EQ(*conteudo, "<e>a\xe7\xe3o</e>\r\n");
}

TEST(TIniFile, ReadsTheSettingsNextToTheProgramAndInAFolderWithLettersOutsideTheLatinPage)
{
    CriarSubpasta();
    const std::string conteudo = "[FilialMatriz]\r\nusa_fislogica = 1\r\nCodLogica=12\r\n[venda]\r\nnome=São João\r\n";
    for (const auto& [pasta, pastaW] :
        {std::pair {PastaExecutavel(), PastaDoProgramaW}, std::pair {Subpasta, SubpastaW}}) {
        Gravar(pastaW + L"sistema_kym.ini", conteudo);
        const TIniFile ini(pasta + "sistema_kym.ini");
        EXPECT_EQ(ini.ReadString("filialmatriz", "CODLOGICA", "0"), "12") << pasta;
        EXPECT_EQ(ini.ReadString("venda", "nome", ""), "São João") << pasta;
        DeleteFileW((pastaW + L"sistema_kym.ini").c_str());
    }
}

// The proxy part of the user's Internet settings, as the settings dialog leaves it.
struct TConfiguracaoProxy
{
    bool Ligado; // "Use a proxy server"
    std::string Servidor;
    std::string Excecoes;
    std::string Script; // automatic-configuration script's address
};

// Windows keeps these settings twice: as named values (those the dialog and group policies show) and in one binary
// record of the connection, which is what WinHTTP reads (Wine reads only the record). Both are written.
class TProxyDoUsuario
{
public:
    void Definir(const TConfiguracaoProxy& c)
    {
        FLigado.Definir(c.Ligado ? 1 : 0);
        FServidor.Definir(std::wstring(c.Servidor.begin(), c.Servidor.end()));
        FExcecoes.Definir(std::wstring(c.Excecoes.begin(), c.Excecoes.end()));
        FScript.Definir(std::wstring(c.Script.begin(), c.Script.end()));
        // Version 0x46, a change counter, the kind of connection (1 direct, 2 proxy, 4 script), then each text
        // preceded by its length, in the ANSI code page.
        std::string registro;
        const auto numero = [&](DWORD n) { registro.append(reinterpret_cast<const char*>(&n), sizeof n); };
        const auto texto = [&](const std::string& t) {
            numero(static_cast<DWORD>(t.size()));
            registro += t;
        };
        numero(0x46);
        numero(++FAlteracoes);
        numero(1 | (c.Ligado ? 2 : 0) | (c.Script.empty() ? 0 : 4));
        texto(c.Servidor);
        texto(c.Excecoes);
        texto(c.Script);
        registro.append(32, '\0');
        FRegistro.Definir(REG_BINARY, registro);
    }

private:
    const std::wstring FPasta = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
    TValorRegistro FLigado {FPasta, L"ProxyEnable"};
    TValorRegistro FServidor {FPasta, L"ProxyServer"};
    TValorRegistro FExcecoes {FPasta, L"ProxyOverride"};
    TValorRegistro FScript {FPasta, L"AutoConfigURL"};
    TValorRegistro FRegistro {FPasta + L"\\Connections", L"DefaultConnectionSettings"};
    DWORD FAlteracoes = 100;
};

} // namespace

TEST(ProxySistema, IsTheProxyOfTheUsersInternetSettingsWithItsBypassList)
{
    struct Caso
    {
        const char* Nome;
        TConfiguracaoProxy Configuracao;
        std::string Url;
        TProxySistema Esperado;
    };
    const std::string seguro = "https://203.0.113.10/servico";
    const Caso casos[] = {
        {"one server for all", {true, "proxy.farmacia:3128", "*.empresa.local;<local> 10.*", ""}, seguro,
            {"proxy.farmacia:3128", "empresa.local,10.0.0.0/8"}},
        {"per scheme, an https call", {true, "http=web:80;https=seguro:8443", "intranet", ""}, seguro,
            {"seguro:8443", "intranet"}},
        {"per scheme, an http call", {true, "http=web:80;https=seguro:8443", "", ""}, "http://203.0.113.10/",
            {"web:80", ""}},
        {"set but turned off", {false, "proxy.farmacia:3128", "intranet", ""}, seguro, {"", ""}},
        {"a configuration script is not followed", {false, "", "", "http://wpad/proxy.pac"}, seguro, {"", ""}},
    };
    TProxyDoUsuario usuario;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        usuario.Definir(c.Configuracao);
        const TProxySistema proxy = ProxySistema(c.Url);
        EXPECT_EQ(proxy.Endereco, c.Esperado.Endereco);
        EXPECT_EQ(proxy.Excecoes, c.Esperado.Excecoes);
    }
}

TEST(BibliotecaDinamica, AFullPathLoadsTheLibraryWithWhatItNeedsFromItsOwnFolder)
{
    const std::wstring biblioteca = PastaDoProgramaW + L"bibliotecas\\teste-biblioteca.dll";
    // The system's usual search, even from a full path, does not look in the library's own folder.
    ASSERT_EQ(LoadLibraryW(biblioteca.c_str()), nullptr) << "teste-dependencia.dll was found elsewhere";
    const TBibliotecaDinamica carregada(PastaDoPrograma + "bibliotecas\\teste-biblioteca.dll");
    EXPECT_EQ(carregada.Funcao<int (*)()>("Valor")(), 42);
}

// A DLL of libcurl's name in the current folder and on PATH, as a planted one would be, is never loaded: the call
// fails as any transport failure, naming libcurl's full path in the program's folder.
TEST(TransporteHttps, LoadsLibcurlFromTheProgramsFolderOnlyAndFailsTheCallNamingItsFullPath)
{
    CriarSubpasta();
    const std::wstring plantada = SubpastaW + L"libcurl-4.dll";
    ASSERT_TRUE(CopyFileW((PastaDoProgramaW + L"bibliotecas\\teste-dependencia.dll").c_str(), plantada.c_str(), FALSE));
    std::wstring pastaAtual(MAX_PATH, L'\0');
    pastaAtual.resize(GetCurrentDirectoryW(MAX_PATH, pastaAtual.data()));
    std::wstring path(32767, L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), static_cast<DWORD>(path.size())));
    ASSERT_TRUE(SetCurrentDirectoryW(SubpastaW.c_str()));
    SetEnvironmentVariableW(L"PATH", (SubpastaW + L";" + path).c_str());
    // By its bare name it would be.
    const HMODULE porNome = LoadLibraryW(L"libcurl-4.dll");
    EXPECT_NE(porNome, nullptr);
    FreeLibrary(porNome);

    TTransporteHttps transporte;
    transporte.URL = "https://203.0.113.10/servico";
    try {
        transporte.Enviar("executarEstorno", "\"\"", "<x/>");
        ADD_FAILURE() << "no failure";
    } catch (const ESOAPHTTPException& e) {
        const std::string texto = e.what();
        const std::string inicio = "Não foi possível carregar a biblioteca C:\\Farmácia Popular\\libcurl-4.dll: ";
        const std::string fim = " - URL:https://203.0.113.10/servico - SOAPAction:\"\"";
        EXPECT_EQ(texto.substr(0, inicio.size()), inicio) << texto;
        EXPECT_GT(texto.size(), inicio.size() + fim.size()) << texto; // the system's reason between them
        EXPECT_TRUE(texto.ends_with(fim)) << texto;
        EXPECT_EQ(e.StatusCode(), 0);
    }
    SetCurrentDirectoryW(pastaAtual.c_str());
    SetEnvironmentVariableW(L"PATH", path.c_str());
    DeleteFileW(plantada.c_str());
}

TEST(BibliotecaDinamica, LoadsBySystemNameGivesItsFunctionsAndNamesWhatIsMissing)
{
    const TBibliotecaDinamica kernel32("kernel32.dll");
    EXPECT_EQ(kernel32.Funcao<decltype(&GetCurrentProcessId)>("GetCurrentProcessId")(), GetCurrentProcessId());
    try {
        kernel32.Funcao("FuncaoQueNaoExiste");
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "A biblioteca kernel32.dll não tem a função FuncaoQueNaoExiste");
    }
    try {
        TBibliotecaDinamica("biblioteca-que-não-existe.dll");
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        // The system's own reason follows the name, which keeps its accent.
        const std::string texto = e.what();
        const std::string inicio = "Não foi possível carregar a biblioteca biblioteca-que-não-existe.dll: ";
        EXPECT_EQ(texto.substr(0, inicio.size()), inicio);
        EXPECT_GT(texto.size(), inicio.size());
    }
}
