#pragma once

#include <ctime>
#include <string>

// The message log: the proxy's before-call and after-call hooks write each request and reply to a file next
// to the executable, named with the minute of the call ("farma_pop_env_ddmmyyyy_hhmmnn.xml" and
// "farma_pop_resp_..."); no file is ever overwritten (see NomeArquivo). A file that cannot be written fails the
// hook with EFileError, whose message (in Portuguese) names the file and why; the transport then goes on with the
// call and keeps the message as a notice for the operator.
class TWebServiceEvents
{
public:
    TWebServiceEvents() = delete;

    // `requisicao` is the UTF-8 request; it is written in Windows-1252 ("?" for what that page lacks), with
    // its passwords hidden (OcultarSenhas), and left unchanged.
    static void SalvarEnvio(const std::string& operacao, std::string& requisicao);
    // The reply bytes are written as they came.
    static void SalvarResposta(const std::string& operacao, const std::string& resposta);

    // The name of the request's (or the reply's) file of this call. A later call in the same minute gets "_2",
    // "_3", ... before ".xml": a request takes the first number whose request and reply are both free, a
    // reply the number of the request still without one (the call's own), else the first free one.
    static std::string NomeArquivo(bool resposta);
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
