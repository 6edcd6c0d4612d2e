/*
 * Checks the exact text TEscritorSoap writes. Whole requests are compared with fixtures, and
 * multiref ids are checked for depth-first order. Each registered class's fields and XML types are
 * parsed back with libxml2. Double and date-time formats must hold under comma-decimal locales,
 * and text XML cannot carry must be refused. Nil array slots are covered too. ValorDoCampo pulls
 * one field's text out of a request. DoubleEscrito and DoubleLido pass a double through a
 * one-product estorno request, or through a confirmation reply read by TLeitorSoap.
 */
#include "service/TEscritorSoap.h"
#include "ApoioSoap.h"
#include "service/TLeitorSoap.h"
#include "support/LocalidadeTeste.h"
#include "util/Excecoes.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <limits>
#include <locale>

using namespace teste;

namespace {

std::string EscreverEstorno(const EstornoDTO& estorno, const UsuarioFarmaciaDTO& credencial)
{
    // Every estorno here goes out as executarEstorno, with the estorno as in0 and the credentials
    // as in1.
    return TEscritorSoap::EscreverRequisicao("executarEstorno", estorno, credencial);
}

// The text of the first `<campo ...>` element of the request.
std::string ValorDoCampo(const std::string& requisicao, const std::string& campo)
{
    // The trailing blank matches only the element itself, whose tag carries attributes, and not a
    // longer name that starts the same way.
    const std::size_t inicio = requisicao.find("<" + campo + " ");
    if (inicio == std::string::npos) {
        // A distinct marker, so a missing field is never mistaken for an empty one.
        return "(ausente)";
    }
    const std::size_t fimAbertura = requisicao.find('>', inicio);
    // A self-closing tag, nil or empty, reads as empty text.
    if (requisicao[fimAbertura - 1] == '/') {
        return "";
    }
    const std::size_t fim = requisicao.find("</" + campo + ">", fimAbertura);
    // Everything between the opening tag's '>' and the closing tag is returned, with escapes left
    // as written.
    return requisicao.substr(fimAbertura + 1, fim - fimAbertura - 1);
}

std::string DoubleEscrito(double valor)
{
    // The value travels as qtDevolvida of the only product, so it is the one qtDevolvida in the
    // request.
    const auto estorno = Estorno("1", "2", {{"7891234567895", valor}});
    return ValorDoCampo(EscreverEstorno(*estorno, UsuarioFarmaciaDTONovo()), "qtDevolvida");
}

double DoubleLido(const std::string& texto)
{
    // Reads the text back as qtEstornada of the first product of a confirmation reply; at(0)
    // throws if no product was read.
    const auto r = TLeitorSoap::Ler<ConfirmacaoEstornoDTO>(
        Envelope("<p:resp xmlns:p=\"urn:p\"><r><arrMedicamentoDTO><m><qtEstornada>" + texto
            + "</qtEstornada></m></arrMedicamentoDTO></r></p:resp>"));
    return r->arrMedicamentoDTO.at(0)->qtEstornada;
}

} // namespace

TEST(EscritorSoap, WritesTheExactRequestBytes)
{
    struct Caso
    {
        const char* Fixture;
        std::function<std::string()> Escrever;
    };
    // Each row builds a request and compares it byte for byte with its fixture, so any change of
    // order, spacing or escaping shows.
    const Caso casos[] = {
        {"requisicao_estorno_1_produto.xml",
            [] {
                const auto e = Estorno("123456789012", "12345678000195", {{"7891234567895", 3}});
                const auto c = Credencial("s3nh@F&rm", "v<e>nd", "farmácia01", "12345678909");
                return EscreverEstorno(*e, *c);
            }},
        {"requisicao_estorno_2_produtos.xml",
            [] {
                const auto e
                    = Estorno("987654321098", "12345678000195", {{"7891234567895", 30}, {"7896004700014", 2.5}});
                const auto c = Credencial("senhaFarm", "senhaVend", "usuFarm", "11144477735");
                return EscreverEstorno(*e, *c);
            }},
        // No products: the array is written empty and the credentials take id 2.
        {"requisicao_estorno_vazio.xml", [] { return EscreverEstorno(EstornoDTO(), UsuarioFarmaciaDTONovo()); }},
        // The "new" request travels as SolicitacaoDTO with dnaEstacao last; the prescription date keeps its
        // clock reading and goes out at -03:00; the old credentials carry their own two fields.
        {"requisicao_solicitacao_novo.xml",
            [] {
                SolicitacaoDTONovo s;
                s.coSolicitacaoFarmacia = "SOL-1";
                // The date is given at zone 0, yet written at -03:00 with the same 14:30:15.250.
                s.dtEmissaoReceita = std::make_unique<TDataHora>(2024, 3, 5, 14, 30, 15, 250, 0);
                s.nuCnpj = "12345678000195";
                s.nuCpf = "11144477735";
                s.nuCrm = "12345";
                s.sgUfCrm = "SP";
                s.dnaEstacao = "DNA-42";
                UsuarioFarmaciaDTOAntigo c;
                c.senha = "antiga";
                c.usuario = "usuario1";
                // The credentials type passed decides which fields go out as in1.
                return TEscritorSoap::EscreverRequisicao("executarSolicitacao", s, c);
            }},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(caso.Escrever(), RequisicaoEsperada(caso.Fixture)) << caso.Fixture;
    }
}

TEST(EscritorSoap, IdsFollowTheNestedObjectsDepthFirst)
{
    // Two items with two products each give a tree of seven objects under the return.
    RetornoPesquisaDTO r;
    for (int i = 0; i < 2; ++i) {
        auto& item = r.arrItemPesquisaDTO.emplace_back(std::make_unique<ItemPesquisaDTO>());
        item->nuAutorizacao = "item" + std::to_string(i);
        for (int j = 0; j < 2; ++j) {
            item->arrMedicamentoDTO.emplace_back(std::make_unique<MedicamentoDTO>())->coCodigoBarra
                = "m" + std::to_string(i) + std::to_string(j);
        }
    }
    const std::string xml = TEscritorSoap::EscreverRequisicao("op", r, UsuarioFarmaciaDTONovo());

    // Objects in id order: the return, item0, its two products, item1, its two, then the credentials.
    const char* ordem[] = {"id=\"1\" xsi:type=\"ns1:RetornoPesquisaDTO\"",
        "id=\"2\" xsi:type=\"ns1:ItemPesquisaDTO\"><arrMedicamentoDTO xsi:type=\"SOAP-ENC:Array\" "
        "SOAP-ENC:arrayType=\"ns1:MedicamentoDTO[2]\"><item href=\"#3\"/><item href=\"#4\"/>",
        "id=\"3\" xsi:type=\"ns1:MedicamentoDTO\"><coCodigoBarra xsi:type=\"xsd:string\">m00<",
        "id=\"4\" xsi:type=\"ns1:MedicamentoDTO\"><coCodigoBarra xsi:type=\"xsd:string\">m01<",
        "id=\"5\" xsi:type=\"ns1:ItemPesquisaDTO\"><arrMedicamentoDTO xsi:type=\"SOAP-ENC:Array\" "
        "SOAP-ENC:arrayType=\"ns1:MedicamentoDTO[2]\"><item href=\"#6\"/><item href=\"#7\"/>",
        "id=\"6\" xsi:type=\"ns1:MedicamentoDTO\"><coCodigoBarra xsi:type=\"xsd:string\">m10<",
        "id=\"7\" xsi:type=\"ns1:MedicamentoDTO\"><coCodigoBarra xsi:type=\"xsd:string\">m11<",
        "id=\"8\" xsi:type=\"ns1:UsuarioFarmaciaDTO\""};
    // Each fragment is searched from where the previous one was found, so they must appear in this
    // order.
    std::size_t pos = 0;
    for (const char* trecho : ordem) {
        const std::size_t achado = xml.find(trecho, pos);
        ASSERT_NE(achado, std::string::npos) << trecho;
        pos = achado;
    }
    // The return's array lists ids 2 and 5. An item's id comes before its products', and the
    // second item's comes after the first item's products.
    EXPECT_NE(xml.find("SOAP-ENC:arrayType=\"ns1:ItemPesquisaDTO[2]\"><item href=\"#2\"/><item href=\"#5\"/>"),
        std::string::npos);
    // The credentials take the next id after the whole argument tree, 8.
    EXPECT_NE(xml.find("<in0 href=\"#1\"/><in1 href=\"#8\"/>"), std::string::npos);
}

// Every registered class, written as the first argument, carries exactly the fields of the contract in its
// order and with its XML types, under the type name it is registered with.
TEST(EscritorSoap, EveryRegisteredClassWritesTheContractFields)
{
    struct Caso
    {
        const char* Classe;
        const char* NomeXml;
        const char* Campos; // "name:type" in order
    };
    // The table follows the registry's order one to one. Rows with nullptr are array types, which
    // have an element but no Info. The Novo and Antigo variants go out under a shared XML name.
    const Caso contrato[] = {
        {"MedicamentoDTO", "MedicamentoDTO",
            "coCodigoBarra:string dsUnidApresentacao:string inAutorizacaoEstorno:string "
            "inAutorizacaoMedicamento:string "
            "qtAutorizada:double qtDevolvida:double qtEstornada:double qtPrescrita:double qtSolicitada:double "
            "statusTransacao:string vlPrecoSubsidiadoMS:double vlPrecoSubsidiadoPaciente:double "
            "vlPrecoSubsidiadoPacientePosEstorno:double vlPrecoVenda:double vlrSubsidiadoMSPosEstorno:double "
            "vlrTotalVendaPosEstorno:double"},
        {"ArrayOfMedicamentoDTO", "ArrayOfMedicamentoDTO", nullptr},
        {"SolicitacaoDTO", "SolicitacaoDTO",
            "arrMedicamentoDTO:Array coSolicitacaoFarmacia:string dtEmissaoReceita:dateTime nuCnpj:string nuCpf:string "
            "nuCrm:string sgUfCrm:string"},
        {"SolicitacaoDTONovo", "SolicitacaoDTO",
            "arrMedicamentoDTO:Array coSolicitacaoFarmacia:string dtEmissaoReceita:dateTime nuCnpj:string nuCpf:string "
            "nuCrm:string sgUfCrm:string dnaEstacao:string"},
        {"UsuarioDTO", "UsuarioDTO", ""},
        {"UsuarioFarmaciaDTO", "UsuarioFarmaciaDTO", ""},
        {"UsuarioFarmaciaDTOAntigo", "UsuarioFarmaciaDTO", "senha:string usuario:string"},
        {"UsuarioFarmaciaDTONovo", "UsuarioFarmaciaDTO",
            "senhaFarmacia:string senhaVendedor:string usuarioFarmacia:string usuarioVendedor:string"},
        {"AutorizacaoDTO", "AutorizacaoDTO",
            "arrMedicamentoDTO:Array coSolicitacaoFarmacia:string descMensagemErro:string "
            "inAutorizacaoSolicitacao:string "
            "noPessoa:string nuAutorizacao:string"},
        {"ConfirmacaoDTO", "ConfirmacaoDTO",
            "coSolicitacaoFarmacia:string descMensagem:string nuAutorizacao:string nuCupomFiscal:string"},
        {"ConfirmacaoAutorizacaoDTO", "ConfirmacaoAutorizacaoDTO",
            "arrMedicamentoDTO:Array coSolicitacaoFarmacia:string descMensagemErro:string "
            "inAutorizacaoSolicitacao:string "
            "noPessoa:string nuAutorizacao:string nuCupomFiscal:string statusConfirmacao:string"},
        {"RecebimentoDTO", "RecebimentoDTO", "arrMedicamentoDTO:Array nuAutorizacao:string nuCupomFiscal:string"},
        {"ConfirmacaoRecebimentoDTO", "ConfirmacaoRecebimentoDTO",
            "arrMedicamentoDTO:Array codigoRetorno:string cupomVinculado:string mensagemRetorno:string "
            "nuAutorizacao:string statusRecebimento:string"},
        {"PesquisaDTO", "PesquisaDTO",
            "dataFim:dateTime dataInicio:dateTime nuCnpj:string nuCnpjMatriz:string numeroPagina:int "
            "statusTransacao:string"},
        {"ItemPesquisaDTO", "ItemPesquisaDTO",
            "arrMedicamentoDTO:Array coSolicitacaoFarmacia:string dtAutorizacao:dateTime dtRecebimento:dateTime "
            "dtSolicitacao:dateTime nuAutorizacao:string nuCpf:string nuCrm:string nuCupomFiscal:string "
            "sgUfCrm:string"},
        {"ArrayOfItemPesquisaDTO", "ArrayOfItemPesquisaDTO", nullptr},
        {"RetornoPesquisaDTO", "RetornoPesquisaDTO",
            "arrItemPesquisaDTO:Array codigoRetorno:string dataFim:dateTime dataInicio:dateTime mensagemRetorno:string "
            "nuCnpj:string nuCnpjMatriz:string numeroPagina:int quantidadePaginas:int statusTransacao:string "
            "totalTransacoes:int totalTransacoesPagina:int"},
        {"EstornoDTO", "EstornoDTO", "arrMedicamentoDTO:Array nuAutorizacao:string nuCnpj:string"},
        {"ConfirmacaoEstornoDTO", "ConfirmacaoEstornoDTO",
            "arrMedicamentoDTO:Array descMensagemErro:string inSituacaoEstorno:string nuEstorno:string"},
    };
    const auto& registro = TiposRegistrados();
    // Same size and same order, so a class added, removed or moved in the registry fails here.
    ASSERT_EQ(registro.size(), std::size(contrato));
    for (std::size_t i = 0; i < registro.size(); ++i) {
        const Caso& caso = contrato[i];
        SCOPED_TRACE(caso.Classe);
        EXPECT_STREQ(registro[i].Classe, caso.Classe);
        EXPECT_STREQ(registro[i].NomeXml, caso.NomeXml);
        if (!caso.Campos) {
            EXPECT_EQ(registro[i].Info, nullptr);
            ASSERT_NE(registro[i].Elemento, nullptr);
            continue;
        }
        ASSERT_NE(registro[i].Info, nullptr);
        // A default-created object written as the first argument still writes every field of its
        // type.
        const auto objeto = registro[i].Info->Criar();
        EXPECT_EQ(&objeto->Tipo(), registro[i].Info);
        const std::string xml = TEscritorSoap::EscreverRequisicao("op", *objeto, UsuarioFarmaciaDTONovo());

        // XML_PARSE_NONET keeps libxml2 off the network while parsing.
        xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
        ASSERT_NE(doc, nullptr) << xml;
        // The Body is taken as the root's first child, and id 1 as the sibling right after the
        // operation element. The writer must therefore put no whitespace or header between them.
        xmlNodePtr body = xmlDocGetRootElement(doc)->children;
        xmlNodePtr elemento = body->children->next; // after the operation element: id 1
        EXPECT_STREQ(reinterpret_cast<const char*>(elemento->name), caso.NomeXml);
        EXPECT_STREQ(reinterpret_cast<const char*>(elemento->ns->href), BuildSettings::ServiceNamespace);
        std::string campos;
        // Each child's xsi:type loses its prefix, so xsd:string reads as string and SOAP-ENC:Array
        // as Array; coCodigoBarra, for example, adds "coCodigoBarra:string".
        for (xmlNodePtr f = elemento->children; f; f = f->next) {
            xmlChar* tipo = xmlGetNsProp(f, BAD_CAST "type", BAD_CAST "http://www.w3.org/2001/XMLSchema-instance");
            const std::string t = reinterpret_cast<const char*>(tipo);
            xmlFree(tipo);
            EXPECT_EQ(f->ns, nullptr) << "field elements are unqualified";
            campos += (campos.empty() ? "" : " ") + std::string(reinterpret_cast<const char*>(f->name)) + ":"
                + t.substr(t.find(':') + 1);
        }
        EXPECT_EQ(campos, caso.Campos);
        xmlFreeDoc(doc);
    }
}

TEST(EscritorSoap, DoublesInGeneralFormWithPoint)
{
    // The expected texts are those of C's %.15g. That means at most 15 significant digits (1/3
    // gives fifteen 3s), an exponent of at least two digits ("1e-07") and no trailing zeros. NaN,
    // INF and -INF are spelled as XML Schema does.
    const struct
    {
        double Valor;
        const char* Texto;
    } casos[] = {
        {3, "3"},
        {2.5, "2.5"},
        {0, "0"},
        {-1.25, "-1.25"},
        {0.1, "0.1"},
        {1234567.89, "1234567.89"},
        {1.0 / 3, "0.333333333333333"},
        {123456789012345678.0, "1.23456789012346e+17"},
        {1e-7, "1e-07"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(DoubleEscrito(caso.Valor), caso.Texto) << caso.Texto;
    }
}

namespace {

// Comma decimals, with dot thousands in groups of three. A writer formatting through the global
// C++ locale would turn 1234567.5 into "1.234.567,5".
struct TVirgula : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

} // namespace

// The C++ global locale of a machine set to a comma-decimal region does not reach the request.
TEST(EscritorSoap, DoublesIgnoreTheGlobalLocale)
{
    // std::locale::global returns the locale it replaces, and the new locale owns the facet.
    const std::locale anterior = std::locale::global(std::locale(std::locale::classic(), new TVirgula));
    const std::string tres = DoubleEscrito(3);
    const std::string doisEMeio = DoubleEscrito(2.5);
    const std::string milhao = DoubleEscrito(1234567.5);
    // The reader must also parse a point decimal under the same locale.
    const double lido = DoubleLido("1234.5");
    // Restored before any check, so every result is taken under TVirgula and later tests run under
    // the old locale.
    std::locale::global(anterior);
    EXPECT_EQ(tres, "3");
    EXPECT_EQ(doisEMeio, "2.5");
    EXPECT_EQ(milhao, "1234567.5");
    EXPECT_EQ(lido, 1234.5);
}

// The same for the C library's numeric locale under the Brazilian settings (comma for decimals).
TEST(EscritorSoap, DoublesIgnoreTheCLocale)
{
    const teste::TLocalidadeBrasileira brasil;
    // Without the pt_BR locale the case cannot be set up, so it is skipped rather than failed.
    if (!brasil.Disponivel())
        GTEST_SKIP() << "localedef or the pt_BR locale source is missing";
    // Copied, since the string setlocale returns may be overwritten by the next setlocale call.
    const std::string anterior = std::setlocale(LC_ALL, nullptr);
    const char* usado = std::setlocale(LC_ALL, teste::TLocalidadeBrasileira::Nome);
    ASSERT_NE(usado, nullptr);
    // Confirms that the C library really switched to a comma before the results are trusted to
    // mean anything.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    const std::string tres = DoubleEscrito(3);
    const std::string doisEMeio = DoubleEscrito(2.5);
    const double lido = DoubleLido("2.5");
    // Back to the previous C locale before the checks, for the same reason as with the C++ locale.
    std::setlocale(LC_ALL, anterior.c_str());
    EXPECT_EQ(tres, "3") << usado;
    EXPECT_EQ(doisEMeio, "2.5") << usado;
    EXPECT_EQ(lido, 2.5) << usado;
}

TEST(EscritorSoap, DateTimesWithMillisecondsAndZone)
{
    PesquisaDTO p;
    // 7 ms is written with three digits, ".007", and -180 minutes as -03:00.
    p.dataInicio = std::make_unique<TDataHora>(2024, 1, 31, 23, 59, 58, 7, -180);
    // February 29 of a leap year; zone 0 is written as Z.
    p.dataFim = std::make_unique<TDataHora>(2024, 2, 29, 0, 0, 0, 999, 0);
    std::string xml = TEscritorSoap::EscreverRequisicao("pesquisarAutorizacoes", p, UsuarioFarmaciaDTONovo());
    EXPECT_EQ(ValorDoCampo(xml, "dataInicio"), "2024-01-31T23:59:58.007-03:00");
    EXPECT_EQ(ValorDoCampo(xml, "dataFim"), "2024-02-29T00:00:00.999Z");

    // +90 minutes gives +01:30.
    p.dataInicio = std::make_unique<TDataHora>(2024, 6, 1, 8, 5, 0, 0, 90);
    // A null date goes out as a self-closing nil element.
    p.dataFim.reset();
    xml = TEscritorSoap::EscreverRequisicao("pesquisarAutorizacoes", p, UsuarioFarmaciaDTONovo());
    EXPECT_EQ(ValorDoCampo(xml, "dataInicio"), "2024-06-01T08:05:00.000+01:30");
    EXPECT_NE(xml.find("<dataFim xsi:type=\"xsd:dateTime\" xsi:nil=\"true\"/>"), std::string::npos);

    // The prescription date keeps its clock reading under the fixed -03:00, whatever zone it was given in.
    SolicitacaoDTO s;
    // Given at +120 minutes, yet written as 22:00 at -03:00, with no shift of date or hour.
    s.dtEmissaoReceita = std::make_unique<TDataHora>(2023, 12, 31, 22, 0, 0, 0, 120);
    xml = TEscritorSoap::EscreverRequisicao("executarSolicitacao", s, UsuarioFarmaciaDTONovo());
    EXPECT_EQ(ValorDoCampo(xml, "dtEmissaoReceita"), "2023-12-31T22:00:00.000-03:00");
    s.dtEmissaoReceita.reset();
    xml = TEscritorSoap::EscreverRequisicao("executarSolicitacao", s, UsuarioFarmaciaDTONovo());
    EXPECT_NE(xml.find("<dtEmissaoReceita xsi:type=\"xsd:dateTime\" xsi:nil=\"true\"/>"), std::string::npos);

    PesquisaDTO invalida;
    // 2023 is not a leap year: the date is built without complaint but refused with EConvertError
    // when written.
    invalida.dataFim = std::make_unique<TDataHora>(2023, 2, 29);
    EXPECT_THROW(TEscritorSoap::EscreverRequisicao("op", invalida, UsuarioFarmaciaDTONovo()), EConvertError);
}

TEST(EscritorSoap, TextsAreEscapedAndWhatXmlCannotCarryIsRefused)
{
    // &, < and > are escaped, and quotes are kept as element text allows. CR goes out as &#13;,
    // since XML parsers turn a raw CR or CRLF into LF, while LF and tab stay as they are. In "]]>"
    // the '>' must be escaped. The nullptr rows are refused.
    const struct
    {
        const char* Texto;
        const char* Escrito; // nullptr: refused
    } casos[] = {
        {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d\"e'f"}, {"linha1\r\nlinha2\tfim", "linha1&#13;\nlinha2\tfim"},
        {"ação 😀", "ação 😀"}, {"]]>", "]]&gt;"}, {"bip\x07", nullptr}, {"\xC3", nullptr}, // truncated sequence
        {"\xC0\xAF", nullptr}, // overlong form
        {"\xED\xA0\x80", nullptr}, // surrogate
        {"\xEF\xBF\xBE", nullptr}, // U+FFFE
    };
    for (const auto& caso : casos) {
        // The text goes in as the second argument, which is read back from senhaVendedor.
        const auto credencial = Credencial("", caso.Texto, "", "");
        if (caso.Escrito) {
            EXPECT_EQ(ValorDoCampo(EscreverEstorno(EstornoDTO(), *credencial), "senhaVendedor"), caso.Escrito);
        } else {
            try {
                EscreverEstorno(EstornoDTO(), *credencial);
                ADD_FAILURE() << "accepted " << caso.Texto;
            } catch (const EConvertError& e) {
                // The refusal names the field, in quotes, in its message.
                EXPECT_NE(std::string(e.what()).find("'senhaVendedor'"), std::string::npos) << e.what();
            }
        }
    }
}

TEST(EscritorSoap, EmptyArraySlotIsWrittenAsNilItem)
{
    EstornoDTO e;
    // Three slots, the middle one null.
    e.arrMedicamentoDTO.emplace_back(std::make_unique<MedicamentoDTO>());
    e.arrMedicamentoDTO.emplace_back(nullptr);
    e.arrMedicamentoDTO.emplace_back(std::make_unique<MedicamentoDTO>());
    const std::string xml = EscreverEstorno(e, UsuarioFarmaciaDTONovo());
    // The array counts all three slots, writing the null one as a nil item with no id, so the two
    // products take ids 2 and 3.
    EXPECT_NE(xml.find("arrayType=\"ns1:MedicamentoDTO[3]\"><item href=\"#2\"/><item xsi:nil=\"true\"/>"
                       "<item href=\"#3\"/></arrMedicamentoDTO>"),
        std::string::npos);
    // The credentials then take id 4.
    EXPECT_NE(xml.find("<in1 href=\"#4\"/>"), std::string::npos);
}
