/*
 * Serializes two argument objects into one SOAP 1.1 rpc/encoded request by walking their field
 * tables. The operation element only refers to in0 as #1 and to in1 as the id after in0's whole
 * subtree. TEscrita then writes every object as a top-level multi-reference element, and array
 * items point to later ids by href. Ids follow a pre-order count: Contar gives each subtree's
 * size, so an item's href is known before its object is written. For that reason EscreverObjeto
 * must emit objects in exactly the order the count assumes.
 */
#include "service/TEscritorSoap.h"

#include "service/TRemotavel.h"
#include "util/Excecoes.h"

#include <charconv>
#include <cmath>

namespace {

constexpr std::string_view Cabecalho
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
      " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
      " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\">"
      "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">";
constexpr std::string_view Rodape = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
// The prefix bound to the service namespace on every element that names a type of the service.
constexpr std::string_view Prefixo = "ns1";

// Calls `f` for every object the array fields of `o` hold: fields in field order, elements in index order.
template <class F> void ParaCadaElemento(const TRemotavel& o, F&& f)
{
    // TemArrays lets objects without array fields skip the scan of their fields.
    const TInfoTipo& tipo = o.Tipo();
    if (!tipo.TemArrays()) {
        return;
    }
    for (const TCampoDTO& campo : tipo.Campos()) {
        if (campo.Tipo != TTipoCampo::Array) {
            continue;
        }
        const void* membro = campo.Endereco(o);
        const std::size_t n = campo.Array->Tamanho(membro);
        for (std::size_t i = 0; i < n; ++i) {
            // Null elements are skipped. They take no id, and Contar gives them no weight.
            if (const TRemotavel* e = campo.Array->Elemento(membro, i)) {
                f(*e);
            }
        }
    }
}

// Objects in the subtree of `o` (itself included), as the ids count them.
std::size_t Contar(const TRemotavel& o)
{
    // Example: an object with one array of two items, where neither item has arrays, counts 1 + 1
    // + 1 = 3.
    std::size_t total = 1;
    ParaCadaElemento(o, [&](const TRemotavel& e) { total += Contar(e); });
    return total;
}

void AcrescentarNumero(std::string& s, std::size_t n)
{
    char buf[24];
    // 24 bytes hold any 64-bit value (at most 20 digits), so to_chars cannot run out of room.
    const auto r = std::to_chars(buf, buf + sizeof buf, n);
    s.append(buf, r.ptr);
}

[[noreturn]] void TextoInvalido(const char* campo, const std::string& motivo)
{
    throw EConvertError("O campo '" + std::string(campo) + "' não pode ser enviado ao serviço: " + motivo + ".");
}

// Length of the UTF-8 sequence at `p` (1 to 4) when it is well formed and a character XML 1.0 allows, else 0.
std::size_t SequenciaValida(const unsigned char* p, std::size_t resta)
{
    const unsigned c = p[0];
    std::size_t n;
    unsigned cp;
    // Lead bytes below 0xC2 are continuation bytes or overlong two-byte forms of ASCII. Lead bytes
    // above 0xF4 would start a code point past U+10FFFF.
    if (c < 0xC2) {
        return 0;
    } else if (c < 0xE0) {
        n = 2;
        cp = c & 0x1F;
    } else if (c < 0xF0) {
        n = 3;
        cp = c & 0x0F;
    } else if (c < 0xF5) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (resta < n) {
        return 0;
    }
    for (std::size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Example: E0 80 80 decodes to 0, which needs fewer than three bytes, so it is refused as
    // overlong. Surrogates and U+FFFE/U+FFFF are refused as well.
    const bool curta = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    if (curta || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) {
        return 0;
    }
    return n;
}

// Element content: markup characters escaped, CR kept as a reference (a bare one would reach the service
// as LF), anything XML 1.0 cannot carry refused rather than sent broken.
void EscreverTexto(std::string& s, std::string_view texto, const char* campo)
{
    const auto* p = reinterpret_cast<const unsigned char*>(texto.data());
    const std::size_t n = texto.size();
    std::size_t inicio = 0;
    std::size_t i = 0;
    // inicio marks the start of the run not yet copied. Characters that need no change only
    // advance i, so plain text is appended in whole runs.
    while (i < n) {
        const unsigned c = p[i];
        if (c >= 0x80) {
            const std::size_t tam = SequenciaValida(p + i, n - i);
            if (tam == 0) {
                TextoInvalido(campo, "o texto não é UTF-8 válido");
            }
            i += tam;
            continue;
        }
        if (c >= 0x20 && c != '<' && c != '>' && c != '&') {
            ++i;
            continue;
        }
        const char* troca;
        switch (c) {
        case '<':
            troca = "&lt;";
            break;
        case '>':
            troca = "&gt;";
            break;
        case '&':
            troca = "&amp;";
            break;
        case '\r':
            troca = "&#13;";
            break;
        // Tab and LF are legal as they are and stay in the pending run.
        case '\t':
        case '\n':
            ++i;
            continue;
        default:
            // Example: a byte 0x01 stops the write with the reason "o texto contém o caractere de
            // controle 1".
            TextoInvalido(campo, "o texto contém o caractere de controle " + std::to_string(c));
        }
        s.append(texto.data() + inicio, i - inicio);
        s += troca;
        inicio = ++i;
    }
    s.append(texto.data() + inicio, n - inicio);
}

// Escapes only what would end or break a double-quoted attribute value. No UTF-8 check is made
// here.
void EscreverAtributo(std::string& s, std::string_view valor)
{
    for (const char c : valor) {
        switch (c) {
        case '<':
            s += "&lt;";
            break;
        case '&':
            s += "&amp;";
            break;
        case '"':
            s += "&quot;";
            break;
        default:
            s += c;
        }
    }
}

// General form with up to 15 significant digits and "." whatever the locale: 3 is "3", 2.5 is "2.5".
void EscreverDouble(std::string& s, double v)
{
    if (std::isnan(v)) {
        s += "NaN";
    } else if (std::isinf(v)) {
        s += v > 0 ? "INF" : "-INF";
    } else {
        char buf[32];
        // Fifteen significant digits keep round-off noise out: 0.1 + 0.2 is written "0.3", and
        // 1e20 is written "1e+20".
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
        s.append(buf, r.ptr);
    }
}

class TEscrita
{
public:
    TEscrita(std::string& s, std::string_view ns)
        : S(s)
        , Ns(ns)
    {
    }

    // Writes `o` under `id`, then the objects its arrays hold, depth first; returns the next free id.
    std::size_t EscreverObjeto(const TRemotavel& o, std::size_t id)
    {
        const TInfoTipo& tipo = o.Tipo();
        S += '<';
        S += Prefixo;
        S += ':';
        S += tipo.NomeXml();
        S += " xmlns:";
        S += Prefixo;
        S += "=\"";
        EscreverAtributo(S, Ns);
        S += "\" id=\"";
        AcrescentarNumero(S, id);
        S += "\" xsi:type=\"";
        S += Prefixo;
        S += ':';
        S += tipo.NomeXml();
        S += "\">";
        // proximo runs through the fields so that each array item's href gets the id its subtree
        // will receive when it is written below.
        std::size_t proximo = id + 1;
        for (const TCampoDTO& campo : tipo.Campos()) {
            EscreverCampo(o, campo, proximo);
        }
        S += "</";
        S += Prefixo;
        S += ':';
        S += tipo.NomeXml();
        S += '>';

        // Reset to id + 1 because the element objects are now written in the same order the hrefs
        // numbered them, and each recursive call returns the id after its subtree. Example: in0 at
        // id 1 holding two leaf items gets hrefs #2 and #3. The items are written as 2 and 3, and
        // the call returns 4.
        proximo = id + 1;
        ParaCadaElemento(o, [&](const TRemotavel& e) { proximo = EscreverObjeto(e, proximo); });
        return proximo;
    }

private:
    std::string& S;
    std::string_view Ns;

    void AbrirCampo(const TCampoDTO& campo, std::string_view tipoXsd)
    {
        S += '<';
        S += campo.Nome;
        S += " xsi:type=\"";
        S += tipoXsd;
        S += '"';
    }

    void FecharCampo(const TCampoDTO& campo)
    {
        S += "</";
        S += campo.Nome;
        S += '>';
    }

    // `proximo` is the id the next element object of an array gets.
    void EscreverCampo(const TRemotavel& o, const TCampoDTO& campo, std::size_t& proximo)
    {
        switch (campo.Tipo) {
        case TTipoCampo::Texto: {
            const std::string& texto = campo.De<std::string>(o);
            AbrirCampo(campo, "xsd:string");
            // An empty string goes out as an empty element, not as nil, so the service receives ""
            // rather than a missing value.
            if (texto.empty()) {
                S += "/>";
                return;
            }
            S += '>';
            EscreverTexto(S, texto, campo.Nome);
            FecharCampo(campo);
            return;
        }
        case TTipoCampo::Double:
            AbrirCampo(campo, "xsd:double");
            S += '>';
            EscreverDouble(S, campo.De<double>(o));
            FecharCampo(campo);
            return;
        case TTipoCampo::Inteiro: {
            AbrirCampo(campo, "xsd:int");
            S += '>';
            char buf[16];
            const auto r = std::to_chars(buf, buf + sizeof buf, campo.De<std::int32_t>(o));
            S.append(buf, r.ptr);
            FecharCampo(campo);
            return;
        }
        case TTipoCampo::DataHora: {
            const auto& data = campo.De<std::unique_ptr<TDataHora>>(o);
            AbrirCampo(campo, "xsd:dateTime");
            if (!data) {
                S += " xsi:nil=\"true\"/>";
                return;
            }
            S += '>';
            std::string texto = data->ParaXsd();
            // 23 is the length of yyyy-mm-ddThh:nn:ss.zzz. Only the zone part after the
            // milliseconds is replaced by FusoFixo; the clock reading is not shifted.
            if (campo.FusoFixo) {
                // The clock reading stays, the zone designator is replaced.
                texto.resize(23);
                texto += campo.FusoFixo;
            }
            S += texto;
            FecharCampo(campo);
            return;
        }
        case TTipoCampo::Array: {
            const void* membro = campo.Endereco(o);
            const std::size_t n = campo.Array->Tamanho(membro);
            AbrirCampo(campo, "SOAP-ENC:Array");
            S += " SOAP-ENC:arrayType=\"";
            S += Prefixo;
            S += ':';
            S += campo.Array->TipoElemento().NomeXml();
            S += '[';
            AcrescentarNumero(S, n);
            S += "]\"";
            if (n == 0) {
                S += "/>";
                return;
            }
            S += '>';
            // Every item is an href, never inline. A null item becomes a nil item and uses no id,
            // in step with ParaCadaElemento skipping it.
            for (std::size_t i = 0; i < n; ++i) {
                const TRemotavel* e = campo.Array->Elemento(membro, i);
                if (!e) {
                    S += "<item xsi:nil=\"true\"/>";
                    continue;
                }
                S += "<item href=\"#";
                AcrescentarNumero(S, proximo);
                S += "\"/>";
                // Advancing by the item's whole subtree leaves room for the objects that its own
                // arrays add after it.
                proximo += Contar(*e);
            }
            FecharCampo(campo);
            return;
        }
        }
    }
};

} // namespace

std::string TEscritorSoap::EscreverRequisicao(
    std::string_view operacao, const TRemotavel& in0, const TRemotavel& in1, std::string_view servicoNs)
{
    // in0's subtree takes ids 1 to objetos0, which fixes the id that in1's reference points to.
    const std::size_t objetos0 = Contar(in0);
    const std::size_t objetos = objetos0 + Contar(in1);

    std::string s;
    // About 1.3 KB per object of the usual kind, so that large requests are written without regrowing.
    s.reserve(Cabecalho.size() + Rodape.size() + 256 + objetos * 1344);
    s += Cabecalho;
    s += '<';
    s += Prefixo;
    s += ':';
    s += operacao;
    s += " xmlns:";
    s += Prefixo;
    s += "=\"";
    EscreverAtributo(s, servicoNs);
    s += "\"><in0 href=\"#1\"/><in1 href=\"#";
    AcrescentarNumero(s, objetos0 + 1);
    s += "\"/></";
    s += Prefixo;
    s += ':';
    s += operacao;
    s += '>';

    TEscrita escrita(s, servicoNs);
    // The second call starts at the id returned after in0's subtree. That is objetos0 + 1, the
    // same id the in1 href above already named.
    escrita.EscreverObjeto(in1, escrita.EscreverObjeto(in0, 1));
    s += Rodape;
    return s;
}
