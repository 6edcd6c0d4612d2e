/*
 * Simulates the cancellation SOAP service for tests. Responder parses one request body with
 * libxml2 and follows the multi-reference (href/id) encoding to reach the two call arguments. It
 * then checks the pharmacy login, looks up the sale by its authorisation number and judges each
 * returned product against the units registered with AdicionarVenda. Replies are built as literal
 * XML text: either a fault with status 500, or a confirmation whose items are again written as
 * multiRef elements. The only state is the login pair and the map of sales, which Responder reads
 * without changing.
 */
#include "support/ServicoSimulado.h"

#include <charconv>
#include <cstdio>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>
#include <vector>

namespace teste {

namespace {

using TDocumento = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// Returns the concatenated text of the node and its descendants; a null result becomes an empty
// string, so absent fields compare equal to "".
std::string Texto(const xmlNode* no)
{
    xmlChar* conteudo = xmlNodeGetContent(no);
    std::string r = conteudo ? reinterpret_cast<const char*>(conteudo) : "";
    xmlFree(conteudo);
    return r;
}

std::string Atributo(const xmlNode* no, const char* nome)
{
    xmlChar* valor = xmlGetProp(no, reinterpret_cast<const xmlChar*>(nome));
    std::string r = valor ? reinterpret_cast<const char*>(valor) : "";
    xmlFree(valor);
    return r;
}

// Returns element children only, skipping text and comments; a null node yields an empty list,
// which lets lookups be chained without checks.
std::vector<const xmlNode*> Filhos(const xmlNode* no)
{
    std::vector<const xmlNode*> r;
    for (const xmlNode* f = no ? no->children : nullptr; f; f = f->next)
        if (f->type == XML_ELEMENT_NODE)
            r.push_back(f);
    return r;
}

// Compares against the element's local name, without its namespace prefix, so "Body" matches
// soapenv:Body.
const xmlNode* Filho(const xmlNode* no, const std::string& nome)
{
    for (const xmlNode* f : Filhos(no))
        if (nome == reinterpret_cast<const char*>(f->name))
            return f;
    return nullptr;
}

// The multi-reference object an element points at, or the element itself when it is inline.
const xmlNode* Alvo(const std::vector<const xmlNode*>& corpo, const xmlNode* no)
{
    // For example, href="#id2" is looked up as id="id2" among the Body's top-level elements. An
    // href shorter than two characters, or none, means the element is inline, and an href with no
    // matching id gives null.
    const std::string href = no ? Atributo(no, "href") : "";
    if (href.size() < 2)
        return no;
    for (const xmlNode* objeto : corpo)
        if (Atributo(objeto, "id") == href.substr(1))
            return objeto;
    return nullptr;
}

// Escapes only what element text needs; the result always goes between tags, never into an
// attribute.
std::string Escapar(const std::string& s)
{
    std::string r;
    for (char c : s) {
        switch (c) {
        case '&':
            r += "&amp;";
            break;
        case '<':
            r += "&lt;";
            break;
        case '>':
            r += "&gt;";
            break;
        default:
            r += c;
        }
    }
    return r;
}

// Writes one decimal place, the form the replies use for quantities: 3 becomes "3.0".
std::string Numero(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

const char* const Envelope = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                             "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                             "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\">\n <soapenv:Body>\n";

// Builds a SOAP fault with status 500; codigo gets the soapenv: prefix, so "Client" becomes
// soapenv:Client.
TRespostaTeste Falha(const std::string& codigo, const std::string& texto)
{
    return TRespostaTeste::Xml(std::string(Envelope) + "  <soapenv:Fault>\n   <faultcode>soapenv:" + codigo
            + "</faultcode>\n   <faultstring>" + Escapar(texto)
            + "</faultstring>\n  </soapenv:Fault>\n </soapenv:Body>\n</soapenv:Envelope>\n",
        500, "Internal Server Error");
}

struct TItem
{
    std::string Barras;
    double Devolvida = 0;
    double Estornada = 0;
    std::string Observacao;
};

// The confirmation is multiRef id0, whose array points at multiRefs id1..idN, one per item in
// order. For two items the array declares MedicamentoDTO[2] and lists #id1 and #id2. The
// cancellation number is filled only for 00E and 01E and left empty otherwise, and the reply uses
// Xml's default status.
TRespostaTeste Confirmacao(const std::string& situacao, const std::string& mensagem, const std::vector<TItem>& itens)
{
    std::string xml = std::string(Envelope)
        + "  <ns1:executarEstornoResponse soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" "
          "xmlns:ns1=\"http://servicos.farmaciapopular.gov.br/\">\n   <executarEstornoReturn href=\"#id0\"/>\n"
          "  </ns1:executarEstornoResponse>\n  <multiRef id=\"id0\" xsi:type=\"ConfirmacaoEstornoDTO\">\n"
          "   <arrMedicamentoDTO xsi:type=\"soapenc:Array\" soapenc:arrayType=\"MedicamentoDTO["
        + std::to_string(itens.size()) + "]\">\n";
    for (std::size_t i = 0; i < itens.size(); ++i)
        xml += "    <item href=\"#id" + std::to_string(i + 1) + "\"/>\n";
    xml += "   </arrMedicamentoDTO>\n   <descMensagemErro xsi:type=\"xsd:string\">" + Escapar(mensagem)
        + "</descMensagemErro>\n   <inSituacaoEstorno xsi:type=\"xsd:string\">" + situacao
        + "</inSituacaoEstorno>\n   <nuEstorno xsi:type=\"xsd:string\">"
        + (situacao == "00E" || situacao == "01E" ? "20261212000001" : "") + "</nuEstorno>\n  </multiRef>\n";
    for (std::size_t i = 0; i < itens.size(); ++i)
        xml += "  <multiRef id=\"id" + std::to_string(i + 1)
            + "\" xsi:type=\"MedicamentoDTO\">\n   <coCodigoBarra xsi:type=\"xsd:string\">" + Escapar(itens[i].Barras)
            + "</coCodigoBarra>\n   <inAutorizacaoEstorno xsi:type=\"xsd:string\">" + Escapar(itens[i].Observacao)
            + "</inAutorizacaoEstorno>\n   <qtDevolvida xsi:type=\"xsd:double\">" + Numero(itens[i].Devolvida)
            + "</qtDevolvida>\n   <qtEstornada xsi:type=\"xsd:double\">" + Numero(itens[i].Estornada)
            + "</qtEstornada>\n  </multiRef>\n";
    xml += " </soapenv:Body>\n</soapenv:Envelope>\n";
    return TRespostaTeste::Xml(xml);
}

} // namespace

TServicoSimulado::TServicoSimulado(std::string usuarioFarmacia, std::string senhaFarmacia)
    : FUsuarioFarmacia(std::move(usuarioFarmacia))
    , FSenhaFarmacia(std::move(senhaFarmacia))
{
}

void TServicoSimulado::AdicionarVenda(const std::string& autorizacao, TVenda venda)
{
    FVendas[autorizacao] = std::move(venda);
}

TRespostaTeste TServicoSimulado::Responder(const TRequisicaoRecebida& requisicao) const
{
    // XML_PARSE_NONET keeps the parser from fetching external resources. A body that fails to
    // parse leaves the document null, which falls through to the invalid-request fault below.
    const TDocumento documento(xmlReadMemory(requisicao.Corpo.data(), static_cast<int>(requisicao.Corpo.size()),
                                   nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS),
        &xmlFreeDoc);
    const xmlNode* raiz = documento ? xmlDocGetRootElement(documento.get()) : nullptr;
    // These are the elements of the SOAP Body: the operation first, then any multiRef objects that
    // its arguments point at.
    const std::vector<const xmlNode*> corpo = Filhos(Filho(raiz, "Body"));
    if (corpo.empty())
        return Falha("Client", "Requisição SOAP inválida.");
    if (std::string(reinterpret_cast<const char*>(corpo[0]->name)) != "executarEstorno")
        return Falha("Client", "Operação não disponível neste ambiente.");
    // in0 carries the cancellation and in1 the pharmacy login; each may be inline or a reference
    // into the Body.
    const xmlNode* estorno = Alvo(corpo, Filho(corpo[0], "in0"));
    const xmlNode* usuario = Alvo(corpo, Filho(corpo[0], "in1"));
    if (!estorno || !usuario)
        return Falha("Client", "Requisição SOAP inválida.");
    // Credentials are checked before the sale lookup, so a wrong login gets a fault even for an
    // unknown sale.
    if (Texto(Filho(usuario, "usuarioFarmacia")) != FUsuarioFarmacia
        || Texto(Filho(usuario, "senhaFarmacia")) != FSenhaFarmacia)
        return Falha("Server", "Usuário ou senha da farmácia inválidos.");

    // An unknown authorisation number gets a 04E confirmation with no items rather than a fault.
    const auto venda = FVendas.find(Texto(Filho(estorno, "nuAutorizacao")));
    if (venda == FVendas.end())
        return Confirmacao("04E", "Autorização não encontrada para o CNPJ informado.", {});

    std::vector<TItem> itens;
    std::size_t aceitos = 0;
    for (const xmlNode* item : Filhos(Filho(estorno, "arrMedicamentoDTO"))) {
        const xmlNode* medicamento = Alvo(corpo, item);
        TItem r;
        r.Barras = Texto(Filho(medicamento, "coCodigoBarra"));
        const std::string quantidade = Texto(Filho(medicamento, "qtDevolvida"));
        // A quantity that does not parse leaves Devolvida at 0, which passes any authorised amount
        // and is cancelled as zero units.
        std::from_chars(quantidade.data(), quantidade.data() + quantidade.size(), r.Devolvida);
        const auto autorizado = venda->second.Autorizado.find(r.Barras);
        if (autorizado == venda->second.Autorizado.end()) {
            r.Observacao = "Medicamento não consta da autorização.";
        } else if (r.Devolvida > autorizado->second) {
            r.Observacao = "Quantidade devolvida maior que a autorizada (" + Numero(autorizado->second) + ").";
        } else {
            r.Estornada = r.Devolvida;
            r.Observacao = "Estorno autorizado";
            ++aceitos;
        }
        itens.push_back(r);
    }
    // All items accepted gives 00E and some gives 01E. When none are accepted, including a request
    // with no items at all, the reply is 05E with the per-item remarks.
    if (aceitos > 0 && aceitos == itens.size())
        return Confirmacao("00E", "Estorno efetuado com sucesso.", itens);
    if (aceitos > 0)
        return Confirmacao("01E", "Estorno efetuado parcialmente.", itens);
    return Confirmacao("05E", "Nenhum medicamento pode ser estornado.", itens);
}

} // namespace teste
