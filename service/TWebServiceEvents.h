#pragma once

#include <ctime>
#include <string>

// The message log: the proxy's before-call and after-call hooks write each request and reply to a file next to the
// executable, named with the minute of the call ("farma_pop_env_ddmmyyyy_hhmmnn.xml" and "farma_pop_resp_..."). A
// later call in the same minute gets "_2", "_3", ... before ".xml". The stamp is taken once per call, and a call's
// reply takes the name and number of the request that same call wrote, whatever the clock reads then and whatever
// other calls (of this or another copy of the program in the same folder) wrote meanwhile. Every file is created
// exclusively: a name in use, even by a link, is never written through or overwritten, and two writers never get
// the same name. A file that cannot be written fails the hook with EFileError, whose message (in Portuguese) names
// the file and why; the transport then goes on with the call and keeps the message as a notice for the operator.
class TWebServiceEvents
{
public:
    TWebServiceEvents() = delete;

    // One call's pair of files: the stamp, taken when the call writes its first file, and the number its request
    // took (1 for no suffix, 2 for "_2", ...; 0 while it has none).
    struct TChamada
    {
        std::string Carimbo;
        int Numero = 0;
    };

    // The hooks. A call's TChamada is kept in the transport's data of the call in progress
    // (TTransporteHttps::DadosChamada); outside a call each file is a call of its own.
    // `requisicao` is the UTF-8 request; it is written in Windows-1252 ("?" for what that page lacks), with
    // its passwords hidden (OcultarSenhas), and left unchanged.
    static void SalvarEnvio(const std::string& operacao, std::string& requisicao);
    // The reply bytes are written as they came.
    static void SalvarResposta(const std::string& operacao, const std::string& resposta);

    // The same, for the call `chamada`. The request takes the first number whose request is free and whose reply
    // does not exist; the reply takes its request's number. A reply whose request has no file (it could not be
    // written), or whose name was taken all the same, takes the first number whose request does not exist and
    // whose reply is free.
    static void GravarEnvio(TChamada& chamada, const std::string& requisicao);
    static void GravarResposta(TChamada& chamada, const std::string& resposta);

    // "ddmmyyyy_hhmmnn" of the local time now: day, month, year, hour, minutes and the minutes once more.
    static std::string CarimboHorario();
    // The clock the stamp reads: the system's, unless a test puts a fixed one in its place.
    static inline std::time_t (*Relogio)() = [] { return std::time(nullptr); };
    static std::string ParaWindows1252(const std::string& utf8);
    // The text as lines, each ended by CR LF (CR LF, LF or CR end a line; a last line break adds no line).
    static std::string LinhasCrLf(const std::string& texto);
    // The request with the content of every senhaFarmacia and senhaVendedor element (any prefix) replaced by
    // asterisks, so that files sent for support carry no password; an empty one stays empty, and everything
    // else is kept byte for byte.
    static std::string OcultarSenhas(const std::string& requisicao);
};
