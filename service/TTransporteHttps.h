#pragma once

#include "service/ITransporteSoap.h"
#include "util/Excecoes.h"

#include <any>
#include <functional>
#include <string>
#include <vector>

struct TBibliotecaCurl;

// A call that did not bring a reply back: no connection, time-out, an HTTP error status, a content type that
// cannot be SOAP. `StatusCode` is 0 when no HTTP answer arrived.
class ESOAPHTTPException : public Exception
{
public:
    ESOAPHTTPException(const std::string& mensagem, int statusCode)
        : Exception(mensagem)
        , FStatusCode(statusCode)
    {
    }
    int StatusCode() const { return FStatusCode; }

private:
    int FStatusCode;
};

// The proxy's HTTP side over libcurl: one HTTPS POST per call on a connection opened for that call alone.
// The servers are addressed by IP, so by default their certificate is accepted as it comes (name, dates
// and issuer unchecked), and so is an old server's TLS: TLS 1.0 and later, with the suites and signatures of
// its time. A CA bundle or a pinned public key among the build settings turns strict checks on, with the TLS
// library's own defaults. A failure after the whole request went out (a dropped connection, a time-out, a
// gateway's 502, 503 or 504) says that the service may have carried it out.
class TTransporteHttps : public ITransporteSoap
{
public:
    // Receives the complete request text before it is posted; it may replace it. Throwing abandons the call,
    // except with EFileError (a file it could not write): its message becomes a notice and the call goes on.
    using TAntesEnviar = std::function<void(const std::string& operacao, std::string& requisicao)>;
    // Receives the complete reply bytes before they are decoded. Throwing discards the reply, except with
    // EFileError, whose message becomes a notice while the reply is returned.
    using TAposReceber = std::function<void(const std::string& operacao, const std::string& resposta)>;
    // What the hooks of the call in progress on this thread share: empty at the start of every call, it holds
    // whatever AntesEnviar leaves there for the AposReceber of the same call (the message log keeps the name of
    // the request's file, for the reply's). nullptr outside a call.
    static std::any* DadosChamada();

    TTransporteHttps();

    std::string URL;
    // Binding from a service description: its location and the service and port it names. The port type is
    // bound from its own description, so the location only gives the address (its "?wsdl" dropped).
    std::string WSDLLocation;
    std::string Service;
    std::string Port;

    TAntesEnviar AntesEnviar;
    TAposReceber AposReceber;

    // From the build settings; tests shorten or tighten them per instance.
    long TempoConexaoMs;
    long TempoTotalMs;
    long long TamanhoMaximoResposta;
    std::string ArquivoCa; // non-empty: the peer and its name are verified against this bundle
    std::string ChavePublicaFixada; // non-empty: the server's public key must match ("sha256//..." or a file)
    // The libcurl functions a call uses; null: libcurl itself (Curl()). Tests put a table of their own.
    const TBibliotecaCurl* Biblioteca = nullptr;

    std::string Enviar(
        const std::string& operacao, const std::string& soapAction, const std::string& requisicao) override;
    std::vector<std::string> Avisos() const override { return FAvisos; }
    bool RequisicaoEnviada() const override { return FRequisicaoEnviada; }

    // The address a call goes to: URL, or else the WSDL location without its "?wsdl".
    std::string Endereco() const;

private:
    struct TChamada;
    // Runs a hook; a file it could not write becomes a notice.
    void ChamarGancho(const std::function<void()>& gancho);
    // Sets every option of the call's handle, the system's proxy among them; nothing has gone out yet. The handle
    // writes the reply into `chamada`.
    void Configurar(TChamada& chamada, const std::string& corpo) const;
    // Runs the call; a failure that brought no reply is thrown as the operator reads it. True when the whole
    // body went out.
    bool Executar(TChamada& chamada, const std::string& corpo);
    // The reply's status and content type: an error status, or content that cannot be SOAP, is thrown.
    void VerificarResposta(const TChamada& chamada, bool corpoEnviado);

    std::vector<std::string> FAvisos;
    bool FRequisicaoEnviada = false;
};
