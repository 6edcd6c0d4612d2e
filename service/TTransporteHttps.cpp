#include "service/TTransporteHttps.h"

#include "BuildSettings.h"
#include "service/BibliotecaCurl.h"
#include "service/FalhaTransporte.h"
#include "service/ProxySistema.h"
#include "util/Texto.h"

#include <memory>
#include <utility>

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

// A gateway's answer that it forwarded the request and got nothing usable back (or gave up waiting): the service
// behind it may have had the request all the same.
bool FalhaDoGateway(long status)
{
    return status == 502 || status == 503 || status == 504;
}

// The hooks' shared data of the call in progress on this thread, set for the length of one call.
thread_local std::any* DadosChamadaEmCurso = nullptr;

class TChamadaEmCurso
{
public:
    TChamadaEmCurso()
        : FAnterior(DadosChamadaEmCurso)
    {
        DadosChamadaEmCurso = &FDados;
    }
    ~TChamadaEmCurso() { DadosChamadaEmCurso = FAnterior; }
    TChamadaEmCurso(const TChamadaEmCurso&) = delete;
    TChamadaEmCurso& operator=(const TChamadaEmCurso&) = delete;

private:
    std::any FDados;
    std::any* FAnterior;
};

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

std::any* TTransporteHttps::DadosChamada()
{
    return DadosChamadaEmCurso;
}

// One call: its address and action, its libcurl handle, and what the handle points at (declared before it, so that
// it outlives it).
struct TTransporteHttps::TChamada
{
    // Loads libcurl (or takes `biblioteca`), opens the handle and makes the request's headers.
    TChamada(const TBibliotecaCurl* biblioteca, std::string url, std::string acao);

    std::string Url;
    std::string Acao; // the SOAPAction header's value
    const TBibliotecaCurl* Lib = nullptr;
    TRecepcao Recepcao;
    char Erro[CURL_ERROR_SIZE] = "";
    std::unique_ptr<CURL, TLiberarCurl> Conexao;
    std::unique_ptr<curl_slist, TLiberarLista> Cabecalhos;

    // A call that brought no reply: the text, the address and the action, and `depois` in a paragraph of its own.
    ESOAPHTTPException Falha(const std::string& texto, const std::string& depois = "") const
    {
        return ESOAPHTTPException(
            texto + " - URL:" + Url + " - SOAPAction:" + Acao + (depois.empty() ? "" : "\r\n\r\n" + depois), 0);
    }
};

TTransporteHttps::TChamada::TChamada(const TBibliotecaCurl* biblioteca, std::string url, std::string acao)
    : Url(std::move(url))
    , Acao(std::move(acao))
{
    // A library that cannot be loaded fails the call like any other transport failure.
    try {
        Lib = biblioteca ? biblioteca : &Curl();
    } catch (const Exception& e) {
        throw Falha(e.what());
    }
    Conexao.reset(Lib->EasyInit());
    if (!Conexao)
        throw Falha("Não foi possível iniciar a conexão HTTP");
    for (const std::string& h :
        {"SOAPAction: " + Acao, std::string("Content-Type: text/xml; charset=\"utf-8\""), std::string("Expect:")}) {
        curl_slist* lista = Lib->SlistAppend(Cabecalhos.get(), h.c_str());
        if (!lista)
            throw Falha("Memória insuficiente");
        Cabecalhos.release();
        Cabecalhos.reset(lista);
    }
}

std::string TTransporteHttps::Enviar(
    const std::string& operacao, const std::string& soapAction, const std::string& requisicao)
{
    FAvisos.clear();
    FRequisicaoEnviada = false;
    const TChamadaEmCurso emCurso;
    std::string corpo = requisicao;
    if (AntesEnviar)
        ChamarGancho([&] { AntesEnviar(operacao, corpo); });

    TChamada chamada(Biblioteca, Endereco(), ValorSoapAction(soapAction));
    Configurar(chamada, corpo);
    const bool corpoEnviado = Executar(chamada, corpo);
    VerificarResposta(chamada, corpoEnviado);

    if (AposReceber)
        ChamarGancho([&] { AposReceber(operacao, chamada.Recepcao.Corpo); });
    return std::move(chamada.Recepcao.Corpo);
}

// A file the hooks could not write must not cost the operator the call, nor hide its reply.
void TTransporteHttps::ChamarGancho(const std::function<void()>& gancho)
{
    try {
        gancho();
    } catch (const EFileError& e) {
        FAvisos.emplace_back(e.what());
    }
}

void TTransporteHttps::Configurar(TChamada& chamada, const std::string& corpo) const
{
    const TBibliotecaCurl& lib = *chamada.Lib;
    CURL* c = chamada.Conexao.get();
    // Every option is checked: an older libcurl, or a TLS back end without a feature, would otherwise make a
    // call other than the one intended (any protocol, no pin, no time limit) without a word.
    const auto definir = [&](CURLoption opcao, auto valor, const char* finalidade) {
        if (const CURLcode r = lib.EasySetopt(c, opcao, valor); r != CURLE_OK)
            throw chamada.Falha("A biblioteca libcurl recusou a configuração de " + std::string(finalidade) + " ("
                + lib.EasyStrerror(r) + "); nada foi enviado");
    };

    chamada.Recepcao.Limite = TamanhoMaximoResposta;
    const TProxySistema proxy = ProxySistema(chamada.Url);
    const std::string semProxy = SemProxy(proxy.Excecoes);
    definir(CURLOPT_ERRORBUFFER, chamada.Erro, "mensagens de erro");
    definir(CURLOPT_URL, chamada.Url.c_str(), "endereço do serviço");
    // A table row could hold any scheme; only HTTP(S) is ever spoken.
    definir(CURLOPT_PROTOCOLS_STR, "http,https", "restrição aos protocolos HTTP e HTTPS");
    // The system's proxy alone: an empty one keeps libcurl from looking for one in the environment itself.
    definir(CURLOPT_PROXY, proxy.Endereco.c_str(), "proxy do sistema");
    definir(CURLOPT_NOPROXY, semProxy.c_str(), "endereços sem proxy");
    definir(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1), "versão do HTTP");
    definir(CURLOPT_POST, 1L, "método POST");
    definir(CURLOPT_POSTFIELDS, corpo.data(), "corpo da requisição");
    definir(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(corpo.size()), "tamanho da requisição");
    definir(CURLOPT_HTTPHEADER, chamada.Cabecalhos.get(), "cabeçalhos da requisição");
    // Nothing survives from one call to the next: a connection of its own, closed afterwards.
    definir(CURLOPT_FRESH_CONNECT, 1L, "conexão exclusiva da chamada");
    definir(CURLOPT_FORBID_REUSE, 1L, "conexão exclusiva da chamada");
    definir(CURLOPT_NOSIGNAL, 1L, "sinais");
    definir(CURLOPT_CONNECTTIMEOUT_MS, TempoConexaoMs, "tempo limite de conexão");
    definir(CURLOPT_TIMEOUT_MS, TempoTotalMs, "tempo limite da chamada");
    definir(CURLOPT_WRITEFUNCTION, ReceberCorpo, "recepção da resposta");
    definir(CURLOPT_WRITEDATA, &chamada.Recepcao, "recepção da resposta");
    definir(CURLOPT_HEADERFUNCTION, ReceberCabecalho, "recepção da resposta");
    definir(CURLOPT_HEADERDATA, &chamada.Recepcao, "recepção da resposta");
    if (ArquivoCa.empty()) {
        definir(CURLOPT_SSL_VERIFYPEER, 0L, "verificação do certificado do servidor");
        definir(CURLOPT_SSL_VERIFYHOST, 0L, "verificação do nome no certificado do servidor");
    } else {
        definir(CURLOPT_CAINFO, ArquivoCa.c_str(), "autoridades certificadoras confiáveis");
        definir(CURLOPT_SSL_VERIFYPEER, 1L, "verificação do certificado do servidor");
        definir(CURLOPT_SSL_VERIFYHOST, 2L, "verificação do nome no certificado do servidor");
    }
    if (!ChavePublicaFixada.empty())
        definir(CURLOPT_PINNEDPUBLICKEY, ChavePublicaFixada.c_str(), "chave pública fixada do servidor");
    if (ArquivoCa.empty() && ChavePublicaFixada.empty()) {
        // With nothing checked, nothing is gained by refusing an old server: TLS 1.0 and 1.1 and the ECDHE and
        // DHE suites signed with MD5+SHA1, which OpenSSL refuses above security level 0. On this connection
        // only; the newest version both sides speak is still the one chosen.
        definir(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_0), "versões do TLS aceitas");
        definir(CURLOPT_SSL_CIPHER_LIST, "DEFAULT:@SECLEVEL=0", "cifras do TLS aceitas");
    }
}

bool TTransporteHttps::Executar(TChamada& chamada, const std::string& corpo)
{
    const TBibliotecaCurl& lib = *chamada.Lib;
    CURL* c = chamada.Conexao.get();
    const CURLcode resultado = lib.EasyPerform(c);
    // The body's last byte had gone out: the service may have had it all, whatever failed afterwards.
    curl_off_t enviados = 0;
    const bool corpoEnviado = lib.EasyGetinfo(c, CURLINFO_SIZE_UPLOAD_T, &enviados) == CURLE_OK && !corpo.empty()
        && enviados == static_cast<curl_off_t>(corpo.size());
    if (resultado != CURLE_OK) {
        const std::string texto = chamada.Recepcao.Excedeu
            ? "A resposta do serviço excede o limite de " + std::to_string(TamanhoMaximoResposta) + " bytes"
            : TextoFalhaTransporte(c, resultado, *chamada.Erro ? chamada.Erro : lib.EasyStrerror(resultado));
        FRequisicaoEnviada = corpoEnviado;
        throw chamada.Falha(texto, FRequisicaoEnviada ? AvisoRequisicaoEnviada() : "");
    }
    return corpoEnviado;
}

void TTransporteHttps::VerificarResposta(const TChamada& chamada, bool corpoEnviado)
{
    const TBibliotecaCurl& lib = *chamada.Lib;
    CURL* c = chamada.Conexao.get();
    long status = 0;
    lib.EasyGetinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // A fault comes with status 500 and is decoded like any reply. Any other error status turned the request
    // down unprocessed, except a gateway's.
    if (status >= 300 && status != 500) {
        FRequisicaoEnviada = corpoEnviado && FalhaDoGateway(status);
        throw ESOAPHTTPException(chamada.Recepcao.Razao + " (" + std::to_string(status) + ") - '" + chamada.Url + "'"
                + (FRequisicaoEnviada ? "\r\n\r\n" + AvisoRequisicaoEnviada() : ""),
            static_cast<int>(status));
    }
    FRequisicaoEnviada = true;
    const char* tipo = nullptr;
    lib.EasyGetinfo(c, CURLINFO_CONTENT_TYPE, &tipo);
    if (tipo && ConteudoInvalido(tipo))
        throw ESOAPHTTPException(
            "Received content of invalid Content-Type setting: " + std::string(tipo) + " - SOAP expects \"text/xml\"",
            static_cast<int>(status));
}
