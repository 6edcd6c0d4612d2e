#include "service/ServicoSolicitacaoWS1.h"
#include "service/TTransporteHttps.h"
#include "service/TWebServiceEvents.h"

#include "data/PastaExecutavel.h"
#include "support/BancoTeste.h"
#include "support/Fixtures.h"
#include "support/PastaTemporaria.h"
#include "support/ServidorHttpsTeste.h"

#include <ctime>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>

using teste::TRespostaTeste;
using teste::TServidorHttpsTeste;

namespace {

TEST(MensagemLog, RequestTextGoesToWindows1252WithAQuestionMarkForWhatThePageLacks)
{
    struct Caso
    {
        std::string Utf8;
        std::string Esperado;
    };
    const Caso casos[] = {
        {"<a>Farmácia Popular não</a>",
            "<a>Farm\xe1"
            "cia Popular n\xe3o</a>"},
        {"\xe2\x82\xac \xe2\x80\x9cx\xe2\x80\x9d \xc5\xa0", "\x80 \x93x\x94 \x8a"}, // euro, quotes, S caron
        {"\xc2\xa0\xc3\xbf", "\xa0\xff"},
        {"\xc4\x81", "?"}, // a with macron: no best-fit to "a"
        {"\xe4\xb8\xad\xf0\x9f\x98\x80", "??"}, // one "?" per character, also beyond 16 bits
        {"\xc2\x81\xc2\x80", "\x81?"}, // undefined bytes of the page keep their C1 control
        {"a\xff"
         "b\xc3",
            "a?b?"}, // bytes that are not UTF-8
        {"\xe0\x80\xaf", "???"}, // overlong form
        {"", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TWebServiceEvents::ParaWindows1252(c.Utf8), c.Esperado) << c.Utf8;
}

TEST(MensagemLog, TextIsWrittenAsLinesEndedByCrLf)
{
    struct Caso
    {
        std::string Texto;
        std::string Esperado;
    };
    const Caso casos[] = {
        {"<a/>", "<a/>\r\n"},
        {"<a>\n<b/>\n</a>\n", "<a>\r\n<b/>\r\n</a>\r\n"},
        {"x\r\ny\r\n", "x\r\ny\r\n"},
        {"x\ry\n\nz", "x\r\ny\r\n\r\nz\r\n"},
        {"\n", "\r\n"},
        {"", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TWebServiceEvents::LinhasCrLf(c.Texto), c.Esperado);
}

// A local time of the test's choosing.
std::time_t Instante(int ano, int mes, int dia, int hora, int minuto, int segundo)
{
    std::tm t {};
    t.tm_year = ano - 1900;
    t.tm_mon = mes - 1;
    t.tm_mday = dia;
    t.tm_hour = hora;
    t.tm_min = minuto;
    t.tm_sec = segundo;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Replaces every `de` in `texto` by `para`.
std::string Trocar(std::string texto, const std::string& de, const std::string& para)
{
    for (auto p = texto.find(de); p != std::string::npos; p = texto.find(de, p + para.size()))
        texto.replace(p, de.size(), para);
    return texto;
}

TEST(MensagemLog, PasswordsAreHiddenAndEverythingElseIsKept)
{
    const std::string requisicao = teste::LerFixtureSoap("requisicao_estorno_1_produto.xml");
    EXPECT_EQ(TWebServiceEvents::OcultarSenhas(requisicao),
        Trocar(Trocar(requisicao, ">s3nh@F&amp;rm<", ">********<"), ">v&lt;e&gt;nd<", ">********<"));
    struct Caso
    {
        const char *Xml, *Registrado;
    };
    const Caso casos[] = {
        {"<a:senhaVendedor>x</a:senhaVendedor>", "<a:senhaVendedor>********</a:senhaVendedor>"},
        {"<senhaFarmacia t='a>b'><![CDATA[<s>]]></senhaFarmacia >", "<senhaFarmacia t='a>b'>********</senhaFarmacia >"},
        {"<senhaVendedor xsi:type=\"xsd:string\"/><senhaFarmacia></senhaFarmacia>",
            "<senhaVendedor xsi:type=\"xsd:string\"/><senhaFarmacia></senhaFarmacia>"}, // nothing to hide
        {"<senhaFarmaciaAntiga>x</senhaFarmaciaAntiga><usuarioFarmacia>senhaVendedor</usuarioFarmacia>",
            "<senhaFarmaciaAntiga>x</senhaFarmaciaAntiga><usuarioFarmacia>senhaVendedor</usuarioFarmacia>"},
        {"<senhaVendedor>a</senhaVendedorX>b</senhaVendedor>", "<senhaVendedor>********</senhaVendedor>"},
        {"<senhaVendedor>sem fim", "<senhaVendedor>sem fim"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TWebServiceEvents::OcultarSenhas(c.Xml), c.Registrado) << c.Xml;
}

std::time_t AgoraFixo = 0;

// The message log reads this fixed clock for the life of the object: 8 December 2026, 08:05:37 at first.
class TRelogioFixo
{
public:
    TRelogioFixo()
    {
        AgoraFixo = Instante(2026, 12, 8, 8, 5, 37);
        TWebServiceEvents::Relogio = [] { return AgoraFixo; };
    }
    ~TRelogioFixo() { TWebServiceEvents::Relogio = FSistema; }
    TRelogioFixo(const TRelogioFixo&) = delete;
    TRelogioFixo& operator=(const TRelogioFixo&) = delete;

private:
    std::time_t (*FSistema)() = TWebServiceEvents::Relogio;
};

// The stamp of the fixed clock's first time.
const std::string Carimbo = "08122026_080505";

TEST(MensagemLog, StampHasDayMonthYearHourAndTheMinutesTwice)
{
    const TRelogioFixo relogio;
    EXPECT_EQ(TWebServiceEvents::CarimboHorario(), Carimbo); // the seconds never show
    const struct
    {
        std::time_t Hora;
        const char* Esperado;
    } casos[] = {
        {Instante(2027, 2, 1, 23, 59, 2), "01022027_235959"},
        {Instante(2026, 10, 31, 0, 0, 59), "31102026_000000"},
    };
    for (const auto& caso : casos) {
        AgoraFixo = caso.Hora;
        EXPECT_EQ(TWebServiceEvents::CarimboHorario(), caso.Esperado);
    }
}

class MensagemLogEnvio : public ::testing::Test
{
protected:
    MensagemLogEnvio()
    {
        DefinirPastaExecutavel(Pasta.Caminho());
        Transporte.URL = Servidor.Url("/farmaciapopular/services/ServicoSolicitacaoWS");
        Transporte.AntesEnviar = TWebServiceEvents::SalvarEnvio;
        Transporte.AposReceber = TWebServiceEvents::SalvarResposta;
    }
    ~MensagemLogEnvio() override { DefinirPastaExecutavel(""); }

    std::set<std::string> Arquivos() const
    {
        std::set<std::string> nomes;
        for (const auto& e : std::filesystem::directory_iterator(Pasta.Caminho()))
            nomes.insert(e.path().filename().string());
        return nomes;
    }

    const TRelogioFixo Relogio;
    teste::TPastaTemporaria Pasta;
    TServidorHttpsTeste Servidor;
    TTransporteHttps Transporte;
};

TEST_F(MensagemLogEnvio, EachCallLeavesItsOwnPairAndNoneIsOverwrittenWithinAMinute)
{
    const std::string primeira = "<?xml version=\"1.0\"?>\n<e>primeira ação</e>";
    const std::string segunda = "<?xml version=\"1.0\"?>\n<e>segunda ação \xe2\x82\xac \xe4\xb8\xad</e>";
    const std::string resposta = "<r>\r\nresposta \xc3\xa9\n</r>";
    Servidor.ResponderProxima(TRespostaTeste::Xml("<r>primeira</r>"));
    Transporte.Enviar("executarEstorno", "\"\"", primeira);
    AgoraFixo += 20; // the same minute
    Servidor.ResponderProxima(TRespostaTeste::Xml(resposta));
    Transporte.Enviar("executarEstorno", "\"\"", segunda);
    const std::string env = "farma_pop_env_08122026_080505";
    const std::string resp = "farma_pop_resp_08122026_080505";
    EXPECT_EQ(Arquivos(), (std::set<std::string> {env + ".xml", resp + ".xml", env + "_2.xml", resp + "_2.xml"}));
    EXPECT_EQ(Pasta.Ler(env + ".xml"), "<?xml version=\"1.0\"?>\r\n<e>primeira a\xe7\xe3o</e>\r\n");
    EXPECT_EQ(Pasta.Ler(resp + ".xml"), "<r>primeira</r>\r\n");
    EXPECT_EQ(Pasta.Ler(env + "_2.xml"), "<?xml version=\"1.0\"?>\r\n<e>segunda a\xe7\xe3o \x80 ?</e>\r\n");
    EXPECT_EQ(Pasta.Ler(resp + "_2.xml"), "<r>\r\nresposta \xc3\xa9\r\n</r>\r\n"); // bytes unchanged, lines CR LF
    // What went on the wire is the request as it was, UTF-8 and LF.
    EXPECT_EQ(Servidor.UltimaRequisicao().Corpo, segunda);
}

TEST_F(MensagemLogEnvio, ACallWithoutReplyWritesNoReplyFileAndTheNextPairStaysTogether)
{
    Servidor.ResponderProxima(TRespostaTeste::Derrubar());
    EXPECT_THROW(Transporte.Enviar("executarEstorno", "\"\"", "<e/>"), ESOAPHTTPException);
    Servidor.ResponderProxima(TRespostaTeste::Xml("<html/>", 404, "Not Found"));
    EXPECT_THROW(Transporte.Enviar("executarEstorno", "\"\"", "<e/>"), ESOAPHTTPException);
    Servidor.ResponderProxima(TRespostaTeste::Xml("<r>terceira</r>"));
    Transporte.Enviar("executarEstorno", "\"\"", "<e>terceira</e>");
    const std::string env = "farma_pop_env_" + Carimbo;
    const std::string resp = "farma_pop_resp_" + Carimbo;
    EXPECT_EQ(Arquivos(), (std::set<std::string> {env + ".xml", env + "_2.xml", env + "_3.xml", resp + "_3.xml"}));
    EXPECT_EQ(Pasta.Ler(resp + "_3.xml"), "<r>terceira</r>\r\n");
}

// The notice the operator reads for a file of the log that could not be written.
std::string Aviso(const std::string& caminho, const std::string& motivo)
{
    return "Não foi possível gravar o log de mensagens \"" + caminho + "\": " + motivo + ".";
}

// Tests run as root, whom a folder's permissions do not stop; what stops the operator is made here with a folder
// whose parent is a regular file (the folder cannot exist) and, in a folder that exists, a name that links into a
// folder that does not: a name the log takes as free (a name in use is never overwritten, the next one is taken),
// whose file still cannot be written.
void LigarAoNada(const std::string& caminho)
{
    std::filesystem::create_symlink(caminho + ".pasta-inexistente/arquivo", caminho);
}

// A file of the log that cannot be written never hides the reply: the call goes on, and its notices say which
// file and why, in the operator's words.
TEST_F(MensagemLogEnvio, AFileThatCannotBeWrittenBecomesANoticeAndTheCallGoesOn)
{
    const std::string env = "farma_pop_env_" + Carimbo + ".xml";
    const std::string resp = "farma_pop_resp_" + Carimbo + ".xml";
    const std::string pasta = Pasta.Caminho();
    Pasta.Escrever("arquivo", "");
    const std::string semPasta = pasta + "arquivo/";
    LigarAoNada(pasta + env);
    LigarAoNada(pasta + resp);
    struct Caso
    {
        const char* Nome;
        std::string Pasta;
        std::vector<std::string> Avisos;
    };
    const Caso casos[] = {
        {"a folder that cannot exist", semPasta,
            {Aviso(semPasta + env, "a pasta não existe"), Aviso(semPasta + resp, "a pasta não existe")}},
        {"names that lead into a folder that does not exist", pasta,
            {Aviso(pasta + env, "a pasta não existe"), Aviso(pasta + resp, "a pasta não existe")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        DefinirPastaExecutavel(c.Pasta);
        Servidor.ResponderProxima(TRespostaTeste::Xml("<r>ok</r>"));
        EXPECT_EQ(Transporte.Enviar("executarEstorno", "\"\"", "<e/>"), "<r>ok</r>");
        EXPECT_EQ(Transporte.Avisos(), c.Avisos);
    }
    EXPECT_EQ(Servidor.QuantidadeRequisicoes(), 2u);
}

// The whole road: the ini switch, read when the proxy is made, decides whether a send leaves its two files.
class MensagemLogServico : public teste::TesteComBanco
{
protected:
    void SetUp() override
    {
        TesteComBanco::SetUp();
        Banco->Executar("INSERT INTO filial (filial_id, usuario_fp, senha_fp, modo_fp) VALUES (1, 'farmácia', "
                        "'s€nha', 'X'); INSERT INTO filial_config_fp_url (filial_id, producao) VALUES (1, '"
            + Servidor.Url("/farmaciapopular/services/ServicoSolicitacaoWS") + "')");
        Servidor.DefinirRespostaPadrao(
            TRespostaTeste::Xml("<?xml version=\"1.0\"?>\n<soapenv:Envelope "
                                "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                "<soapenv:Body>\n<r><x>01E</x></r></soapenv:Body>"
                                "</soapenv:Envelope>\n"));
    }

    std::set<std::string> Logs() const
    {
        std::set<std::string> nomes;
        for (const auto& e : std::filesystem::directory_iterator(Pasta->Caminho()))
            if (e.path().filename().string().starts_with("farma_pop_"))
                nomes.insert(e.path().filename().string());
        return nomes;
    }

    void Enviar(ServicoSolicitacaoWS& porta)
    {
        EstornoDTO estorno;
        estorno.nuAutorizacao = "123";
        const auto credenciais = MontarUsuarioFarmacia(1);
        porta.executarEstorno(estorno, *credenciais);
    }

    const TRelogioFixo Relogio;
    TServidorHttpsTeste Servidor;
};

TEST_F(MensagemLogServico, TheSwitchAtTheMomentTheProxyIsMadeDecides)
{
    const std::string base = "[FilialMatriz]\r\nusa_fislogica=1\r\nCodLogica=1\r\n";
    const std::string ligado = base + "[log]\r\nfarmpop=1\r\n";
    struct Caso
    {
        std::string Ini;
        std::string IniDepois; // written after the proxy is made and before the send
        bool Grava;
    };
    const Caso casos[] = {
        {base, ligado, false},
        {base + "[log]\r\nfarmpop=0\r\n", ligado, false},
        {ligado, base, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Ini);
        EscreverSistemaIni(c.Ini);
        const auto porta = ObterServicoSolicitacao();
        EscreverSistemaIni(c.IniDepois);
        Enviar(*porta);
        const std::set<std::string> logs = Logs();
        for (const auto& nome : logs)
            std::filesystem::remove(Pasta->Caminho() + nome);
        if (c.Grava)
            EXPECT_EQ(logs,
                (std::set<std::string> {"farma_pop_env_" + Carimbo + ".xml", "farma_pop_resp_" + Carimbo + ".xml"}));
        else
            EXPECT_TRUE(logs.empty());
    }
}

TEST_F(MensagemLogServico, TheRequestFileHoldsTheSentRequestInWindows1252WithoutPasswordsAndTheReplyFileTheReply)
{
    Banco->Executar("INSERT INTO usuario (usuario_id, nome, cpf, senha_fp, usuario_fp, status, apagado) VALUES "
                    "(7, 'Ana', '', 'v<e>nd', 'ana.4455', 'S', 'N')");
    EscreverSistemaIni("[FilialMatriz]\r\nusa_fislogica=1\r\nCodLogica=1\r\n[log]\r\nfarmpop=1\r\n");
    EstornoDTO estorno;
    estorno.nuAutorizacao = "123";
    ObterServicoSolicitacao()->executarEstorno(estorno, *MontarUsuarioFarmacia(7));
    const auto requisicao = Servidor.UltimaRequisicao();
    std::string env, resp;
    for (const auto& nome : Logs())
        (nome.starts_with("farma_pop_env_") ? env : resp) = nome;
    ASSERT_FALSE(env.empty());
    ASSERT_FALSE(resp.empty());
    // Both passwords travel in the clear; the logged request hides them and keeps the rest, logins included.
    ASSERT_NE(requisicao.Corpo.find(">s\u20acnha</senhaFarmacia>"), std::string::npos);
    ASSERT_NE(requisicao.Corpo.find(">v&lt;e&gt;nd</senhaVendedor>"), std::string::npos);
    const std::string semSenhas
        = Trocar(Trocar(requisicao.Corpo, ">s\u20acnha<", ">********<"), ">v&lt;e&gt;nd<", ">********<");
    const std::string conteudo = Pasta->Ler(env);
    EXPECT_EQ(conteudo, TWebServiceEvents::LinhasCrLf(TWebServiceEvents::ParaWindows1252(semSenhas)));
    EXPECT_NE(conteudo.find(">farm\xe1"
                            "cia<"),
        std::string::npos);
    EXPECT_NE(conteudo.find(">4455<"), std::string::npos);
    EXPECT_EQ(Pasta->Ler(resp),
        "<?xml version=\"1.0\"?>\r\n<soapenv:Envelope "
        "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>\r\n<r><x>01E</x></r>"
        "</soapenv:Body></soapenv:Envelope>\r\n");
}

TEST_F(MensagemLogServico, ThePortReportsTheFilesItCouldNotWriteBesideTheDecodedReply)
{
    EscreverSistemaIni("[FilialMatriz]\r\nusa_fislogica=1\r\nCodLogica=1\r\n[log]\r\nfarmpop=1\r\n");
    const std::string env = Pasta->Caminho() + "farma_pop_env_" + Carimbo + ".xml";
    const std::string resp = Pasta->Caminho() + "farma_pop_resp_" + Carimbo + ".xml";
    LigarAoNada(env);
    LigarAoNada(resp);
    const auto porta = ObterServicoSolicitacao();
    EstornoDTO estorno;
    const auto retorno = porta->executarEstorno(estorno, *MontarUsuarioFarmacia(1));
    ASSERT_TRUE(retorno);
    EXPECT_EQ(porta->Avisos(),
        (std::vector<std::string> {Aviso(env, "a pasta não existe"), Aviso(resp, "a pasta não existe")}));
    EXPECT_EQ(Servidor.QuantidadeRequisicoes(), 1u);
    std::filesystem::remove(env);
    std::filesystem::remove(resp);
}

TEST_F(MensagemLogServico, AFaultIsLoggedLikeAnyReplyAndEndsTheCallWithItsFaultString)
{
    EscreverSistemaIni("[FilialMatriz]\r\nusa_fislogica=1\r\nCodLogica=1\r\n[log]\r\nfarmpop=1\r\n");
    const std::string fault = "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                              "<soapenv:Body><soapenv:Fault><faultcode>soapenv:Server</faultcode>"
                              "<faultstring>Autorização não encontrada</faultstring></soapenv:Fault></soapenv:Body>"
                              "</soapenv:Envelope>";
    Servidor.ResponderProxima(TRespostaTeste::Xml(fault, 500, "Internal Server Error"));
    try {
        Enviar(*ObterServicoSolicitacao());
        FAIL() << "no error";
    } catch (const ESOAPFault& e) {
        EXPECT_STREQ(e.what(), "Autorização não encontrada");
    }
    std::string resp;
    for (const auto& nome : Logs())
        if (nome.starts_with("farma_pop_resp_"))
            resp = nome;
    ASSERT_FALSE(resp.empty());
    EXPECT_EQ(Pasta->Ler(resp), fault + "\r\n");
}

} // namespace
