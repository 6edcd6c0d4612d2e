#include "support/ServidorHttpsTeste.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <stdexcept>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace teste {

namespace {

// These cap a header block and a body; anything larger makes the connection close without a reply.
constexpr std::size_t LimiteCabecalho = 64 * 1024;
constexpr std::size_t LimiteCorpo = 256 * 1024 * 1024;

// Reports the earliest queued OpenSSL error together with the step that failed.
[[noreturn]] void FalharOpenSsl(const std::string& onde)
{
    char texto[256] = "";
    ERR_error_string_n(ERR_get_error(), texto, sizeof texto);
    throw std::runtime_error("test HTTPS server: " + onde + ": " + texto);
}

[[noreturn]] void FalharSistema(const std::string& onde)
{
    throw std::runtime_error("test HTTPS server: " + onde + ": " + std::strerror(errno));
}

struct TLiberarChave
{
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct TLiberarCertificado
{
    void operator()(X509* p) const { X509_free(p); }
};
struct TLiberarBio
{
    void operator()(BIO* p) const { BIO_free(p); }
};
struct TLiberarSsl
{
    void operator()(SSL* p) const { SSL_free(p); }
};

// Builds the extension from its text form with the certificate as both subject and issuer, since
// it is self-signed, and appends it at the end of the extension list.
void AdicionarExtensao(X509* certificado, int nid, const std::string& valor)
{
    X509V3_CTX contexto;
    X509V3_set_ctx_nodb(&contexto);
    X509V3_set_ctx(&contexto, certificado, certificado, nullptr, nullptr, 0);
    X509_EXTENSION* extensao = X509V3_EXT_conf_nid(nullptr, &contexto, nid, valor.c_str());
    if (!extensao)
        FalharOpenSsl("extension " + valor);
    X509_add_ext(certificado, extensao, -1);
    X509_EXTENSION_free(extensao);
}

bool EhEnderecoIpv4(const std::string& nome)
{
    in_addr a {};
    return inet_pton(AF_INET, nome.c_str(), &a) == 1;
}

std::string Minusculas(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Strips spaces and tabs at both ends: "  text/xml " becomes "text/xml", and an all-blank string
// becomes empty.
std::string Aparar(const std::string& s)
{
    const auto inicio = s.find_first_not_of(" \t");
    if (inicio == std::string::npos)
        return {};
    return s.substr(inicio, s.find_last_not_of(" \t") - inicio + 1);
}

// Bytes of one TLS connection, read as far as the parser needs them.
class TLeitor
{
public:
    explicit TLeitor(SSL* ssl)
        : FSsl(ssl)
    {
    }

    // Up to and including "\r\n\r\n"; false when the peer closed first or the block is too long.
    bool LerCabecalho(std::string& cabecalho)
    {
        for (;;) {
            const auto fim = FBuffer.find("\r\n\r\n");
            if (fim != std::string::npos) {
                cabecalho = FBuffer.substr(0, fim + 4);
                FBuffer.erase(0, fim + 4);
                return true;
            }
            // The size limit is checked only while no terminator has been found, so the buffer may
            // overshoot it by one read before giving up.
            if (FBuffer.size() > LimiteCabecalho || !Mais())
                return false;
        }
    }

    // Appends exactly n bytes to destino, reading more as needed; returns false if the peer stops
    // before n bytes are available.
    bool LerExatos(std::size_t n, std::string& destino)
    {
        while (FBuffer.size() < n)
            if (!Mais())
                return false;
        destino.append(FBuffer, 0, n);
        FBuffer.erase(0, n);
        return true;
    }

    bool LerLinha(std::string& linha)
    {
        for (;;) {
            const auto fim = FBuffer.find("\r\n");
            if (fim != std::string::npos) {
                linha = FBuffer.substr(0, fim);
                FBuffer.erase(0, fim + 2);
                return true;
            }
            if (FBuffer.size() > LimiteCabecalho || !Mais())
                return false;
        }
    }

private:
    // A read result of zero or less, meaning closed or failed, ends every pending read with false.
    bool Mais()
    {
        char bloco[16384];
        const int n = SSL_read(FSsl, bloco, sizeof bloco);
        if (n <= 0)
            return false;
        FBuffer.append(bloco, static_cast<std::size_t>(n));
        return true;
    }

    SSL* FSsl;
    // Holds bytes read but not yet consumed. A header read may pull in the start of the body, so
    // the body must be taken through the same reader.
    std::string FBuffer;
};

// SSL_write may accept only part of the data, so this loops until everything is sent; any failure
// returns false.
bool EscreverTudo(SSL* ssl, const std::string& dados)
{
    std::size_t enviado = 0;
    while (enviado < dados.size()) {
        const int n = SSL_write(ssl, dados.data() + enviado, static_cast<int>(dados.size() - enviado));
        if (n <= 0)
            return false;
        enviado += static_cast<std::size_t>(n);
    }
    return true;
}

// Decodes a chunked body. Each size line is hex with any ";extension" dropped, so "1a;x=y" means
// 26 bytes followed by CRLF. A size line that is not hex, a body passing LimiteCorpo, or a short
// chunk returns false.
bool LerCorpoEmPartes(TLeitor& leitor, std::string& corpo)
{
    for (;;) {
        std::string linha;
        if (!leitor.LerLinha(linha))
            return false;
        std::size_t tamanho = 0;
        try {
            tamanho = std::stoul(linha.substr(0, linha.find(';')), nullptr, 16);
        } catch (const std::exception&) {
            return false;
        }
        if (corpo.size() + tamanho > LimiteCorpo)
            return false;
        // The zero-size chunk ends the body. Trailers are read and discarded, and running out of
        // input there still counts as success.
        if (tamanho == 0) {
            // Trailer lines up to the empty one.
            while (leitor.LerLinha(linha) && !linha.empty()) { }
            return true;
        }
        std::string crlf;
        if (!leitor.LerExatos(tamanho, corpo) || !leitor.LerExatos(2, crlf))
            return false;
    }
}

} // namespace

// Owns the TLS context shared by all connection threads and frees it together with the server.
struct TServidorHttpsTeste::TEstado
{
    SSL_CTX* Contexto = nullptr;
    ~TEstado() { SSL_CTX_free(Contexto); }
};

// Matches names case-insensitively and returns the first match, or empty when the header is
// missing; TemCabecalho is what tells an absent header from an empty one.
std::string TRequisicaoRecebida::Cabecalho(const std::string& nome) const
{
    for (const auto& [n, v] : Cabecalhos)
        if (strcasecmp(n.c_str(), nome.c_str()) == 0)
            return v;
    return {};
}

bool TRequisicaoRecebida::TemCabecalho(const std::string& nome) const
{
    for (const auto& [n, v] : Cabecalhos)
        if (strcasecmp(n.c_str(), nome.c_str()) == 0)
            return true;
    return false;
}

TRespostaTeste TRespostaTeste::Xml(std::string corpo, int status, std::string razao)
{
    TRespostaTeste r;
    r.Corpo = std::move(corpo);
    r.Status = status;
    r.Razao = std::move(razao);
    return r;
}

TRespostaTeste TRespostaTeste::Derrubar()
{
    TRespostaTeste r;
    r.DerrubarConexao = true;
    return r;
}

TRespostaTeste TRespostaTeste::DerrubarSemLerCorpo()
{
    TRespostaTeste r;
    r.DerrubarAntesDoCorpo = true;
    return r;
}

// Port 0 lets the system choose; the chosen port is read back, so Url reports it.
TServidorHttpsTeste::TServidorHttpsTeste(TOpcoesServidorHttps opcoes)
    : TServidorHttpsTeste(0, std::move(opcoes))
{
}

TServidorHttpsTeste::TServidorHttpsTeste(int porta, TOpcoesServidorHttps opcoes)
    : FEstado(std::make_unique<TEstado>())
{
    // A constructor that throws never runs the destructor, so the descriptors opened so far are
    // closed here, and those still negative are skipped. The accept thread starts only after setup
    // has succeeded.
    try {
        Iniciar(porta, opcoes);
    } catch (...) {
        if (FSocket >= 0)
            close(FSocket);
        for (int fd : FPipeParada)
            if (fd >= 0)
                close(fd);
        throw;
    }
    FThreadAceite = std::thread([this] { Aceitar(); });
}

void TServidorHttpsTeste::Iniciar(int porta, const TOpcoesServidorHttps& opcoes)
{
    // A client that goes away while we write must not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    const bool antigo = !opcoes.CifrasTls10.empty();
    // A TLS 1.0 cipher list selects an RSA 2048 key; otherwise a P-256 EC key is used.
    std::unique_ptr<EVP_PKEY, TLiberarChave> chave(antigo ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256"));
    if (!chave)
        FalharOpenSsl("key");
    std::unique_ptr<X509, TLiberarCertificado> certificado(X509_new());
    // Value 2 means X.509 version 3, which the extensions added below require.
    X509_set_version(certificado.get(), 2);
    std::uint32_t serie = 0;
    RAND_bytes(reinterpret_cast<unsigned char*>(&serie), sizeof serie);
    // The random serial is masked to 31 bits so it stays positive.
    ASN1_INTEGER_set(X509_get_serialNumber(certificado.get()), static_cast<long>(serie & 0x7fffffff));
    const long dia = 24 * 60 * 60;
    // The certificate is valid from an hour ago to two days ahead. With CertificadoVencido it runs
    // from two days ago to one day ago, so it has already expired.
    X509_gmtime_adj(X509_getm_notBefore(certificado.get()), opcoes.CertificadoVencido ? -2 * dia : -60 * 60);
    X509_gmtime_adj(X509_getm_notAfter(certificado.get()), opcoes.CertificadoVencido ? -dia : 2 * dia);
    X509_set_pubkey(certificado.get(), chave.get());
    X509_NAME* nome = X509_get_subject_name(certificado.get());
    X509_NAME_add_entry_by_txt(
        nome, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(opcoes.NomeCertificado.c_str()), -1, -1, 0);
    X509_set_issuer_name(certificado.get(), nome);
    AdicionarExtensao(certificado.get(), NID_subject_alt_name,
        (EhEnderecoIpv4(opcoes.NomeCertificado) ? "IP:" : "DNS:") + opcoes.NomeCertificado);
    // Marks the certificate as a CA that can sign certificates, so the same PEM can be given to a
    // client as its trusted root.
    AdicionarExtensao(certificado.get(), NID_basic_constraints, "critical,CA:TRUE");
    AdicionarExtensao(certificado.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    AdicionarExtensao(certificado.get(), NID_ext_key_usage, "serverAuth");
    if (X509_sign(certificado.get(), chave.get(), EVP_sha256()) == 0)
        FalharOpenSsl("sign");

    std::unique_ptr<BIO, TLiberarBio> bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), certificado.get());
    char* dados = nullptr;
    const long tamanho = BIO_get_mem_data(bio.get(), &dados);
    FCertificadoPem.assign(dados, static_cast<std::size_t>(tamanho));

    // The pin libcurl compares: base64 of the SHA-256 of the DER public key.
    unsigned char* der = nullptr;
    const int tamanhoDer = i2d_PUBKEY(chave.get(), &der);
    unsigned char resumo[EVP_MAX_MD_SIZE];
    unsigned int tamanhoResumo = 0;
    EVP_Digest(der, static_cast<std::size_t>(tamanhoDer), resumo, &tamanhoResumo, EVP_sha256(), nullptr);
    OPENSSL_free(der);
    // A SHA-256 digest is 32 bytes, which encodes to 44 base64 characters, well inside this
    // buffer.
    unsigned char base64[4 * EVP_MAX_MD_SIZE];
    const int tamanhoBase64 = EVP_EncodeBlock(base64, resumo, static_cast<int>(tamanhoResumo));
    FPino = "sha256//" + std::string(reinterpret_cast<char*>(base64), static_cast<std::size_t>(tamanhoBase64));

    FEstado->Contexto = SSL_CTX_new(TLS_server_method());
    if (!FEstado->Contexto)
        FalharOpenSsl("context");
    if (SSL_CTX_use_certificate(FEstado->Contexto, certificado.get()) != 1
        || SSL_CTX_use_PrivateKey(FEstado->Contexto, chave.get()) != 1)
        FalharOpenSsl("certificate");
    // With legacy ciphers the protocol is pinned to exactly TLS 1.0, and DH parameters are chosen
    // automatically for DHE suites.
    if (antigo
        && (SSL_CTX_set_min_proto_version(FEstado->Contexto, TLS1_VERSION) != 1
            || SSL_CTX_set_max_proto_version(FEstado->Contexto, TLS1_VERSION) != 1
            || SSL_CTX_set_cipher_list(FEstado->Contexto, opcoes.CifrasTls10.c_str()) != 1
            || SSL_CTX_set_dh_auto(FEstado->Contexto, 1) != 1))
        FalharOpenSsl("TLS 1.0 with " + opcoes.CifrasTls10);

    // The destructor writes to this pipe to wake the accepting poll, which waits with no timeout.
    if (pipe(FPipeParada) != 0)
        FalharSistema("pipe");
    FSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (FSocket < 0)
        FalharSistema("socket");
    const int sim = 1;
    // SO_REUSEADDR lets a fixed port be bound again soon after a previous server closed it.
    setsockopt(FSocket, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
    sockaddr_in endereco {};
    endereco.sin_family = AF_INET;
    endereco.sin_port = htons(static_cast<std::uint16_t>(porta));
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(FSocket, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0)
        FalharSistema("bind");
    if (listen(FSocket, 64) != 0)
        FalharSistema("listen");
    socklen_t tamanhoEndereco = sizeof endereco;
    getsockname(FSocket, reinterpret_cast<sockaddr*>(&endereco), &tamanhoEndereco);
    FPorta = ntohs(endereco.sin_port);
}

// Order matters. The stop flag and socket shutdowns happen under the mutex, then the condition is
// signalled, then the pipe byte ends the accept loop. Only once the acceptor is joined does the
// thread list stop growing.
TServidorHttpsTeste::~TServidorHttpsTeste()
{
    {
        std::lock_guard trava(FMutex);
        FParando = true;
        // Wakes connections blocked in a read; those in a delay wake on the condition.
        for (int fd : FSocketsAbertos)
            shutdown(fd, SHUT_RDWR);
    }
    FParada.notify_all();
    const char byte = 0;
    [[maybe_unused]] const auto escrito = write(FPipeParada[1], &byte, 1);
    if (FThreadAceite.joinable())
        FThreadAceite.join();
    std::vector<TAtendimento> atendimentos;
    {
        std::lock_guard trava(FMutex);
        // The list is swapped out and joined without the mutex, because each connection thread
        // takes FMutex in its final cleanup and would block on it.
        atendimentos.swap(FAtendimentos);
    }
    for (auto& a : atendimentos)
        a.Thread.join();
    close(FSocket);
    close(FPipeParada[0]);
    close(FPipeParada[1]);
}

std::string TServidorHttpsTeste::Url(const std::string& caminho) const
{
    return "https://127.0.0.1:" + std::to_string(FPorta) + caminho;
}

// Queued responses are used first-in first-out, one per request, ahead of the responder and the
// default.
void TServidorHttpsTeste::ResponderProxima(TRespostaTeste resposta)
{
    std::lock_guard trava(FMutex);
    FFila.push_back(std::move(resposta));
}

void TServidorHttpsTeste::DefinirRespostaPadrao(TRespostaTeste resposta)
{
    std::lock_guard trava(FMutex);
    FPadrao = std::move(resposta);
}

std::vector<TRequisicaoRecebida> TServidorHttpsTeste::Requisicoes() const
{
    std::lock_guard trava(FMutex);
    return FRequisicoes;
}

std::size_t TServidorHttpsTeste::QuantidadeRequisicoes() const
{
    std::lock_guard trava(FMutex);
    return FRequisicoes.size();
}

TRequisicaoRecebida TServidorHttpsTeste::UltimaRequisicao() const
{
    std::lock_guard trava(FMutex);
    if (FRequisicoes.empty())
        throw std::logic_error("test HTTPS server: no request received");
    return FRequisicoes.back();
}

void TServidorHttpsTeste::LimparRequisicoes()
{
    std::lock_guard trava(FMutex);
    FRequisicoes.clear();
}

std::size_t TServidorHttpsTeste::QuantidadeConexoes() const
{
    std::lock_guard trava(FMutex);
    return FConexoes;
}

void TServidorHttpsTeste::DefinirResponder(TResponder responder)
{
    std::lock_guard trava(FMutex);
    FResponder = std::move(responder);
}

// The responder is copied and called outside the lock, so a slow callback does not hold up other
// connections or the test thread.
TRespostaTeste TServidorHttpsTeste::ProximaResposta(const TRequisicaoRecebida& requisicao)
{
    TResponder responder;
    {
        std::lock_guard trava(FMutex);
        if (!FFila.empty()) {
            TRespostaTeste r = std::move(FFila.front());
            FFila.pop_front();
            return r;
        }
        if (!FResponder)
            return FPadrao;
        responder = FResponder;
    }
    return responder(requisicao);
}

// Takes the next queued answer when it is one that does not wait for the body.
bool TServidorHttpsTeste::DerrubarAntesDoCorpo()
{
    // Only the head of the queue is examined; a drop queued behind other answers waits its turn.
    std::lock_guard trava(FMutex);
    if (FFila.empty() || !FFila.front().DerrubarAntesDoCorpo)
        return false;
    FFila.pop_front();
    return true;
}

void TServidorHttpsTeste::Aceitar()
{
    for (;;) {
        pollfd espera[2] = {{FSocket, POLLIN, 0}, {FPipeParada[0], POLLIN, 0}};
        // Interrupted waits are retried; any other poll error ends accepting.
        if (poll(espera, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Any activity on the pipe means the destructor has asked to stop.
        if (espera[1].revents != 0)
            return;
        const int cliente = accept4(FSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (cliente < 0)
            continue;
        // An idle client must not hold its thread for ever.
        timeval limite {30, 0};
        setsockopt(cliente, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
        // FParando is checked under the lock, so a client accepted while the destructor runs is
        // closed here instead of getting a thread the destructor would not join.
        std::lock_guard trava(FMutex);
        if (FParando) {
            close(cliente);
            return;
        }
        ++FConexoes;
        FSocketsAbertos.push_back(cliente);
        // Threads of finished connections are joined here, so a long-running server does not pile them up.
        std::erase_if(FAtendimentos, [](TAtendimento& a) {
            if (!a.Terminou->load())
                return false;
            a.Thread.join();
            return true;
        });
        // The flag is shared between the thread and its list entry, so reaping can pick out
        // finished threads without blocking on a join.
        auto terminou = std::make_shared<std::atomic<bool>>(false);
        FAtendimentos.push_back({std::thread([this, cliente, terminou] {
                                     Atender(cliente);
                                     terminou->store(true);
                                 }),
            terminou});
    }
}

// Serves one request per connection, and every exit goes through terminar. It sends a TLS
// close_notify only while fecharLimpo is still set, so drops and truncated replies look abrupt to
// the client.
void TServidorHttpsTeste::Atender(int socket)
{
    bool fecharLimpo = true;
    std::unique_ptr<SSL, TLiberarSsl> ssl(SSL_new(FEstado->Contexto));
    auto terminar = [&] {
        if (ssl && fecharLimpo)
            SSL_shutdown(ssl.get());
        ssl.reset();
        // The socket leaves FSocketsAbertos before it is closed, so the destructor never shuts
        // down a descriptor number that has already been reused.
        std::lock_guard trava(FMutex);
        std::erase(FSocketsAbertos, socket);
        close(socket);
    };
    if (!ssl || SSL_set_fd(ssl.get(), socket) != 1 || SSL_accept(ssl.get()) != 1) {
        fecharLimpo = false;
        terminar();
        return;
    }

    TLeitor leitor(ssl.get());
    TRequisicaoRecebida requisicao;
    requisicao.Tls = SSL_get_version(ssl.get());
    std::string cabecalho;
    if (!leitor.LerCabecalho(cabecalho)) {
        terminar();
        return;
    }
    std::size_t inicio = 0;
    // Walks the header block line by line and stops at the empty line produced by the final CRLF
    // CRLF.
    auto proximaLinha = [&](std::string& linha) {
        const auto fim = cabecalho.find("\r\n", inicio);
        linha = cabecalho.substr(inicio, fim - inicio);
        inicio = fim + 2;
        return !linha.empty();
    };
    std::string linha;
    proximaLinha(linha);
    {
        // For example, "POST /ws HTTP/1.1" yields method POST, path /ws and version HTTP/1.1,
        // while a line without spaces becomes the method alone.
        const auto a = linha.find(' ');
        const auto b = linha.find(' ', a == std::string::npos ? a : a + 1);
        requisicao.Metodo = linha.substr(0, a);
        if (a != std::string::npos)
            requisicao.Caminho = linha.substr(a + 1, b == std::string::npos ? b : b - a - 1);
        if (b != std::string::npos)
            requisicao.Versao = linha.substr(b + 1);
    }
    while (proximaLinha(linha)) {
        const auto doisPontos = linha.find(':');
        // A header line with no colon is kept whole as a name with an empty value.
        if (doisPontos == std::string::npos)
            requisicao.Cabecalhos.emplace_back(linha, "");
        else
            requisicao.Cabecalhos.emplace_back(linha.substr(0, doisPontos), Aparar(linha.substr(doisPontos + 1)));
    }

    // This is checked before the 100 Continue reply, so a client waiting for that reply sees the
    // connection drop instead.
    if (DerrubarAntesDoCorpo()) {
        fecharLimpo = false;
        terminar();
        return;
    }
    if (Minusculas(requisicao.Cabecalho("Expect")) == "100-continue"
        && !EscreverTudo(ssl.get(), "HTTP/1.1 100 Continue\r\n\r\n")) {
        terminar();
        return;
    }
    bool corpoLido = true;
    // chunked takes precedence over Content-Length; with neither header, the body stays empty.
    if (Minusculas(requisicao.Cabecalho("Transfer-Encoding")).find("chunked") != std::string::npos) {
        corpoLido = LerCorpoEmPartes(leitor, requisicao.Corpo);
    } else if (requisicao.TemCabecalho("Content-Length")) {
        std::size_t tamanho = 0;
        try {
            tamanho = std::stoul(requisicao.Cabecalho("Content-Length"));
        } catch (const std::exception&) {
            // An unparseable length is turned into an oversize one, so it is refused like a body
            // that is too large.
            tamanho = LimiteCorpo + 1;
        }
        corpoLido = tamanho <= LimiteCorpo && leitor.LerExatos(tamanho, requisicao.Corpo);
    }
    if (!corpoLido) {
        terminar();
        return;
    }
    {
        // The request is recorded before the response is chosen, so a test sees it even when the
        // answer is delayed or dropped.
        std::lock_guard trava(FMutex);
        FRequisicoes.push_back(requisicao);
    }

    const TRespostaTeste resposta = ProximaResposta(requisicao);
    if (resposta.Atraso.count() > 0) {
        std::unique_lock trava(FMutex);
        // The delay ends early when the server starts stopping, so a long delay does not hold up
        // destruction.
        FParada.wait_for(trava, resposta.Atraso, [this] { return FParando; });
    }
    if (resposta.DerrubarConexao) {
        fecharLimpo = false;
        terminar();
        return;
    }
    std::string texto = "HTTP/1.1 " + std::to_string(resposta.Status) + " " + resposta.Razao + "\r\n";
    if (!resposta.ContentType.empty())
        texto += "Content-Type: " + resposta.ContentType + "\r\n";
    // Content-Length always states the full body size and the connection is always closed; extra
    // headers come after these and can repeat them.
    texto += "Content-Length: " + std::to_string(resposta.Corpo.size()) + "\r\nConnection: close\r\n";
    for (const auto& [n, v] : resposta.CabecalhosExtras)
        texto += n + ": " + v + "\r\n";
    texto += "\r\n" + resposta.Corpo;
    if (resposta.CortarResposta) {
        // Cuts off the second half of the body, rounded up: a 10-byte body loses 5 bytes and a
        // 1-byte body loses all of it, while Content-Length still promises the full size.
        texto.resize(texto.size() - (resposta.Corpo.size() + 1) / 2);
        fecharLimpo = false;
    }
    if (!EscreverTudo(ssl.get(), texto))
        fecharLimpo = false;
    terminar();
}

} // namespace teste
