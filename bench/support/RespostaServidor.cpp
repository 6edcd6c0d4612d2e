/*
 * Builds the executarEstorno reply for a given number of products in the multi-reference form: the
 * return object is multiRef id0, each product is a MedicamentoDTO multiRef with ids 1 to N, and
 * every double field of every product is a separate xsd:double multiRef reached by href. The
 * Campos table sets each product's field order and decides which fields are written inline and
 * which by reference. Two passes over the products share one id numbering. The first writes the
 * hrefs and the second writes their targets in the same order, so the passes must walk products
 * and fields identically.
 */
#include "support/RespostaServidor.h"

#include <array>

namespace bench {

namespace {
const std::string Ns = "http://servicos.farmaciapopular.gov.br/";
const std::string Codificacao = "http://schemas.xmlsoap.org/soap/encoding/";

// A product's fields in the order the server writes them; the doubles go out as references.
struct TCampo
{
    // Element name written for the field, both for the inline text and for the href.
    const char* Nome;
    // Inline text for a string field, or the referenced multiRef's content for a double field.
    const char* Valor; // null: the product's bar code
    // True sends the value as a separate xsd:double multiRef reached by href; false writes it
    // inline as xsd:string.
    bool Double;
};
// The order here is the order the fields appear inside each product and the order their double
// multiRefs are numbered.
constexpr std::array<TCampo, 16> Campos {{
    {"coCodigoBarra", nullptr, false},
    {"dsUnidApresentacao", "COMPRIMIDO", false},
    {"inAutorizacaoEstorno", "ESTORNO AUTORIZADO", false},
    {"inAutorizacaoMedicamento", "S", false},
    {"qtAutorizada", "30.0", true},
    {"qtDevolvida", "30.0", true},
    {"qtEstornada", "30.0", true},
    {"qtPrescrita", "60.0", true},
    {"qtSolicitada", "30.0", true},
    {"statusTransacao", "E", false},
    {"vlPrecoSubsidiadoMS", "12.34", true},
    {"vlPrecoSubsidiadoPaciente", "0.0", true},
    {"vlPrecoSubsidiadoPacientePosEstorno", "0.0", true},
    {"vlPrecoVenda", "15.9", true},
    {"vlrSubsidiadoMSPosEstorno", "0.0", true},
    {"vlrTotalVendaPosEstorno", "0.0", true},
}};
// Must equal the number of Double entries in Campos (5 quantities plus 6 prices = 11). The first
// pass computes each product's starting id from this value, while the second pass just counts
// upward, so a mismatch misaligns the hrefs.
constexpr long DoublesPorProduto = 11;

// The default empty declaracoes gives the bare xsd:double multiRefs, which declare no service
// prefix.
std::string AbrirMultiRef(long id, const std::string& tipo, const std::string& declaracoes = "")
{
    return "<multiRef id=\"id" + std::to_string(id) + "\" soapenc:root=\"0\" soapenv:encodingStyle=\"" + Codificacao
        + "\" xsi:type=\"" + tipo + "\" xmlns:soapenc=\"" + Codificacao + "\"" + declaracoes + ">";
}

// An object's multiRef declares a prefix of its own for the service namespace (ns2, ns3, …).
std::string AbrirObjeto(long id, long prefixo, const std::string& classe)
{
    // For example, prefixo 2 gives "ns2", so the type becomes ns2:ConfirmacaoEstornoDTO with
    // xmlns:ns2 bound to the service namespace.
    const std::string ns = "ns" + std::to_string(prefixo);
    return AbrirMultiRef(id, ns + ":" + classe, " xmlns:" + ns + "=\"" + Ns + "\"");
}

// The value is inserted as is, without XML escaping, so callers pass only text with no markup
// characters.
std::string Texto(const char* campo, const std::string& valor)
{
    return std::string("<") + campo + " xsi:type=\"xsd:string\">" + valor + "</" + campo + ">";
}
} // namespace

std::string RespostaEstornoDoServidor(int produtos)
{
    std::string s;
    // Reserves about 3.3 KB per product plus the envelope, so the string is not reallocated
    // repeatedly while it grows.
    s.reserve(static_cast<std::size_t>(produtos) * 3300 + 1000);
    s = "<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope "
        "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soapenv:Body><ns1:executarEstornoResponse "
        "soapenv:encodingStyle=\""
        + Codificacao + "\" xmlns:ns1=\"" + Ns
        + "\"><executarEstornoReturn href=\"#id0\"/></ns1:executarEstornoResponse>"
        + AbrirObjeto(0, 2, "ConfirmacaoEstornoDTO")
        + "<arrMedicamentoDTO xsi:type=\"soapenc:Array\" soapenc:arrayType=\"ns2:MedicamentoDTO["
        + std::to_string(produtos) + "]\">";
    for (int i = 1; i <= produtos; ++i) {
        // The array items carry the array's own element name rather than item, and point to
        // product ids 1 to N.
        s += "<arrMedicamentoDTO href=\"#id" + std::to_string(i) + "\"/>";
    }
    s += "</arrMedicamentoDTO>" + Texto("descMensagemErro", "ESTORNO REALIZADO COM SUCESSO")
        + Texto("inSituacaoEstorno", "00E") + Texto("nuEstorno", "20240305000123") + "</multiRef>";

    // Ids in the order the server hands them out: the products first, then their doubles product by product.
    for (int i = 1; i <= produtos; ++i) {
        // The first double of product i follows the N product ids. For N=2, product 1 refers to
        // ids 3 to 13 and product 2 to ids 14 to 24.
        long id = produtos + 1 + (i - 1) * DoublesPorProduto;
        // Each product gets a fresh prefix counting up from ns3, because ns2 is taken by the
        // return object.
        s += AbrirObjeto(i, i + 2, "MedicamentoDTO");
        for (const TCampo& c : Campos) {
            if (c.Double) {
                s += std::string("<") + c.Nome + " href=\"#id" + std::to_string(id++) + "\"/>";
            } else {
                // A null Valor marks the bar code, derived per product as 7891234500000+i. Product
                // 1 gives 7891234500001.
                s += Texto(c.Nome, c.Valor ? c.Valor : std::to_string(7891234500000LL + i));
            }
        }
        s += "</multiRef>";
    }
    // Restarts at the same first id as the first pass and visits products and double fields in the
    // same order, so id k here is exactly the target of href #idk above.
    long id = produtos + 1;
    for (int i = 1; i <= produtos; ++i) {
        for (const TCampo& c : Campos) {
            if (c.Double) {
                s += AbrirMultiRef(id++, "xsd:double") + c.Valor + "</multiRef>";
            }
        }
    }
    s += "</soapenv:Body></soapenv:Envelope>";
    return s;
}

} // namespace bench
