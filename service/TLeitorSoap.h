#pragma once

#include "BuildSettings.h"
#include "service/TRemotavel.h"

#include <memory>
#include <string_view>

// Reads the reply of one operation: a SOAP 1.1 envelope whose Body holds the response element, whose
// return element is decoded as the operation's declared reply class (multi-reference `href="#id"` objects
// anywhere in the Body, or inline ones).
//
// A reply is outside input: it is parsed without network access, DTD or external entities, with bounded
// nesting, and refused unread above `limiteBytes`; broken or circular references and references repeated
// beyond what the reply's size allows end as an error, never as a crash, a hang or unbounded memory.
class TLeitorSoap
{
public:
    // The decoded reply object, or null when the service answered with no value (a nil or absent return
    // element). Fails with ESOAPFault for a fault and with ERespostaSoapInvalida for anything else that is
    // not a readable answer.
    static std::unique_ptr<TRemotavel> LerResposta(std::string_view resposta, const TInfoTipo& tipoRetorno,
        long long limiteBytes = BuildSettings::SoapMaxReplyBytes);

    template <class T>
    static std::unique_ptr<T> Ler(std::string_view resposta, long long limiteBytes = BuildSettings::SoapMaxReplyBytes)
    {
        // The object was made by T's own registration, so it is a T.
        return std::unique_ptr<T>(static_cast<T*>(LerResposta(resposta, T::InfoTipo(), limiteBytes).release()));
    }
};
