#include "service/TLeitorSoap.h"

#include "service/ExcecoesSoap.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr const char* NsEnvelope = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr std::uint32_t Nenhum = UINT32_MAX;
// Replies are a handful of levels deep; anything far deeper is not one.
constexpr std::size_t ProfundidadeMaxima = 64;
// Beyond this the arena offsets would not fit; the configured cap is far below it anyway.
constexpr long long LimiteAbsoluto = 1LL << 30;

const std::string MensagemNaoEnvelope = "A resposta do serviço não é um envelope SOAP 1.1 com um Body.";
const std::string MensagemIlegivel = "A resposta do serviço não pôde ser lida.";

[[noreturn]] void NaoEnvelope(const std::string& motivo)
{
    throw ERespostaSoapInvalida(MensagemNaoEnvelope + "\r\nMotivo: " + motivo);
}

[[noreturn]] void Ilegivel(const std::string& motivo)
{
    throw ERespostaSoapInvalida(MensagemIlegivel + "\r\nMotivo: " + motivo);
}

bool Igual(const xmlChar* a, const char* b)
{
    return a && std::strcmp(reinterpret_cast<const char*>(a), b) == 0;
}

std::string_view SemBrancos(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return s;
}

void EscaparPara(std::string& s, const char* p, std::size_t n, bool atributo)
{
    for (std::size_t i = 0; i < n; ++i) {
        switch (p[i]) {
        case '<':
            s += "&lt;";
            break;
        case '>':
            s += "&gt;";
            break;
        case '&':
            s += "&amp;";
            break;
        case '"':
            if (atributo) {
                s += "&quot;";
                break;
            }
            [[fallthrough]];
        default:
            s += p[i];
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// The reply as a compact tree: what decoding needs of each element and nothing more, a few dozen bytes per
// element plus its text, so that reading a reply costs a small multiple of its size.

enum : std::uint8_t
{
    FlagNil = 1,
    FlagHref = 2,
    FlagNsEnvelope = 4,
    FlagFilhos = 8, // has element children, the first of which comes right after it
};

struct TElemento
{
    const xmlChar* Nome = nullptr; // local name, owned by the parser's dictionary
    std::uint32_t ProximoIrmao = Nenhum;
    // In the arena: the href value when FlagHref is set (the element then stands for another one and its own
    // content does not count), else the character content of an element without element children.
    std::uint32_t Texto = 0;
    std::uint32_t TamTexto = 0;
    std::uint8_t Flags = 0;
};

struct TAberto
{
    std::uint32_t Indice;
    std::uint32_t UltimoFilho = Nenhum;
    std::uint32_t InicioTexto; // where the element's character content starts in the arena
};

struct TId
{
    std::uint32_t Inicio;
    std::uint32_t Tamanho;
    std::uint32_t Elemento;
};

class TArvore
{
public:
    std::vector<TElemento> Elementos; // in document order
    std::string Arena;
    std::vector<TId> Ids;
    std::string Erro; // the first problem met while parsing
    bool Recusado = false; // stopped by us, Erro says why
    // The markup inside the detail element of a Fault that is the Body's first element.
    std::string Detalhe;
    xmlParserCtxtPtr Contexto = nullptr;

    std::uint32_t PrimeiroFilho(std::uint32_t e) const { return (Elementos[e].Flags & FlagFilhos) ? e + 1 : Nenhum; }

    // The parser hands names and namespace URIs over as entries of its dictionary, so the ones looked for on
    // every element are interned there once and compared by address. False when memory runs out.
    bool Preparar(xmlParserCtxtPtr contexto)
    {
        Contexto = contexto;
        auto interno = [this](const char* s) { return xmlDictLookup(Contexto->dict, BAD_CAST s, -1); };
        FId = interno("id");
        FHref = interno("href");
        FNil = interno("nil");
        FEnvelope = interno("Envelope");
        FBody = interno("Body");
        FFault = interno("Fault");
        FDetail = interno("detail");
        FNsEnvelope = interno(NsEnvelope);
        FNsXsi[0] = interno("http://www.w3.org/2001/XMLSchema-instance");
        FNsXsi[1] = interno("http://www.w3.org/2000/10/XMLSchema-instance");
        FNsXsi[2] = interno("http://www.w3.org/1999/XMLSchema-instance");
        return FId && FHref && FNil && FEnvelope && FBody && FFault && FDetail && FNsEnvelope && FNsXsi[0] && FNsXsi[1]
            && FNsXsi[2];
    }

    void Iniciar(const xmlChar* nome, const xmlChar* uri, int quantidadeNs, const xmlChar** namespaces,
        int quantidadeAtributos, const xmlChar** atributos, const xmlChar* prefixo)
    {
        if (FAbertos.size() >= ProfundidadeMaxima) {
            Recusar("os elementos estão aninhados a mais de " + std::to_string(ProfundidadeMaxima) + " níveis");
            return;
        }
        const auto indice = static_cast<std::uint32_t>(Elementos.size());
        TElemento& e = Elementos.emplace_back();
        e.Nome = nome;
        if (uri == FNsEnvelope) {
            e.Flags |= FlagNsEnvelope;
        }
        const bool primeiroDoPai = !FAbertos.empty() && FAbertos.back().UltimoFilho == Nenhum;
        if (!FAbertos.empty()) {
            TAberto& pai = FAbertos.back();
            if (pai.UltimoFilho == Nenhum) {
                Elementos[pai.Indice].Flags |= FlagFilhos;
                // Text beside element children (indentation, mostly) is of no use to any field.
                Arena.resize(pai.InicioTexto);
            } else {
                Elementos[pai.UltimoFilho].ProximoIrmao = indice;
            }
            pai.UltimoFilho = indice;
        }
        for (int i = 0; i < quantidadeAtributos; ++i) {
            const xmlChar* const* a = atributos + 5 * i;
            const char* valor = reinterpret_cast<const char*>(a[3]);
            const auto tamanho = static_cast<std::size_t>(a[4] - a[3]);
            if (a[0] == FId && a[2] == nullptr && DentroDoBody()) {
                Ids.push_back({Guardar(valor, tamanho), static_cast<std::uint32_t>(tamanho), indice});
            } else if (a[0] == FHref && a[2] == nullptr) {
                Elementos[indice].Texto = Guardar(valor, tamanho);
                Elementos[indice].TamTexto = static_cast<std::uint32_t>(tamanho);
                Elementos[indice].Flags |= FlagHref;
            } else if (a[0] == FNil && (a[2] == FNsXsi[0] || a[2] == FNsXsi[1] || a[2] == FNsXsi[2])) {
                const std::string_view v = SemBrancos(std::string_view(valor, tamanho));
                if (v == "true" || v == "1") {
                    Elementos[indice].Flags |= FlagNil;
                }
            }
        }
        const std::size_t nivel = FAbertos.size();
        FAbertos.push_back({indice, Nenhum, static_cast<std::uint32_t>(Arena.size())});

        if (FNivelDetalhe != Nenhum) {
            AbrirNoDetalhe(nome, prefixo, quantidadeNs, namespaces, quantidadeAtributos, atributos);
        } else if (nivel == 2 && primeiroDoPai) {
            FFaultNoBody = nome == FFault ? indice : Nenhum;
        } else if (nivel == 3 && !FDetalheLido && nome == FDetail && DentroDeFault()) {
            FNivelDetalhe = static_cast<std::uint32_t>(nivel);
            FDetalheLido = true;
        }
    }

    void Terminar(const xmlChar* nome, const xmlChar* prefixo)
    {
        if (FAbertos.empty()) {
            return;
        }
        const std::size_t nivel = FAbertos.size() - 1;
        const TAberto& aberto = FAbertos.back();
        TElemento& e = Elementos[aberto.Indice];
        if (aberto.UltimoFilho == Nenhum && !(e.Flags & FlagHref)) {
            e.Texto = aberto.InicioTexto;
            e.TamTexto = static_cast<std::uint32_t>(Arena.size() - aberto.InicioTexto);
        }
        if (FNivelDetalhe != Nenhum) {
            if (nivel == FNivelDetalhe) {
                FNivelDetalhe = Nenhum;
            } else {
                Detalhe += "</";
                if (prefixo) {
                    Detalhe += reinterpret_cast<const char*>(prefixo);
                    Detalhe += ':';
                }
                Detalhe += reinterpret_cast<const char*>(nome);
                Detalhe += '>';
            }
        }
        FAbertos.pop_back();
    }

    void Caracteres(const xmlChar* texto, int tamanho)
    {
        if (FAbertos.empty()) {
            return;
        }
        // Gathered in place while the element has no element child; the content of a reference does not count.
        const TAberto& aberto = FAbertos.back();
        if (aberto.UltimoFilho == Nenhum && !(Elementos[aberto.Indice].Flags & FlagHref)) {
            Arena.append(reinterpret_cast<const char*>(texto), static_cast<std::size_t>(tamanho));
        }
        if (FNivelDetalhe != Nenhum) {
            EscaparPara(Detalhe, reinterpret_cast<const char*>(texto), tamanho, false);
        }
    }

    void Recusar(const std::string& motivo)
    {
        if (!Recusado) {
            Recusado = true;
            Erro = motivo;
        }
        xmlStopParser(Contexto);
    }

private:
    std::vector<TAberto> FAbertos;
    const xmlChar* FId = nullptr;
    const xmlChar* FHref = nullptr;
    const xmlChar* FNil = nullptr;
    const xmlChar* FEnvelope = nullptr;
    const xmlChar* FBody = nullptr;
    const xmlChar* FFault = nullptr;
    const xmlChar* FDetail = nullptr;
    const xmlChar* FNsEnvelope = nullptr;
    const xmlChar* FNsXsi[3] = {};
    std::uint32_t FNivelDetalhe = Nenhum;
    std::uint32_t FFaultNoBody = Nenhum;
    bool FDetalheLido = false;

    std::uint32_t Guardar(const char* p, std::size_t n)
    {
        const auto inicio = static_cast<std::uint32_t>(Arena.size());
        Arena.append(p, n);
        return inicio;
    }

    // Whether the element being opened (already linked, not yet pushed) lies inside the Envelope's Body.
    bool DentroDoBody() const
    {
        if (FAbertos.size() < 2) {
            return false;
        }
        const TElemento& envelope = Elementos[FAbertos[0].Indice];
        const TElemento& body = Elementos[FAbertos[1].Indice];
        return (envelope.Flags & FlagNsEnvelope) && envelope.Nome == FEnvelope && (body.Flags & FlagNsEnvelope)
            && body.Nome == FBody;
    }

    // Level 3 element whose parent is the Fault that opens the Body of the Envelope.
    bool DentroDeFault() const
    {
        return FAbertos.size() == 4 && FFaultNoBody != Nenhum && FAbertos[2].Indice == FFaultNoBody && DentroDoBody();
    }

    void AbrirNoDetalhe(const xmlChar* nome, const xmlChar* prefixo, int quantidadeNs, const xmlChar** namespaces,
        int quantidadeAtributos, const xmlChar** atributos)
    {
        auto qualificado = [this](const xmlChar* p, const xmlChar* n) {
            if (p) {
                Detalhe += reinterpret_cast<const char*>(p);
                Detalhe += ':';
            }
            Detalhe += reinterpret_cast<const char*>(n);
        };
        Detalhe += '<';
        qualificado(prefixo, nome);
        for (int i = 0; i < quantidadeNs; ++i) {
            Detalhe += " xmlns";
            if (namespaces[2 * i]) {
                Detalhe += ':';
                Detalhe += reinterpret_cast<const char*>(namespaces[2 * i]);
            }
            Detalhe += "=\"";
            const char* uri = reinterpret_cast<const char*>(namespaces[2 * i + 1]);
            EscaparPara(Detalhe, uri, uri ? std::strlen(uri) : 0, true);
            Detalhe += '"';
        }
        for (int i = 0; i < quantidadeAtributos; ++i) {
            const xmlChar* const* a = atributos + 5 * i;
            Detalhe += ' ';
            qualificado(a[1], a[0]);
            Detalhe += "=\"";
            EscaparPara(Detalhe, reinterpret_cast<const char*>(a[3]), static_cast<std::size_t>(a[4] - a[3]), true);
            Detalhe += '"';
        }
        Detalhe += '>';
    }
};

// SAX callbacks: no exception may cross the parser's C frames, so a failure stops the parser instead.
TArvore& ArvoreDe(void* contexto)
{
    return *static_cast<TArvore*>(contexto);
}

void AoIniciar(void* contexto, const xmlChar* nome, const xmlChar* prefixo, const xmlChar* uri, int quantidadeNs,
    const xmlChar** namespaces, int quantidadeAtributos, int, const xmlChar** atributos)
{
    TArvore& arvore = ArvoreDe(contexto);
    try {
        arvore.Iniciar(nome, uri, quantidadeNs, namespaces, quantidadeAtributos, atributos, prefixo);
    } catch (const std::exception&) {
        arvore.Recusar("memória insuficiente");
    }
}

void AoTerminar(void* contexto, const xmlChar* nome, const xmlChar* prefixo, const xmlChar*)
{
    TArvore& arvore = ArvoreDe(contexto);
    try {
        arvore.Terminar(nome, prefixo);
    } catch (const std::exception&) {
        arvore.Recusar("memória insuficiente");
    }
}

void AoLerTexto(void* contexto, const xmlChar* texto, int tamanho)
{
    TArvore& arvore = ArvoreDe(contexto);
    try {
        arvore.Caracteres(texto, tamanho);
    } catch (const std::exception&) {
        arvore.Recusar("memória insuficiente");
    }
}

// A SOAP message carries no document type declaration; refusing it here means no entity of any kind is
// ever declared, so none can be expanded.
void AoLerDoctype(void* contexto, const xmlChar*, const xmlChar*, const xmlChar*)
{
    ArvoreDe(contexto).Recusar("o documento traz uma declaração DOCTYPE, que não é aceita");
}

void AoErro(void* contexto, xmlErrorPtr erro)
{
    TArvore& arvore = ArvoreDe(contexto);
    if (!arvore.Erro.empty() || !erro || erro->level < XML_ERR_FATAL) {
        return;
    }
    std::string mensagem = erro->message ? erro->message : "erro de sintaxe";
    while (!mensagem.empty() && (mensagem.back() == '\n' || mensagem.back() == ' ')) {
        mensagem.pop_back();
    }
    arvore.Erro = "XML malformado na linha " + std::to_string(erro->line) + ": " + mensagem;
}

// libxml2 reports some failures (the input's encoding, its I/O) outside the parser's own handler, through
// the thread's global handlers, which print on the standard error stream by default. For the time of one
// reading they go to the reader's handler; the thread's previous handlers come back afterwards.
class TDesvioErrosXml
{
public:
    explicit TDesvioErrosXml(TArvore& arvore)
        : FGenerico(xmlGenericError)
        , FContextoGenerico(xmlGenericErrorContext)
        , FEstruturado(xmlStructuredError)
        , FContextoEstruturado(xmlStructuredErrorContext)
    {
        xmlSetStructuredErrorFunc(&arvore, AoErro);
        xmlSetGenericErrorFunc(nullptr, Calar);
    }
    ~TDesvioErrosXml()
    {
        xmlSetGenericErrorFunc(FContextoGenerico, FGenerico);
        xmlSetStructuredErrorFunc(FContextoEstruturado, FEstruturado);
    }
    TDesvioErrosXml(const TDesvioErrosXml&) = delete;
    TDesvioErrosXml& operator=(const TDesvioErrosXml&) = delete;

private:
    static void Calar(void*, const char*, ...) { }
    xmlGenericErrorFunc FGenerico;
    void* FContextoGenerico;
    xmlStructuredErrorFunc FEstruturado;
    void* FContextoEstruturado;
};

struct TLiberarDicionario
{
    void operator()(xmlDict* d) const { xmlDictFree(d); }
};

// The reply handed to the parser as it asks for more; the parser keeps only a window of it.
struct TFonte
{
    std::string_view Resto;
};

int LerFonte(void* contexto, char* destino, int tamanho)
{
    TFonte& fonte = *static_cast<TFonte*>(contexto);
    const std::size_t n = std::min(fonte.Resto.size(), static_cast<std::size_t>(tamanho));
    std::memcpy(destino, fonte.Resto.data(), n);
    fonte.Resto.remove_prefix(n);
    return static_cast<int>(n);
}

// Parses `resposta` into `arvore`; returns the parser dictionary that owns the element names.
std::unique_ptr<xmlDict, TLiberarDicionario> Analisar(std::string_view resposta, TArvore& arvore)
{
    static std::once_flag iniciado;
    std::call_once(iniciado, [] { xmlInitParser(); });

    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = AoIniciar;
    sax.endElementNs = AoTerminar;
    sax.characters = AoLerTexto;
    sax.ignorableWhitespace = AoLerTexto;
    sax.cdataBlock = AoLerTexto;
    sax.internalSubset = AoLerDoctype;
    sax.serror = AoErro;

    const TDesvioErrosXml desvio(arvore);
    TFonte fonte {resposta};
    xmlParserCtxtPtr ctxt = xmlCreateIOParserCtxt(&sax, &arvore, LerFonte, nullptr, &fonte, XML_CHAR_ENCODING_NONE);
    if (!ctxt || !arvore.Preparar(ctxt)) {
        xmlFreeParserCtxt(ctxt);
        Ilegivel("memória insuficiente para o analisador XML");
    }
    xmlCtxtUseOptions(ctxt, XML_PARSE_NONET);
    // Whatever the process-wide defaults say: no entity substitution, no external subset, no validation.
    ctxt->replaceEntities = 0;
    ctxt->loadsubset = 0;
    ctxt->validate = 0;
    xmlParseDocument(ctxt);
    const bool bemFormado = ctxt->wellFormed != 0;
    std::unique_ptr<xmlDict, TLiberarDicionario> dicionario(ctxt->dict);
    xmlDictReference(ctxt->dict);
    arvore.Contexto = nullptr;
    xmlFreeParserCtxt(ctxt);

    if (arvore.Recusado) {
        NaoEnvelope(arvore.Erro);
    }
    if (!bemFormado || arvore.Elementos.empty()) {
        NaoEnvelope(arvore.Erro.empty() ? std::string("o documento não é XML bem formado") : arvore.Erro);
    }
    return dicionario;
}

// ---------------------------------------------------------------------------------------------------------

// A plain decimal of up to 15 digits, as the service writes its quantities and prices: its digits make an exact
// integer and one correctly rounded division by an exact power of ten gives the nearest double, the same value
// from_chars gives at a fraction of the cost. False for any other form, left to from_chars.
bool LerDecimalCurto(std::string_view s, double& valor)
{
    static constexpr double Potencias[]
        = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negativo = !s.empty() && s.front() == '-';
    if (negativo) {
        s.remove_prefix(1);
    }
    std::uint64_t digitos = 0;
    int quantos = 0;
    int decimais = -1; // -1 until the point
    for (const char c : s) {
        if (c == '.' && decimais < 0) {
            decimais = 0;
            continue;
        }
        if (c < '0' || c > '9' || ++quantos > 15) {
            return false;
        }
        digitos = digitos * 10 + static_cast<std::uint64_t>(c - '0');
        if (decimais >= 0) {
            ++decimais;
        }
    }
    if (quantos == 0) {
        return false;
    }
    const double absoluto = static_cast<double>(digitos) / Potencias[decimais < 0 ? 0 : decimais];
    valor = negativo ? -absoluto : absoluto;
    return true;
}

bool LerDouble(std::string_view texto, double& valor)
{
    const std::string_view s = SemBrancos(texto);
    if (s == "NaN") {
        valor = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (s == "INF" || s == "+INF") {
        valor = std::numeric_limits<double>::infinity();
        return true;
    }
    if (s == "-INF") {
        valor = -std::numeric_limits<double>::infinity();
        return true;
    }
    std::string_view numero = s;
    if (!numero.empty() && numero.front() == '+') {
        numero.remove_prefix(1);
        if (!numero.empty() && (numero.front() == '-' || numero.front() == '+')) {
            return false;
        }
    }
    // Only the xsd:double lexical form: sign, digits, ".", exponent; never "inf", "nan" or hex.
    if (numero.empty()) {
        return false;
    }
    for (const char c : numero) {
        if ((c < '0' || c > '9') && c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-') {
            return false;
        }
    }
    if (LerDecimalCurto(numero, valor)) {
        return true;
    }
    const auto r = std::from_chars(numero.data(), numero.data() + numero.size(), valor, std::chars_format::general);
    return r.ec == std::errc() && r.ptr == numero.data() + numero.size();
}

bool LerInteiro(std::string_view texto, std::int32_t& valor)
{
    std::string_view s = SemBrancos(texto);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') {
            return false;
        }
    }
    const auto r = std::from_chars(s.data(), s.data() + s.size(), valor);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The Body's elements by id, the first of equal ids winning. Ids written "id" + number, as servers number their
// multi-reference objects, are found by that number; any other by binary search over the sorted ids, so that no
// choice of ids can make the look-ups slow.
class TIndiceIds
{
public:
    explicit TIndiceIds(const TArvore& arvore)
        : A(arvore)
    {
        FPorNumero.assign(A.Ids.size(), Nenhum);
        for (std::uint32_t i = 0; i < A.Ids.size(); ++i) {
            const std::uint32_t n = Numero(Texto(i));
            if (n == Nenhum) {
                FOutros.push_back(i);
            } else if (FPorNumero[n] == Nenhum) {
                FPorNumero[n] = A.Ids[i].Elemento;
            }
        }
        std::stable_sort(
            FOutros.begin(), FOutros.end(), [this](std::uint32_t a, std::uint32_t b) { return Texto(a) < Texto(b); });
    }

    // The element of that id, or Nenhum.
    std::uint32_t Procurar(std::string_view id) const
    {
        if (const std::uint32_t n = Numero(id); n != Nenhum) {
            return FPorNumero[n];
        }
        const auto achado = std::lower_bound(
            FOutros.begin(), FOutros.end(), id, [this](std::uint32_t a, std::string_view b) { return Texto(a) < b; });
        return achado != FOutros.end() && Texto(*achado) == id ? A.Ids[*achado].Elemento : Nenhum;
    }

private:
    const TArvore& A;
    std::vector<std::uint32_t> FPorNumero; // element of "id<n>" at n
    std::vector<std::uint32_t> FOutros; // positions in A.Ids of the other ids, by their text

    std::string_view Texto(std::uint32_t i) const { return {A.Arena.data() + A.Ids[i].Inicio, A.Ids[i].Tamanho}; }

    // n for "id<n>" with n written without leading zeros and below the number of ids; Nenhum for any other id.
    std::uint32_t Numero(std::string_view id) const
    {
        if (id.size() < 3 || id.size() > 12 || id[0] != 'i' || id[1] != 'd' || (id[2] == '0' && id.size() > 3)) {
            return Nenhum;
        }
        std::uint64_t n = 0;
        for (const char c : id.substr(2)) {
            if (c < '0' || c > '9') {
                return Nenhum;
            }
            n = n * 10 + static_cast<std::uint64_t>(c - '0');
        }
        return n < FPorNumero.size() ? static_cast<std::uint32_t>(n) : Nenhum;
    }
};

class TDecodificador
{
public:
    TDecodificador(const TArvore& arvore, xmlDict* dicionario, std::size_t tamanhoResposta)
        : A(arvore)
        , FIds(arvore)
        , FDicionario(dicionario)
    {
        // Decoding an element once costs nothing beyond the reply itself; decoding it again (an object or value
        // shared through href) is paid from this allowance, so references repeated to multiply a small reply
        // into a huge object tree run out of it.
        FOrcamento = 4 * tamanhoResposta + (1u << 16);
        FVisto.assign(A.Elementos.size(), false);
    }

    std::unique_ptr<TRemotavel> Decodificar(const TInfoTipo& tipoRetorno)
    {
        const TElemento& envelope = A.Elementos[0];
        if (!(envelope.Flags & FlagNsEnvelope) || !Igual(envelope.Nome, "Envelope")) {
            NaoEnvelope("o elemento raiz é '" + std::string(reinterpret_cast<const char*>(envelope.Nome))
                + "', não o Envelope do SOAP 1.1");
        }
        std::uint32_t body = Nenhum;
        int bodies = 0;
        for (std::uint32_t f = A.PrimeiroFilho(0); f != Nenhum; f = A.Elementos[f].ProximoIrmao) {
            const TElemento& e = A.Elementos[f];
            if ((e.Flags & FlagNsEnvelope) && Igual(e.Nome, "Body")) {
                body = f;
                ++bodies;
            }
        }
        if (bodies != 1) {
            NaoEnvelope(bodies == 0 ? "o envelope não tem Body" : "o envelope tem mais de um Body");
        }
        const std::uint32_t resposta = A.PrimeiroFilho(body);
        if (resposta == Nenhum) {
            Ilegivel("o Body não contém o elemento de resposta");
        }
        if (Igual(A.Elementos[resposta].Nome, "Fault")) {
            LancarFault(resposta);
        }

        const std::uint32_t retorno = ElementoDeRetorno(resposta);
        if (retorno == Nenhum) {
            return nullptr;
        }
        const std::uint32_t alvo = Resolver(retorno);
        if (Nulo(retorno) || Nulo(alvo)) {
            return nullptr;
        }
        std::unique_ptr<TRemotavel> objeto = tipoRetorno.Criar();
        Objeto(alvo, *objeto, tipoRetorno);
        return objeto;
    }

private:
    const TArvore& A;
    TIndiceIds FIds;
    // Final target of each href-carrying element once followed (Nenhum: not yet; EmCurso: being followed).
    std::vector<std::uint32_t> FResolvido;
    static constexpr std::uint32_t EmCurso = Nenhum - 1;
    std::vector<std::uint32_t> FPilha; // objects being decoded, to tell a cycle from a shared object
    std::vector<std::uint32_t> FCaminho; // the href chain Resolver is following
    xmlDict* FDicionario;
    // Per class met: its field names as entries of the reply's dictionary, so that fields are matched by
    // address. A deque, so that a class met while decoding another does not move the names in use.
    std::deque<std::pair<const TInfoTipo*, std::vector<const xmlChar*>>> FNomesCampos;
    std::size_t FOrcamento;
    std::vector<bool> FVisto;

    std::string_view Texto(const TElemento& e) const { return {A.Arena.data() + e.Texto, e.TamTexto}; }
    std::string Nome(std::uint32_t e) const { return reinterpret_cast<const char*>(A.Elementos[e].Nome); }
    bool Nulo(std::uint32_t e) const { return A.Elementos[e].Flags & FlagNil; }

    void Visitar(std::uint32_t elemento, std::size_t custo)
    {
        if (!FVisto[elemento]) {
            FVisto[elemento] = true;
            return;
        }
        if (custo > FOrcamento) {
            Ilegivel("a resposta repete referências além do que o seu tamanho justifica");
        }
        FOrcamento -= custo;
    }

    [[noreturn]] void LancarFault(std::uint32_t fault)
    {
        std::string codigo;
        std::string texto;
        std::string ator;
        for (std::uint32_t f = A.PrimeiroFilho(fault); f != Nenhum; f = A.Elementos[f].ProximoIrmao) {
            const TElemento& e = A.Elementos[f];
            if (Igual(e.Nome, "faultcode")) {
                codigo = Texto(e);
            } else if (Igual(e.Nome, "faultstring")) {
                texto = Texto(e);
            } else if (Igual(e.Nome, "faultactor")) {
                ator = Texto(e);
            }
        }
        std::string mensagem = texto;
        if (SemBrancos(mensagem).empty()) {
            mensagem = "O serviço recusou a requisição sem dar o motivo (faultcode '" + codigo + "').";
        }
        throw ESOAPFault(mensagem, codigo, ator, A.Detalhe);
    }

    // The response element's only element child; among several, the one named Result or Return.
    std::uint32_t ElementoDeRetorno(std::uint32_t resposta) const
    {
        const std::uint32_t primeiro = A.PrimeiroFilho(resposta);
        if (primeiro == Nenhum || A.Elementos[primeiro].ProximoIrmao == Nenhum) {
            return primeiro;
        }
        for (std::uint32_t f = primeiro; f != Nenhum; f = A.Elementos[f].ProximoIrmao) {
            const char* nome = reinterpret_cast<const char*>(A.Elementos[f].Nome);
            if (strcasecmp(nome, "result") == 0 || strcasecmp(nome, "return") == 0) {
                return f;
            }
        }
        Ilegivel(
            "o elemento de resposta '" + Nome(resposta) + "' tem vários filhos e nenhum se chama Result ou Return");
    }

    // The element `e` stands for: itself, or what its href chain ends at.
    std::uint32_t Resolver(std::uint32_t e)
    {
        if (!(A.Elementos[e].Flags & FlagHref)) {
            return e;
        }
        if (FResolvido.empty()) {
            FResolvido.assign(A.Elementos.size(), Nenhum);
        }
        std::vector<std::uint32_t>& caminho = FCaminho;
        caminho.clear();
        std::uint32_t atual = e;
        std::uint32_t final;
        for (;;) {
            const TElemento& el = A.Elementos[atual];
            if (!(el.Flags & FlagHref)) {
                final = atual;
                break;
            }
            if (FResolvido[atual] == EmCurso) {
                Ilegivel("a referência href=\"" + std::string(Texto(el)) + "\" é circular");
            }
            if (FResolvido[atual] != Nenhum) {
                final = FResolvido[atual];
                break;
            }
            FResolvido[atual] = EmCurso;
            caminho.push_back(atual);
            const std::string_view href = Texto(el);
            if (href.empty() || href.front() != '#') {
                Ilegivel("a referência href=\"" + std::string(href) + "\" não aponta para um elemento da resposta");
            }
            const std::uint32_t achado = FIds.Procurar(href.substr(1));
            if (achado == Nenhum) {
                Ilegivel("a referência href=\"" + std::string(href) + "\" aponta para um id que não existe");
            }
            atual = achado;
        }
        for (std::uint32_t c : caminho) {
            FResolvido[c] = final;
        }
        return final;
    }

    const std::vector<const xmlChar*>& NomesCampos(const TInfoTipo& tipo)
    {
        for (const auto& [t, nomes] : FNomesCampos) {
            if (t == &tipo) {
                return nomes;
            }
        }
        std::vector<const xmlChar*>& nomes = FNomesCampos.emplace_back(&tipo, std::vector<const xmlChar*>()).second;
        for (const TCampoDTO& campo : tipo.Campos()) {
            const xmlChar* nome = xmlDictLookup(FDicionario, BAD_CAST campo.Nome, -1);
            if (!nome) {
                Ilegivel("memória insuficiente para o analisador XML");
            }
            nomes.push_back(nome);
        }
        return nomes;
    }

    void Objeto(std::uint32_t elemento, TRemotavel& objeto, const TInfoTipo& tipo)
    {
        for (std::uint32_t aberto : FPilha) {
            if (aberto == elemento) {
                Ilegivel("o objeto '" + Nome(elemento) + "' contém a si mesmo (referência circular)");
            }
        }
        FPilha.push_back(elemento);
        Visitar(elemento, 64);
        const std::vector<TCampoDTO>& campos = tipo.Campos();
        const std::vector<const xmlChar*>& nomes = NomesCampos(tipo);
        std::size_t esperado = 0; // fields usually come in table order
        for (std::uint32_t f = A.PrimeiroFilho(elemento); f != Nenhum; f = A.Elementos[f].ProximoIrmao) {
            const xmlChar* nome = A.Elementos[f].Nome;
            std::size_t indice = esperado;
            if (indice >= nomes.size() || nomes[indice] != nome) {
                indice = static_cast<std::size_t>(std::find(nomes.begin(), nomes.end(), nome) - nomes.begin());
                if (indice == nomes.size()) {
                    continue;
                }
            }
            esperado = indice + 1;
            Campo(f, objeto, campos[indice]);
        }
        FPilha.pop_back();
    }

    [[noreturn]] void ValorInvalido(const TCampoDTO& campo, std::string_view texto, const char* tipo)
    {
        Ilegivel("o campo '" + std::string(campo.Nome) + "' traz '" + std::string(texto.substr(0, 64))
            + "', que não é um " + tipo + " válido");
    }

    void Campo(std::uint32_t elemento, TRemotavel& objeto, const TCampoDTO& campo)
    {
        const std::uint32_t alvo = Resolver(elemento);
        if (Nulo(elemento) || Nulo(alvo)) {
            return;
        }
        const TElemento& e = A.Elementos[alvo];
        const std::string_view texto = Texto(e);
        Visitar(alvo, 16 + texto.size());
        switch (campo.Tipo) {
        case TTipoCampo::Texto:
            campo.De<std::string>(objeto).assign(texto);
            return;
        case TTipoCampo::Double: {
            double valor;
            if (SemBrancos(texto).empty()) {
                return;
            }
            if (!LerDouble(texto, valor)) {
                ValorInvalido(campo, texto, "número (xsd:double)");
            }
            campo.De<double>(objeto) = valor;
            return;
        }
        case TTipoCampo::Inteiro: {
            std::int32_t valor;
            if (SemBrancos(texto).empty()) {
                return;
            }
            if (!LerInteiro(texto, valor)) {
                ValorInvalido(campo, texto, "inteiro (xsd:int)");
            }
            campo.De<std::int32_t>(objeto) = valor;
            return;
        }
        case TTipoCampo::DataHora: {
            if (SemBrancos(texto).empty()) {
                return;
            }
            try {
                campo.De<std::unique_ptr<TDataHora>>(objeto) = std::make_unique<TDataHora>(TDataHora::DeXsd(texto));
            } catch (const EConvertError&) {
                ValorInvalido(campo, texto, "data/hora (xsd:dateTime)");
            }
            return;
        }
        case TTipoCampo::Array: {
            void* membro = campo.Endereco(objeto);
            const TInfoArray& array = *campo.Array;
            const TInfoTipo& tipoElemento = array.TipoElemento();
            array.Limpar(membro);
            std::size_t quantidade = 0;
            for (std::uint32_t f = A.PrimeiroFilho(alvo); f != Nenhum; f = A.Elementos[f].ProximoIrmao) {
                ++quantidade;
            }
            array.Reservar(membro, quantidade);
            FPilha.push_back(alvo);
            for (std::uint32_t f = A.PrimeiroFilho(alvo); f != Nenhum; f = A.Elementos[f].ProximoIrmao) {
                // A nil item still holds its place, as an object with its defaults.
                TRemotavel& item = array.Acrescentar(membro);
                const std::uint32_t alvoItem = Resolver(f);
                if (!Nulo(f) && !Nulo(alvoItem)) {
                    Objeto(alvoItem, item, tipoElemento);
                }
            }
            FPilha.pop_back();
            return;
        }
        }
    }
};

} // namespace

std::unique_ptr<TRemotavel> TLeitorSoap::LerResposta(
    std::string_view resposta, const TInfoTipo& tipoRetorno, long long limiteBytes)
{
    const long long limite = std::min(limiteBytes, LimiteAbsoluto);
    if (static_cast<long long>(resposta.size()) > limite) {
        throw ERespostaSoapInvalida("A resposta do serviço tem " + std::to_string(resposta.size())
            + " bytes, acima do máximo aceito de " + std::to_string(limite) + " bytes.");
    }
    if (resposta.empty()) {
        NaoEnvelope("a resposta está vazia");
    }
    TArvore arvore;
    const auto dicionario = Analisar(resposta, arvore);
    TDecodificador decodificador(arvore, dicionario.get(), resposta.size());
    return decodificador.Decodificar(tipoRetorno);
}
