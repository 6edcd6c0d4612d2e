/*
 * Turns the failure of a libcurl transfer into the operator's Portuguese message.
 * TextoFalhaTransporte tests for proxy failures first, then maps the CURLcode. Where the code
 * alone does not say why, it asks the failed handle through Curl().EasyGetinfo for the certificate
 * check's result or the proxy's tunnel answer. Anything it does not map keeps libcurl's own text.
 */
#include "service/FalhaTransporte.h"

#include "service/BibliotecaCurl.h"

#include <openssl/x509_vfy.h>

namespace {

// Why the certificate was refused, from the check OpenSSL made of the chain. When the chain passed, what
// refused it was libcurl's own check of the name against the address, and the result is then left at
// X509_V_OK or X509_V_ERR_UNSPECIFIED.
std::string CertificadoRecusado(CURL* curl)
{
    // Starts at X509_V_OK so that, if the query writes nothing, the message is the one about the
    // address.
    long verificacao = X509_V_OK;
    Curl().EasyGetinfo(curl, CURLINFO_SSL_VERIFYRESULT, &verificacao);
    switch (verificacao) {
    case X509_V_OK:
    case X509_V_ERR_UNSPECIFIED:
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return "O certificado do servidor não corresponde ao endereço do serviço";
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return "O certificado do servidor está fora do prazo de validade";
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_CERT_UNTRUSTED:
        return "O certificado do servidor não foi emitido por uma autoridade confiável";
    default:
        return "O certificado do servidor foi recusado";
    }
}

// A proxy that answered the tunnel request with an error status (407, 403, 502...).
bool ProxyRecusou(CURL* curl)
{
    // Stays 0 when the handle holds no tunnel answer, which makes the test below false.
    long codigo = 0;
    Curl().EasyGetinfo(curl, CURLINFO_HTTP_CONNECTCODE, &codigo);
    return codigo >= 300;
}

} // namespace

std::string TextoFalhaTransporte(CURL* curl, CURLcode resultado, const std::string& textoBiblioteca)
{
    // Proxy causes are tested before the switch. A tunnel refused with, say, 407 reads as the
    // proxy's refusal whatever CURLcode the transfer ended with, even a code the switch would
    // otherwise map to its own text.
    if (resultado == CURLE_COULDNT_RESOLVE_PROXY)
        return "O nome do servidor proxy não foi encontrado";
    if (resultado == CURLE_PROXY || ProxyRecusou(curl))
        return "O servidor proxy recusou a conexão com o serviço";
    switch (resultado) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return "O nome do servidor não foi encontrado";
    case CURLE_COULDNT_CONNECT:
        return "Não foi possível estabelecer conexão com o servidor";
    case CURLE_OPERATION_TIMEDOUT:
        return "O servidor não respondeu dentro do tempo limite";
    case CURLE_GOT_NOTHING:
        return "O servidor encerrou a conexão sem enviar resposta";
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return "A conexão com o servidor foi interrompida";
    case CURLE_SSL_CONNECT_ERROR:
        return "Falha ao estabelecer a conexão segura (TLS) com o servidor";
    case CURLE_PEER_FAILED_VERIFICATION:
        // This code covers both the chain check and libcurl's name check, so the handle's
        // verification result picks the text.
        return CertificadoRecusado(curl);
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return "A chave pública do certificado do servidor não é a esperada";
    default:
        return textoBiblioteca;
    }
}

std::string AvisoRequisicaoEnviada()
{
    return "A requisição chegou a ser enviada por completo: o serviço pode ter processado o cancelamento. "
           "Verifique a situação da autorização junto ao serviço antes de enviar novamente.";
}
