#pragma once

#include <string>
#include <vector>

// Carries one SOAP request to the service and brings its reply back: the proxy's HTTP side. The port
// type writes the request and reads the reply; everything between the two bytes strings is the
// transport's (address, headers, TLS, time-outs, message log).
class ITransporteSoap
{
public:
    virtual ~ITransporteSoap() = default;
    // Posts `requisicao` (the UTF-8 XML document) for the operation `operacao` with the given SOAPAction
    // header value, and returns the reply body bytes. Fails with an Exception (util/Excecoes.h) whose
    // message is the operator's.
    virtual std::string Enviar(
        const std::string& operacao, const std::string& soapAction, const std::string& requisicao)
        = 0;
    // What the last call could not do but did not stop it for, one line each for the operator (a file of the
    // message log it could not write); empty when nothing.
    virtual std::vector<std::string> Avisos() const { return {}; }
    // The last call's request went out in full, whether or not a reply came back: true after a reply, and after a
    // failure that may have reached the service (the connection dropped or timed out once the request was sent, a
    // gateway's 502, 503 or 504). False when nothing or only part of it went out, and when an HTTP error status
    // turned it down unprocessed. When a call fails, this tells "the service may have carried it out" apart from
    // "it did not".
    virtual bool RequisicaoEnviada() const { return false; }
};
