#pragma once

#include "BuildSettings.h"

#include <string>
#include <string_view>

class TRemotavel;

// Writes the request of one operation as SOAP 1.1 rpc/encoded: the operation element with `in0` and `in1`
// references, then one multi-reference element per object (ids from 1, the first argument and what its
// arrays hold depth first, then the second argument and what it holds), every field typed and written.
// The text is UTF-8 and does not depend on the machine's locale.
class TEscritorSoap
{
public:
    // Fails with EConvertError when a text is not valid UTF-8 or holds a character XML 1.0 cannot carry, or a
    // date/time is not a valid one.
    static std::string EscreverRequisicao(std::string_view operacao, const TRemotavel& in0, const TRemotavel& in1,
        std::string_view servicoNs = BuildSettings::ServiceNamespace);
};
