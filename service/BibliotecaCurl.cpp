#include "service/BibliotecaCurl.h"

#include "BuildSettings.h"
#include "data/PastaExecutavel.h"
#include "util/BibliotecaDinamica.h"
#include "util/Excecoes.h"

#include <string>

namespace {

// A name without a folder is taken from the executable's folder when the build says so (Windows: the copy shipped
// beside the program, never one the loader would find elsewhere); otherwise the system loader looks it up.
std::string CaminhoCurl()
{
    const std::string nome = BuildSettings::CurlLibrary;
    if (!BuildSettings::CurlNaPastaExecutavel || nome.find_first_of("/\\") != std::string::npos)
        return nome;
    return PastaExecutavel() + nome;
}

TBibliotecaCurl Carregar()
{
    static const TBibliotecaDinamica biblioteca(CaminhoCurl());
    const TBibliotecaCurl curl {
        biblioteca.Funcao<decltype(&curl_easy_init)>("curl_easy_init"),
        biblioteca.Funcao<decltype(&curl_easy_setopt)>("curl_easy_setopt"),
        biblioteca.Funcao<decltype(&curl_easy_perform)>("curl_easy_perform"),
        biblioteca.Funcao<decltype(&curl_easy_getinfo)>("curl_easy_getinfo"),
        biblioteca.Funcao<decltype(&curl_easy_cleanup)>("curl_easy_cleanup"),
        biblioteca.Funcao<decltype(&curl_easy_strerror)>("curl_easy_strerror"),
        biblioteca.Funcao<decltype(&curl_slist_append)>("curl_slist_append"),
        biblioteca.Funcao<decltype(&curl_slist_free_all)>("curl_slist_free_all"),
    };
    if (const CURLcode r = biblioteca.Funcao<decltype(&curl_global_init)>("curl_global_init")(CURL_GLOBAL_DEFAULT);
        r != CURLE_OK)
        throw Exception(
            "Não foi possível inicializar a biblioteca libcurl (" + std::string(curl.EasyStrerror(r)) + ")");
    return curl;
}

} // namespace

const TBibliotecaCurl& Curl()
{
    // A static whose initialisation throws is initialised again on the next call.
    static const TBibliotecaCurl curl = Carregar();
    return curl;
}
