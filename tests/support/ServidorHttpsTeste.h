#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace teste {

// One request as the server read it.
struct TRequisicaoRecebida
{
    std::string Metodo;
    std::string Caminho; // the request target, query included
    std::string Versao; // "HTTP/1.1"
    std::vector<std::pair<std::string, std::string>> Cabecalhos; // in order, names as sent
    std::string Corpo;
    std::string Tls; // the protocol version the connection agreed ("TLSv1.3")

    // Value of the first header of that name (letter case ignored), "" when absent.
    std::string Cabecalho(const std::string& nome) const;
    bool TemCabecalho(const std::string& nome) const;
};

// What the server answers to one request.
struct TRespostaTeste
{
    int Status = 200;
    std::string Razao = "OK"; // the reason phrase of the status line
    std::string ContentType = "text/xml; charset=utf-8"; // empty: no Content-Type header
    std::string Corpo;
    std::vector<std::pair<std::string, std::string>> CabecalhosExtras;
    std::chrono::milliseconds Atraso {0}; // waited after the request was read, before answering
    bool DerrubarConexao = false; // close the connection without any answer
    bool CortarResposta = false; // close it after the headers and half the body
    // Close the connection as soon as the headers are read, the body unread and the request unrecorded: a
    // request the server never had in full. Only from the queue, when it is next there.
    bool DerrubarAntesDoCorpo = false;

    static TRespostaTeste Xml(std::string corpo, int status = 200, std::string razao = "OK");
    static TRespostaTeste Derrubar();
    static TRespostaTeste DerrubarSemLerCorpo();
};

// Certificate the server presents, and its TLS.
struct TOpcoesServidorHttps
{
    // Subject name; an IPv4 address goes into the alternative names as an IP, anything else as a DNS name.
    std::string NomeCertificado = "127.0.0.1";
    bool CertificadoVencido = false; // valid until yesterday
    // Non-empty: an old server, that speaks TLS 1.0 alone, with an RSA key and these suites only (OpenSSL's
    // cipher string; OpenSSL offers the old ones only with "@SECLEVEL=0" in it).
    std::string CifrasTls10 {};
};

// An HTTPS server for tests and for the simulated service of the demo: listens on 127.0.0.1 only, on a free
// port, with a self-signed certificate made when it starts. Each connection is served by a thread of its own;
// each request is recorded and answered with the next queued answer, or, when the queue is empty, by the
// responder, or else with the default answer. Connections are closed after one answer. Stopped and joined by
// the destructor.
class TServidorHttpsTeste
{
public:
    explicit TServidorHttpsTeste(TOpcoesServidorHttps opcoes = {});
    // Listens on 127.0.0.1:`porta` (0: any free port).
    TServidorHttpsTeste(int porta, TOpcoesServidorHttps opcoes);
    ~TServidorHttpsTeste();
    TServidorHttpsTeste(const TServidorHttpsTeste&) = delete;
    TServidorHttpsTeste& operator=(const TServidorHttpsTeste&) = delete;

    int Porta() const { return FPorta; }
    // "https://127.0.0.1:<port>" followed by `caminho`.
    std::string Url(const std::string& caminho = "/") const;

    using TResponder = std::function<TRespostaTeste(const TRequisicaoRecebida&)>;

    void ResponderProxima(TRespostaTeste resposta);
    void DefinirRespostaPadrao(TRespostaTeste resposta);
    // Called on the connection's thread; it must be safe to call from several threads at once.
    void DefinirResponder(TResponder responder);

    std::vector<TRequisicaoRecebida> Requisicoes() const;
    std::size_t QuantidadeRequisicoes() const;
    // The last request; fails the caller with std::logic_error when there is none.
    TRequisicaoRecebida UltimaRequisicao() const;
    void LimparRequisicoes();
    // TCP connections accepted so far.
    std::size_t QuantidadeConexoes() const;

    // The certificate in PEM form (a CA file for strict checks) and its public key pin "sha256//<base64>".
    const std::string& CertificadoPem() const { return FCertificadoPem; }
    const std::string& PinoChavePublica() const { return FPino; }

private:
    struct TEstado;
    void Iniciar(int porta, const TOpcoesServidorHttps& opcoes);
    void Aceitar();
    void Atender(int socket);
    TRespostaTeste ProximaResposta(const TRequisicaoRecebida& requisicao);
    bool DerrubarAntesDoCorpo();

    std::unique_ptr<TEstado> FEstado;
    int FPorta = 0;
    int FSocket = -1;
    int FPipeParada[2] = {-1, -1};
    std::string FCertificadoPem;
    std::string FPino;
    std::thread FThreadAceite;

    mutable std::mutex FMutex;
    std::condition_variable FParada;
    bool FParando = false;
    std::deque<TRespostaTeste> FFila;
    TRespostaTeste FPadrao;
    TResponder FResponder;
    std::vector<TRequisicaoRecebida> FRequisicoes;
    std::size_t FConexoes = 0;
    struct TAtendimento
    {
        std::thread Thread;
        std::shared_ptr<std::atomic<bool>> Terminou;
    };
    std::vector<TAtendimento> FAtendimentos;
    std::vector<int> FSocketsAbertos;
};

} // namespace teste
