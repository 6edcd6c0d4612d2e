#include "service/TTransporteHttps.h"

#include "BuildSettings.h"
#include "service/BibliotecaCurl.h"
#include "service/FalhaTransporte.h"
#include "service/ProxySistema.h"
#include "util/Texto.h"

#include <memory>

namespace {

struct TLiberarCurl
{
    void operator()(CURL* c) const { Curl().EasyCleanup(c); }
};
struct TLiberarLista
{
    void operator()(curl_slist* l) const { Curl().SlistFreeAll(l); }
};

// What the callbacks collect during one call.
struct TRecepcao
{
    std::string Corpo;
    std::string Razao;
    long long Limite = 0;
    bool Excedeu = false;
};

std::size_t ReceberCorpo(char* dados, std::size_t tamanho, std::size_t quantidade, void* contexto)
{
    auto* r = static_cast<TRecepcao*>(contexto);
    const std::size_t n = tamanho * quantidade;
    if (static_cast<long long>(r->Corpo.size() + n) > r->Limite) {
        r->Excedeu = true;
        return 0; // makes the transfer fail
    }
    r->Corpo.append(dados, n);
    return n;
}

// Keeps the reason phrase of the last status line ("HTTP/1.1 404 Not Found" gives "Not Found").
std::size_t ReceberCabecalho(char* dados, std::size_t tamanho, std::size_t quantidade, void* contexto)
{
    auto* r = static_cast<TRecepcao*>(contexto);
    const std::size_t n = tamanho * quantidade;
    const std::string linha(dados, n);
    if (linha.starts_with("HTTP/")) {
        const auto codigo = linha.find(' ');
        const auto razao = codigo == std::string::npos ? codigo : linha.find(' ', codigo + 1);
        r->Razao = razao == std::string::npos ? std::string() : Texto::Trim(linha.substr(razao + 1));
    }
    return n;
}

// The header always carries a quoted value; an action given bare (or none) is quoted here.
std::string ValorSoapAction(const std::string& soapAction)
{
    if (soapAction.size() >= 2 && soapAction.front() == '"' && soapAction.back() == '"')
        return soapAction;
    return '"' + soapAction + '"';
}

// Loopback never goes through a network proxy, whatever the settings say. libcurl takes "*" (every host direct)
// only as the whole list.
std::string SemProxy(const std::string& excecoes)
{
    const std::string loopback = "127.0.0.1,localhost,::1";
    if (excecoes == "*")
        return excecoes;
    return excecoes.empty() ? loopback : excecoes + "," + loopback;
}

bool ConteudoInvalido(const std::string& contentType)
{
    const std::string tipo = Texto::Minusculas(Texto::Trim(contentType.substr(0, contentType.find(';'))));
    return tipo == "text/plain" || tipo == "text/html";
}

} // namespace

TTransporteHttps::TTransporteHttps()
    : TempoConexaoMs(BuildSettings::HttpConnectTimeoutS * 1000)
    , TempoTotalMs(BuildSettings::HttpTotalTimeoutS * 1000)
    , TamanhoMaximoResposta(BuildSettings::SoapMaxReplyBytes)
    , ArquivoCa(BuildSettings::TlsCaFile)
    , ChavePublicaFixada(BuildSettings::TlsPinnedPubKey)
{
}

std::string TTransporteHttps::Endereco() const
{
    if (!URL.empty() || WSDLLocation.empty())
        return URL;
    const std::string sufixo = "?wsdl";
    if (WSDLLocation.size() >= sufixo.size()
        && Texto::IguaisSemCaixa(WSDLLocation.substr(WSDLLocation.size() - sufixo.size()), sufixo))
        return WSDLLocation.substr(0, WSDLLocation.size() - sufixo.size());
    return WSDLLocation;
}

std::string TTransporteHttps::Enviar(
    const std::string& operacao, const std::string& soapAction, const std::string& requisicao)
{
    std::string corpo = requisicao;
    if (AntesEnviar)
        AntesEnviar(operacao, corpo);

    const std::string url = Endereco();
    const std::string acao = ValorSoapAction(soapAction);
    auto falhaTransporte = [&](const std::string& texto) {
        return ESOAPHTTPException(texto + " - URL:" + url + " - SOAPAction:" + acao, 0);
    };

    // A library that cannot be loaded fails the call like any other transport failure.
    const TBibliotecaCurl& lib = [&]() -> const TBibliotecaCurl& {
        try {
            return Curl();
        } catch (const Exception& e) {
            throw falhaTransporte(e.what());
        }
    }();
    std::unique_ptr<CURL, TLiberarCurl> curl(lib.EasyInit());
    if (!curl)
        throw falhaTransporte("Não foi possível iniciar a conexão HTTP");

    std::unique_ptr<curl_slist, TLiberarLista> cabecalhos;
    for (const std::string& c :
        {"SOAPAction: " + acao, std::string("Content-Type: text/xml; charset=\"utf-8\""), std::string("Expect:")}) {
        curl_slist* lista = lib.SlistAppend(cabecalhos.get(), c.c_str());
        if (!lista)
            throw falhaTransporte("Memória insuficiente");
        cabecalhos.release();
        cabecalhos.reset(lista);
    }

    TRecepcao recepcao;
    recepcao.Limite = TamanhoMaximoResposta;
    char erro[CURL_ERROR_SIZE] = "";
    const TProxySistema proxy = ProxySistema(url);
    const std::string semProxy = SemProxy(proxy.Excecoes);
    CURL* c = curl.get();
    lib.EasySetopt(c, CURLOPT_ERRORBUFFER, erro);
    lib.EasySetopt(c, CURLOPT_URL, url.c_str());
    // A table row could hold any scheme; only HTTP(S) is ever spoken.
    lib.EasySetopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // The system's proxy alone: an empty one keeps libcurl from looking for one in the environment itself.
    lib.EasySetopt(c, CURLOPT_PROXY, proxy.Endereco.c_str());
    lib.EasySetopt(c, CURLOPT_NOPROXY, semProxy.c_str());
    lib.EasySetopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    lib.EasySetopt(c, CURLOPT_POST, 1L);
    lib.EasySetopt(c, CURLOPT_POSTFIELDS, corpo.data());
    lib.EasySetopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(corpo.size()));
    lib.EasySetopt(c, CURLOPT_HTTPHEADER, cabecalhos.get());
    // Nothing survives from one call to the next: a connection of its own, closed afterwards.
    lib.EasySetopt(c, CURLOPT_FRESH_CONNECT, 1L);
    lib.EasySetopt(c, CURLOPT_FORBID_REUSE, 1L);
    lib.EasySetopt(c, CURLOPT_NOSIGNAL, 1L);
    lib.EasySetopt(c, CURLOPT_CONNECTTIMEOUT_MS, TempoConexaoMs);
    lib.EasySetopt(c, CURLOPT_TIMEOUT_MS, TempoTotalMs);
    lib.EasySetopt(c, CURLOPT_WRITEFUNCTION, ReceberCorpo);
    lib.EasySetopt(c, CURLOPT_WRITEDATA, &recepcao);
    lib.EasySetopt(c, CURLOPT_HEADERFUNCTION, ReceberCabecalho);
    lib.EasySetopt(c, CURLOPT_HEADERDATA, &recepcao);
    if (ArquivoCa.empty()) {
        lib.EasySetopt(c, CURLOPT_SSL_VERIFYPEER, 0L);
        lib.EasySetopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
    } else {
        lib.EasySetopt(c, CURLOPT_CAINFO, ArquivoCa.c_str());
        lib.EasySetopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        lib.EasySetopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    }
    if (!ChavePublicaFixada.empty())
        lib.EasySetopt(c, CURLOPT_PINNEDPUBLICKEY, ChavePublicaFixada.c_str());

    const CURLcode resultado = lib.EasyPerform(c);
    if (resultado != CURLE_OK) {
        if (recepcao.Excedeu)
            throw falhaTransporte(
                "A resposta do serviço excede o limite de " + std::to_string(TamanhoMaximoResposta) + " bytes");
        throw falhaTransporte(TextoFalhaTransporte(c, resultado, *erro ? erro : lib.EasyStrerror(resultado)));
    }

    long status = 0;
    lib.EasyGetinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // A fault comes with status 500 and is decoded like any reply.
    if (status >= 300 && status != 500)
        throw ESOAPHTTPException(
            recepcao.Razao + " (" + std::to_string(status) + ") - '" + url + "'", static_cast<int>(status));
    const char* tipo = nullptr;
    lib.EasyGetinfo(c, CURLINFO_CONTENT_TYPE, &tipo);
    if (tipo && ConteudoInvalido(tipo))
        throw ESOAPHTTPException(
            "Received content of invalid Content-Type setting: " + std::string(tipo) + " - SOAP expects \"text/xml\"",
            static_cast<int>(status));

    if (AposReceber)
        AposReceber(operacao, recepcao.Corpo);
    return std::move(recepcao.Corpo);
}
