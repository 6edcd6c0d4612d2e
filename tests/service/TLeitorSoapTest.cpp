/*
 * Exercises TLeitorSoap::Ler, which turns the text of a SOAP 1.1 reply into a DTO tree or throws.
 * Small helpers build replies around an operation response element through Envelope. ErroAoLer
 * returns the ERespostaSoapInvalida message, so a case can check both its fixed prefix
 * (NaoEnvelope or Ilegivel) and a fragment naming the reason. The tests go from recorded fixtures
 * and finding the return element, through converting strings, doubles, integers and dates, to
 * refusals: faults, non-envelopes, hostile markup, href cycles, the size cap, repeated references,
 * and library messages that must stay off stderr.
 */
#include "service/TLeitorSoap.h"
#include "ApoioSoap.h"
#include "service/ExcecoesSoap.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace teste;

namespace {

// Reads the reply as a reversal confirmation under the default size cap. A null result means the
// response element carried no return value.
std::unique_ptr<ConfirmacaoEstornoDTO> Ler(const std::string& resposta)
{
    return TLeitorSoap::Ler<ConfirmacaoEstornoDTO>(resposta);
}

// The message of the ERespostaSoapInvalida that reading `resposta` must raise.
std::string ErroAoLer(const std::string& resposta, long long limite = BuildSettings::SoapMaxReplyBytes)
{
    // Only ERespostaSoapInvalida is caught here. A fault or any other exception escapes and fails
    // the calling test instead of counting as a refusal.
    try {
        TLeitorSoap::Ler<ConfirmacaoEstornoDTO>(resposta, limite);
    } catch (const ERespostaSoapInvalida& e) {
        return e.what();
    }
    // Reaching this point means the reply was accepted. The test is marked failed and shows the
    // first 400 characters. The empty return makes the caller's find checks fail as well, instead
    // of reading a bogus message.
    ADD_FAILURE() << "reply accepted:\n" << resposta.substr(0, 400);
    return "";
}

// Wraps conteudoDaResposta in the executarEstornoResponse element and hands it to Envelope with
// resto placed after it. The multiRef targets of the href cases are put there.
std::string Resposta(const std::string& conteudoDaResposta, const std::string& resto = "")
{
    return Envelope("<ns1:executarEstornoResponse xmlns:ns1=\"http://servicos.farmaciapopular.gov.br/\">"
        + conteudoDaResposta + "</ns1:executarEstornoResponse>" + resto);
}

// Prefix of every refusal of the document's shape. Ilegivel is the prefix for envelopes that parse
// but whose content cannot be turned into objects, such as bad href targets.
constexpr const char* NaoEnvelope = "A resposta do serviço não é um envelope SOAP 1.1 com um Body.";
constexpr const char* Ilegivel = "A resposta do serviço não pôde ser lida.";

} // namespace

TEST(LeitorSoap, RecordedMultiReferenceReply)
{
    // This fixture uses multi-reference encoding, so the return object and array items arrive
    // through href links that must be resolved before fields are converted.
    const auto r = Ler(LerFixtureSoap("resposta_estorno_href.xml"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->inSituacaoEstorno, "00E");
    EXPECT_EQ(r->descMensagemErro, "ESTORNO REALIZADO COM SUCESSO");
    EXPECT_EQ(r->nuEstorno, "20240305000123");
    ASSERT_EQ(r->arrMedicamentoDTO.size(), 2u);
    const MedicamentoDTO& m0 = *r->arrMedicamentoDTO[0];
    const MedicamentoDTO& m1 = *r->arrMedicamentoDTO[1];
    EXPECT_EQ(m0.coCodigoBarra, "7891234567895");
    EXPECT_EQ(m0.qtEstornada, 30);
    EXPECT_EQ(m0.qtPrescrita, 60);
    // Exact equality holds because the text 12.34 must parse to the same nearest double as the
    // literal.
    EXPECT_EQ(m0.vlPrecoSubsidiadoMS, 12.34);
    EXPECT_EQ(m0.inAutorizacaoEstorno, "ESTORNO AUTORIZADO");
    EXPECT_EQ(m1.coCodigoBarra, "7896004700014");
    EXPECT_EQ(m1.qtEstornada, 2.9);
    EXPECT_EQ(m1.vlPrecoSubsidiadoMS, 0.01);
    EXPECT_EQ(m1.dsUnidApresentacao, "FRASCO");
}

TEST(LeitorSoap, InlineReplyInAnotherEncodingWithHeader)
{
    // This fixture differs in character encoding and carries a SOAP Header. Accented text must
    // come back intact in the DTO strings.
    const auto r = Ler(LerFixtureSoap("resposta_estorno_inline.xml"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->inSituacaoEstorno, "02E");
    EXPECT_EQ(r->descMensagemErro, "ESTORNO NÃO AUTORIZADO");
    // An absent nuEstorno leaves the default empty string.
    EXPECT_EQ(r->nuEstorno, "");
    ASSERT_EQ(r->arrMedicamentoDTO.size(), 1u);
    EXPECT_EQ(r->arrMedicamentoDTO[0]->coCodigoBarra, "7891234567895");
    EXPECT_EQ(r->arrMedicamentoDTO[0]->inAutorizacaoEstorno, "QUANTIDADE SUPERIOR À DISPENSADA");
}

TEST(LeitorSoap, ReturnElementIsFoundWhateverItsName)
{
    // A decoy child with a different status value. If the reader took it, the check for 00E would
    // fail.
    const std::string outro = "<outro><inSituacaoEstorno>XXX</inSituacaoEstorno></outro>";
    const struct
    {
        const char* Caso;
        std::string Resposta;
    } casos[] = {
        {"only child, any name", Resposta("<qualquerNome><inSituacaoEstorno>00E</inSituacaoEstorno></qualquerNome>")},
        {"only child by href",
            Resposta(
                "<ret href=\"#obj\"/>", "<multiRef id=\"obj\"><inSituacaoEstorno>00E</inSituacaoEstorno></multiRef>")},
        {"href to an element nested deeper in the Body",
            Resposta("<ret href=\"#fundo\"/>",
                "<envoltorio><multiRef id=\"fundo\"><inSituacaoEstorno>00E</inSituacaoEstorno></multiRef>"
                "</envoltorio>")},
        {"several children, Return", Resposta(outro + "<Return><inSituacaoEstorno>00E</inSituacaoEstorno></Return>")},
        {"several children, result", Resposta("<result><inSituacaoEstorno>00E</inSituacaoEstorno></result>" + outro)},
        {"several children, RETURN by href",
            Resposta(outro + "<RETURN href=\"#r\"/>",
                "<multiRef id=\"r\"><inSituacaoEstorno>00E</inSituacaoEstorno></multiRef>")},
        {"href chain",
            Resposta("<ret href=\"#a\"/>",
                "<x id=\"a\" href=\"#b\"/><multiRef id=\"b\"><inSituacaoEstorno>"
                "00E</inSituacaoEstorno></multiRef>")},
    };
    // A sole child is taken whatever its name. Among several children, the one named Result or
    // Return is chosen in any letter case, as Return, result and RETURN show. Hrefs, chained ones
    // included, are followed to their target.
    for (const auto& caso : casos) {
        const auto r = Ler(caso.Resposta);
        ASSERT_TRUE(r) << caso.Caso;
        EXPECT_EQ(r->inSituacaoEstorno, "00E") << caso.Caso;
    }
    // Two children, neither named Result or Return, leave nothing to choose, so reading must fail
    // with that reason.
    EXPECT_NE(ErroAoLer(Resposta(outro + outro)).find("nenhum se chama Result ou Return"), std::string::npos);
}

TEST(LeitorSoap, FieldsByNameDefaultsNilAndSpecialDoubles)
{
    // One reply covers several conversion rules. An unknown field such as campoNovo is skipped.
    // xsi:nil gives the default. NaN, INF with spaces around it, and -INF become special doubles.
    // A coCodigoBarra inside an unknown nested object is not taken as the item's own, since the
    // item's later one gives 111.
    const auto r = Ler(
        Resposta("<ret xsi:type=\"ns1:ConfirmacaoEstornoDTO\">"
                 "<campoNovo xsi:type=\"xsd:string\">ignorado</campoNovo>"
                 "<inSituacaoEstorno xsi:type=\"xsd:string\">01E</inSituacaoEstorno>"
                 "<descMensagemErro xsi:type=\"xsd:string\" xsi:nil=\"true\"/>"
                 "<arrMedicamentoDTO soapenc:arrayType=\"ns1:MedicamentoDTO[4]\">"
                 "<item><qtEstornada>NaN</qtEstornada><qtDevolvida> INF </qtDevolvida><qtAutorizada>-INF</qtAutorizada>"
                 "<objetoDesconhecido><coCodigoBarra>não é campo</coCodigoBarra></objetoDesconhecido>"
                 "<coCodigoBarra>111</coCodigoBarra></item>"
                 "<item xsi:nil=\"true\"/>"
                 "<item href=\"#m\"/>"
                 "<item><vlPrecoVenda>1.5E3</vlPrecoVenda><qtEstornada>+2</qtEstornada>"
                 "<qtPrescrita xsi:nil=\"1\">9</qtPrescrita><qtSolicitada></qtSolicitada>"
                 "<coCodigoBarra><![CDATA[<cdata> & ]]>texto</coCodigoBarra></item>"
                 "</arrMedicamentoDTO></ret>",
            "<multiRef id=\"m\"><coCodigoBarra>333</coCodigoBarra><qtEstornada>3</qtEstornada></multiRef>"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->inSituacaoEstorno, "01E");
    EXPECT_EQ(r->descMensagemErro, "");
    EXPECT_EQ(r->nuEstorno, "");
    ASSERT_EQ(r->arrMedicamentoDTO.size(), 4u);
    const MedicamentoDTO& a = *r->arrMedicamentoDTO[0];
    EXPECT_EQ(a.coCodigoBarra, "111");
    // NaN needs isnan because NaN never compares equal to itself.
    EXPECT_TRUE(std::isnan(a.qtEstornada));
    EXPECT_EQ(a.qtDevolvida, INFINITY);
    EXPECT_EQ(a.qtAutorizada, -INFINITY);
    // A nil item still yields a default object rather than a null pointer, so index positions stay
    // aligned with the items.
    ASSERT_TRUE(r->arrMedicamentoDTO[1]);
    EXPECT_EQ(r->arrMedicamentoDTO[1]->coCodigoBarra, "");
    EXPECT_EQ(r->arrMedicamentoDTO[2]->coCodigoBarra, "333");
    EXPECT_EQ(r->arrMedicamentoDTO[2]->qtEstornada, 3);
    const MedicamentoDTO& d = *r->arrMedicamentoDTO[3];
    EXPECT_EQ(d.vlPrecoVenda, 1500);
    EXPECT_EQ(d.qtEstornada, 2);
    // xsi:nil="1" counts as nil even though the element has the text 9, and an empty element reads
    // as 0.
    EXPECT_EQ(d.qtPrescrita, 0);
    EXPECT_EQ(d.qtSolicitada, 0);
    // CDATA content is taken literally and joined with the plain text that follows it.
    EXPECT_EQ(d.coCodigoBarra, "<cdata> & texto");
}

TEST(LeitorSoap, DatesAndIntegersOfTheSearchReply)
{
    // The search reply type has signed integers, optional dates, and an item array whose items
    // hold their own medicine array.
    const auto r = TLeitorSoap::Ler<RetornoPesquisaDTO>(
        Envelope("<p:resp xmlns:p=\"urn:p\"><r><numeroPagina>-7</numeroPagina><totalTransacoes>+2147483647"
                 "</totalTransacoes><dataInicio>2024-03-05T14:30:15.2506-03:00</dataInicio>"
                 "<dataFim>2024-03-06T00:00:00</dataFim><arrItemPesquisaDTO><i><dtAutorizacao xsi:nil=\"true\"/>"
                 "<dtSolicitacao>2024-01-01T10:00:00.5Z</dtSolicitacao><arrMedicamentoDTO><m><coCodigoBarra>9"
                 "</coCodigoBarra></m></arrMedicamentoDTO></i></arrItemPesquisaDTO></r></p:resp>"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->numeroPagina, -7);
    EXPECT_EQ(r->totalTransacoes, 2147483647);
    ASSERT_TRUE(r->dataInicio);
    // The offset -03:00 becomes -180 minutes. The fraction .2506 gives 250 ms, so digits past the
    // third are dropped, not rounded (rounding would give 251).
    EXPECT_EQ(*r->dataInicio, TDataHora(2024, 3, 5, 14, 30, 15, 250, -180));
    ASSERT_TRUE(r->dataFim);
    // A time with no fraction and no offset equals a date built from year, month and day alone.
    EXPECT_EQ(*r->dataFim, TDataHora(2024, 3, 6));
    ASSERT_EQ(r->arrItemPesquisaDTO.size(), 1u);
    const ItemPesquisaDTO& item = *r->arrItemPesquisaDTO[0];
    // A nil date leaves the optional field empty rather than holding a default date.
    EXPECT_FALSE(item.dtAutorizacao);
    ASSERT_TRUE(item.dtSolicitacao);
    // Z reads as offset 0 and .5 as 500 ms.
    EXPECT_EQ(*item.dtSolicitacao, TDataHora(2024, 1, 1, 10, 0, 0, 500, 0));
    ASSERT_EQ(item.arrMedicamentoDTO.size(), 1u);
    EXPECT_EQ(item.arrMedicamentoDTO[0]->coCodigoBarra, "9");
}

// Short plain decimals take a quicker way than the rest; both give the double nearest to the text.
TEST(LeitorSoap, DecimalsAreReadAsTheNearestDouble)
{
    // Includes leading zeros, a missing integer or fraction part, 15 to 17 significant digits
    // where naive scaling would round wrongly, neighbours such as 0.3 and 0.30000000000000004 that
    // must stay distinct, and the largest finite double.
    const struct
    {
        const char* Texto;
        double Valor;
    } casos[] = {
        {"0.1", 0.1},
        {"0.3", 0.3},
        {"2.9", 2.9},
        {"12.34", 12.34},
        {"-0.0", -0.0},
        {"007.50", 7.5},
        {".5", 0.5},
        {"5.", 5.0},
        {"999999999999999", 999999999999999.0},
        {"99999999999999.99", 99999999999999.99},
        {"0.000000000000001", 0.000000000000001},
        {"0.30000000000000004", 0.30000000000000004},
        {"1234567890123456.7", 1234567890123456.7},
        {"1.7976931348623157e308", 1.7976931348623157e308},
    };
    for (const auto& caso : casos) {
        const auto r = Ler(Resposta(std::string("<r><arrMedicamentoDTO><m><vlPrecoVenda>") + caso.Texto
            + "</vlPrecoVenda></m></arrMedicamentoDTO></r>"));
        ASSERT_TRUE(r) << caso.Texto;
        const double lido = r->arrMedicamentoDTO.at(0)->vlPrecoVenda;
        EXPECT_EQ(lido, caso.Valor) << caso.Texto;
        // The sign is checked separately because -0.0 == 0.0, so only signbit tells them apart.
        EXPECT_EQ(std::signbit(lido), std::signbit(caso.Valor)) << caso.Texto;
    }
}

TEST(LeitorSoap, ValuesOfTheWrongFormAreErrorsNamingTheField)
{
    // Each value is the wrong form for its field: a comma decimal, lowercase inf (INF was accepted
    // earlier), the overflow 1e999, hex, doubled signs, 2147483648 (one past the int maximum read
    // earlier), month 13, 29 February of 2023, and a date without a time.
    const struct
    {
        const char* Campo;
        const char* Valor;
    } casos[] = {
        {"qtEstornada", "2,5"},
        {"qtEstornada", "abc"},
        {"qtEstornada", "inf"},
        {"qtEstornada", "1e999"},
        {"qtEstornada", "0x10"},
        {"qtEstornada", "+-1"},
        {"qtEstornada", "1..2"},
        {"qtEstornada", "."},
        {"qtEstornada", "--1"},
        {"numeroPagina", "12x"},
        {"numeroPagina", "2147483648"},
        {"dataFim", "2024-13-01T00:00:00"},
        {"dataFim", "2023-02-29T00:00:00"},
        {"dataFim", "2024-01-01"},
    };
    for (const auto& caso : casos) {
        const std::string campo = std::string("<") + caso.Campo + ">" + caso.Valor + "</" + caso.Campo + ">";
        // qtEstornada belongs to a medicine, so it is nested two arrays deep. The other fields sit
        // directly in the search reply.
        const bool medicamento = std::string(caso.Campo) == "qtEstornada";
        const std::string resposta = Envelope("<p:resp xmlns:p=\"urn:p\"><r>"
            + (medicamento ? "<arrItemPesquisaDTO><i><arrMedicamentoDTO><m>" + campo
                        + "</m></arrMedicamentoDTO></i></arrItemPesquisaDTO>"
                           : campo)
            + "</r></p:resp>");
        try {
            TLeitorSoap::Ler<RetornoPesquisaDTO>(resposta);
            ADD_FAILURE() << caso.Campo << "=" << caso.Valor << " accepted";
        } catch (const ERespostaSoapInvalida& e) {
            // The message must quote the field's name in single quotes.
            EXPECT_NE(std::string(e.what()).find(std::string("'") + caso.Campo + "'"), std::string::npos) << e.what();
        }
    }
}

TEST(LeitorSoap, NoReturnValueGivesNoObject)
{
    // An empty response element, a nil return, and an href to a nil target all give nullptr rather
    // than an error.
    EXPECT_EQ(Ler(Resposta("")), nullptr);
    EXPECT_EQ(Ler(Resposta("<ret xsi:nil=\"true\"/>")), nullptr);
    EXPECT_EQ(Ler(Resposta("<ret href=\"#n\"/>", "<multiRef id=\"n\" xsi:nil=\"true\"/>")), nullptr);
}

TEST(LeitorSoap, FaultBecomesAnErrorWithItsParts)
{
    // A Fault becomes ESOAPFault, with the faultstring as what() and faultcode, faultactor and
    // detail kept separately.
    try {
        Ler(LerFixtureSoap("resposta_fault.xml"));
        FAIL() << "fault accepted";
    } catch (const ESOAPFault& e) {
        EXPECT_STREQ(e.what(), "Usuário ou senha inválidos para a farmácia.");
        EXPECT_EQ(e.FaultCode(), "soapenv:Server.userException");
        EXPECT_EQ(e.FaultActor(), "http://servicos.farmaciapopular.gov.br/ServicoSolicitacaoWS");
        EXPECT_NE(e.Detail().find("<ns1:hostname xmlns:ns1=\"http://xml.apache.org/axis/\">srv-fp-01</ns1:hostname>"),
            std::string::npos)
            << e.Detail();
    }
    // Without a faultstring the operator still learns that the service refused, and the code.
    try {
        // With an empty faultstring, the message must still contain the faultcode.
        Ler(Envelope("<soapenv:Fault><faultcode>soapenv:Client</faultcode><faultstring/>"
                     "<detail>texto &amp; mais</detail></soapenv:Fault>"));
        FAIL() << "fault accepted";
    } catch (const ESOAPFault& e) {
        EXPECT_NE(std::string(e.what()).find("soapenv:Client"), std::string::npos) << e.what();
        // Detail keeps the markup as written, so &amp; stays escaped instead of being decoded.
        EXPECT_EQ(e.Detail(), "texto &amp; mais");
        EXPECT_EQ(e.FaultActor(), "");
    }
}

TEST(LeitorSoap, WhatIsNotAnEnvelopeWithOneBodyIsRefused)
{
    const std::string recebida = LerFixtureSoap("resposta_estorno_href.xml");
    // Each Motivo is a fragment the message must contain after the NaoEnvelope prefix. The SOAP
    // 1.2 namespace is refused as not being the expected Envelope, and a Body without the envelope
    // namespace counts as no Body.
    const struct
    {
        const char* Caso;
        std::string Resposta;
        const char* Motivo;
    } casos[] = {
        {"empty", "", "vazia"},
        {"html error page", "<html><body><h1>502 Bad Gateway</h1></body></html>", "'html'"},
        {"plain text", "Service Unavailable", "XML malformado na linha 1"},
        {"truncated", recebida.substr(0, recebida.size() / 2), "XML malformado"},
        {"SOAP 1.2 envelope",
            "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body><r/></e:Body></e:Envelope>",
            "'Envelope'"},
        {"no Body", "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Header/></e:Envelope>",
            "não tem Body"},
        {"Body in no namespace",
            "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><Body><r/></Body>"
            "</e:Envelope>",
            "não tem Body"},
        {"two Bodies",
            "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body><r/></e:Body><e:Body/>"
            "</e:Envelope>",
            "mais de um Body"},
        {"trailing garbage", Resposta("<r/>") + "<outro/>", "XML malformado"},
    };
    for (const auto& caso : casos) {
        const std::string mensagem = ErroAoLer(caso.Resposta);
        // rfind from position 0 succeeds only when the message starts with the prefix.
        EXPECT_EQ(mensagem.rfind(NaoEnvelope, 0), 0u) << caso.Caso << ": " << mensagem;
        EXPECT_NE(mensagem.find(caso.Motivo), std::string::npos) << caso.Caso << ": " << mensagem;
    }
    // An empty Body passes the shape checks but holds no response element, which gives a different
    // message.
    EXPECT_NE(ErroAoLer(Envelope("")).find("não contém o elemento de resposta"), std::string::npos);
}

TEST(LeitorSoap, HostileRepliesEndAsErrors)
{
    std::string profundo;
    // 100000 unclosed nested elements that must be refused with a message about nesting.
    for (int i = 0; i < 100000; ++i) {
        profundo += "<a>";
    }
    // Any DOCTYPE is refused under NaoEnvelope, which covers internal entity expansion and
    // external entities and DTDs alike. Cycles and bad href targets parse as XML, so they come
    // under Ilegivel. An id that exists only in the Header counts as missing, so hrefs resolve
    // only within the Body.
    const struct
    {
        const char* Caso;
        std::string Resposta;
        const char* Mensagem;
        const char* Motivo;
    } casos[] = {
        {"billion laughs",
            "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
            "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
            "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">"
            "<!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">"
            "<!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">"
            "<!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">"
            "<!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">"
            "<!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">"
            "<!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">]>"
                + Resposta("<r><descMensagemErro>&lol9;</descMensagemErro></r>").substr(38),
            NaoEnvelope, "DOCTYPE"},
        {"external entity",
            "<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>"
                + Resposta("<r><descMensagemErro>&xxe;</descMensagemErro></r>").substr(38),
            NaoEnvelope, "DOCTYPE"},
        {"external DTD", "<!DOCTYPE e SYSTEM \"http://127.0.0.1:9/soap.dtd\">" + Resposta("<r/>").substr(38),
            NaoEnvelope, "DOCTYPE"},
        {"undeclared entity", Resposta("<r><descMensagemErro>&nada;</descMensagemErro></r>"), NaoEnvelope,
            "XML malformado"},
        {"deep nesting", Resposta(profundo), NaoEnvelope, "aninhados"},
        {"href cycle", Resposta("<r href=\"#a\"/>", "<x id=\"a\" href=\"#b\"/><x id=\"b\" href=\"#a\"/>"), Ilegivel,
            "circular"},
        {"href to itself", Resposta("<r href=\"#a\"/>", "<x id=\"a\" href=\"#a\"/>"), Ilegivel, "circular"},
        {"object that holds itself",
            Resposta("<r href=\"#a\"/>",
                "<x id=\"a\"><arrMedicamentoDTO><item href=\"#b\"/></arrMedicamentoDTO></x>"
                "<x id=\"b\" href=\"#a\"/>"),
            Ilegivel, "circular"},
        {"field that holds its object", Resposta("<r id=\"a\"><arrMedicamentoDTO href=\"#a\"/></r>"), Ilegivel,
            "circular"},
        {"href to a missing id", Resposta("<r href=\"#nada\"/>"), Ilegivel, "id que não existe"},
        {"href to an id outside the Body",
            "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Header>"
            "<x id=\"h\"><nuEstorno>1</nuEstorno></x></soapenv:Header><soapenv:Body><p:resp xmlns:p=\"urn:p\">"
            "<r href=\"#h\"/></p:resp></soapenv:Body></soapenv:Envelope>",
            Ilegivel, "id que não existe"},
        {"href outside the reply", Resposta("<r href=\"http://127.0.0.1:9/obj\"/>"), Ilegivel,
            "não aponta para um elemento"},
    };
    for (const auto& caso : casos) {
        const std::string mensagem = ErroAoLer(caso.Resposta);
        EXPECT_EQ(mensagem.rfind(caso.Mensagem, 0), 0u) << caso.Caso << ": " << mensagem;
        EXPECT_NE(mensagem.find(caso.Motivo), std::string::npos) << caso.Caso << ": " << mensagem;
    }
}

TEST(LeitorSoap, RepliesOverTheSizeCapAreRefusedUnread)
{
    const std::string recebida = LerFixtureSoap("resposta_estorno_href.xml");
    // A cap equal to the reply's length is accepted and one byte less is refused, so the limit is
    // inclusive.
    EXPECT_TRUE(TLeitorSoap::Ler<ConfirmacaoEstornoDTO>(recebida, static_cast<long long>(recebida.size())));
    EXPECT_NE(ErroAoLer(recebida, static_cast<long long>(recebida.size()) - 1).find("acima do máximo aceito"),
        std::string::npos);
    // The configured cap, with a reply that would otherwise be read.
    const std::string enorme
        = Resposta("<r><nuEstorno>" + std::string(BuildSettings::SoapMaxReplyBytes, '9') + "</nuEstorno></r>");
    EXPECT_NE(ErroAoLer(enorme).find(std::to_string(BuildSettings::SoapMaxReplyBytes) + " bytes"), std::string::npos);
}

// A small reply whose references point many times at one large object must not grow into a huge tree.
TEST(LeitorSoap, RepeatedReferencesCannotMultiplyTheReply)
{
    // 20000 references to one multiRef holding 20000 characters would come to about 400 million
    // characters if each were copied out, from a reply of roughly 300 thousand bytes. The reader
    // must refuse it.
    std::string itens;
    for (int i = 0; i < 20000; ++i) {
        itens += "<i href=\"#m\"/>";
    }
    const std::string resposta = Resposta("<r><arrMedicamentoDTO>" + itens + "</arrMedicamentoDTO></r>",
        "<multiRef id=\"m\"><coCodigoBarra>" + std::string(20000, 'x') + "</coCodigoBarra></multiRef>");
    EXPECT_NE(ErroAoLer(resposta).find("repete referências"), std::string::npos);

    // Sharing within what the size allows is read.
    const auto r = Ler(Resposta("<r><arrMedicamentoDTO><i href=\"#m\"/><i href=\"#m\"/></arrMedicamentoDTO></r>",
        "<multiRef id=\"m\"><coCodigoBarra>7</coCodigoBarra></multiRef>"));
    ASSERT_EQ(r->arrMedicamentoDTO.size(), 2u);
    EXPECT_EQ(r->arrMedicamentoDTO[1]->coCodigoBarra, "7");
}

// libxml2 reports a few failures (the input's encoding, for one) outside the parser's own error handler; the
// reader keeps them too, and nothing reaches the standard error stream.
TEST(LeitorSoap, LibraryMessagesReachTheReaderNotTheErrorStream)
{
    const std::string respostas[] = {
        "<?xml version=\"1.0\" encoding=\"EUC-JP\"?><S:Envelope>\xff\xfe\x8e</S:Envelope>",
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>",
        "<?xml version=\"1.0\" encoding=\"nao-existe\"?><a/>",
        std::string("\xfe\xff\x00<\x00\x61\xd8\x00\x00>", 10),
    };
    for (const std::string& resposta : respostas) {
        ::testing::internal::CaptureStderr();
        try {
            TLeitorSoap::Ler<ConfirmacaoEstornoDTO>(resposta);
            ADD_FAILURE() << "read: " << resposta;
        } catch (const Exception& e) {
            EXPECT_STRNE(e.what(), "") << resposta;
        }
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << resposta;
    }
}
