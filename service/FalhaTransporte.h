#pragma once

#include <curl/curl.h>
#include <string>

// What the operator reads when a call brought no reply: a Portuguese text for the failures met at the
// counter (host not found, connection refused, time-out, connection dropped, TLS handshake, certificate
// rejected, proxy), and libcurl's own text (`textoBiblioteca`) for anything else. `curl` is the handle of
// the call that failed, asked for the certificate check's result and the proxy's answer.
std::string TextoFalhaTransporte(CURL* curl, CURLcode resultado, const std::string& textoBiblioteca);

// Added to the failure of a call whose request had gone out in full: the reply was lost, not necessarily the
// cancellation, so the operator is to check before sending it again.
std::string AvisoRequisicaoEnviada();
