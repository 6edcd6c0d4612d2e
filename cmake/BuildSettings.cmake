# Values that are ours to choose. They are compiled in; override them with -D at configure time.
set(KYM_SERVICE_NAMESPACE "http://servicos.farmaciapopular.gov.br/" CACHE STRING
    "XML namespace of the Farmacia Popular service (an http URI ending in /)")
set(KYM_HOST_PRODUCAO "203.0.113.10" CACHE STRING "IP address of the production service host")
set(KYM_HOST_HOMOLOGACAO "203.0.113.20" CACHE STRING "IP address of the homologation service host")
set(KYM_PORTAL_URL "http://atendimento.quorkym.com.br" CACHE STRING "Support portal base address (scheme and host)")
set(KYM_AES_KEY_HEX "4b796d41746e644b657932303236213f" CACHE STRING "AES-128 key of the portal link, 32 hex digits")
set(KYM_AES_IV_HEX "5175724b796d49563230323621212121" CACHE STRING "AES-128 IV of the portal link, 32 hex digits")
set(KYM_SOAP_MAX_REPLY_BYTES "33554432" CACHE STRING "Largest service reply accepted, in bytes")
set(KYM_HTTP_CONNECT_TIMEOUT_S "30" CACHE STRING "Seconds allowed to connect to the service")
set(KYM_HTTP_TOTAL_TIMEOUT_S "120" CACHE STRING "Seconds allowed for a whole service call")
set(KYM_TLS_CA_FILE "" CACHE STRING "CA bundle for strict certificate checks of the service (empty: checks off, old TLS accepted)")
if(WIN32)
    # The name libcurl's autotools build gives its DLL under mingw-w64, and scripts/windows-programa.sh gives its own.
    set(KYM_CURL_DEFAULT "libcurl-4.dll")
    # The copy shipped beside the program, by its full path: never one the loader would find elsewhere (a bare name
    # searches the current folder and PATH, where a planted DLL would be loaded).
    set(KYM_CURL_PASTA_DEFAULT ON)
else()
    set(KYM_CURL_DEFAULT "libcurl.so.4")
    set(KYM_CURL_PASTA_DEFAULT OFF)
endif()
set(KYM_CURL_LIBRARY "${KYM_CURL_DEFAULT}" CACHE STRING
    "libcurl, loaded on the first service call: the name of its shared library, or a full path")
set(KYM_CURL_NA_PASTA_EXECUTAVEL ${KYM_CURL_PASTA_DEFAULT} CACHE BOOL
    "Load a KYM_CURL_LIBRARY without a folder from the executable's folder (OFF: the system loader's search)")
if(KYM_CURL_NA_PASTA_EXECUTAVEL)
    set(KYM_CURL_NA_PASTA_EXECUTAVEL_CPP true)
else()
    set(KYM_CURL_NA_PASTA_EXECUTAVEL_CPP false)
endif()
set(KYM_TLS_PINNED_PUBKEY "" CACHE STRING "Pinned public key (sha256//... or a PEM file) of the service (empty: none)")

foreach(hex KYM_AES_KEY_HEX KYM_AES_IV_HEX)
    if(NOT ${hex} MATCHES "^[0-9a-fA-F]+$")
        message(FATAL_ERROR "${hex} must be 32 hex digits")
    endif()
    string(LENGTH "${${hex}}" len)
    if(NOT len EQUAL 32)
        message(FATAL_ERROR "${hex} must be 32 hex digits")
    endif()
endforeach()
if(NOT KYM_SERVICE_NAMESPACE MATCHES "^http://.*/$")
    message(FATAL_ERROR "KYM_SERVICE_NAMESPACE must be an http URI ending in /")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/HostsServico.cmake)

set(KYM_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${KYM_GENERATED_DIR}/BuildSettings.h @ONLY)
