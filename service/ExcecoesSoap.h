#pragma once

#include "util/Excecoes.h"

#include <string>

// The service answered with a SOAP Fault: the message is its faultstring, the rest travels with it.
class ESOAPFault : public Exception
{
public:
    ESOAPFault(const std::string& mensagem, std::string faultCode, std::string faultActor, std::string detail)
        : Exception(mensagem)
        , FFaultCode(std::move(faultCode))
        , FFaultActor(std::move(faultActor))
        , FDetail(std::move(detail))
    {
    }
    const std::string& FaultCode() const { return FFaultCode; }
    const std::string& FaultActor() const { return FFaultActor; }
    // The markup inside the fault's detail element, as received.
    const std::string& Detail() const { return FDetail; }

private:
    std::string FFaultCode;
    std::string FFaultActor;
    std::string FDetail;
};

// A reply that could not be read as the operation's answer: not XML, not a SOAP 1.1 envelope with one Body,
// too large, broken references, values of the wrong form.
class ERespostaSoapInvalida : public Exception
{
public:
    using Exception::Exception;
};
