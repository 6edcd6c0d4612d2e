#include "service/ServicoSolicitacaoWS1.h"
#include "service/TTransporteHttps.h"
#include "service/TWebServiceEvents.h"

#include "data/PastaExecutavel.h"
#include "support/BancoTeste.h"
#include "support/Fixtures.h"
#include "support/PastaTemporaria.h"
#include "support/ServidorHttpsTeste.h"

#include <atomic>
#include <ctime>
#include <filesystem>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <set>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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

// Atomic: the test server's threads move it while a call is under way.
std::atomic<std::time_t> AgoraFixo = 0;

// The message log reads this fixed clock for the life of the object: 8 December 2026, 08:05:37 at first.
class TRelogioFixo
{
public:
    TRelogioFixo()
    {
        AgoraFixo = Instante(2026, 12, 8, 8, 5, 37);
        TWebServiceEvents::Relogio = [] { return AgoraFixo.load(); };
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

// The stamp is the call's, taken once: a reply that comes back in the next minute keeps its request's name.
TEST_F(MensagemLogEnvio, AReplyInTheNextMinuteKeepsItsRequestsName)
{
    AgoraFixo = Instante(2026, 12, 8, 16, 4, 59);
    Servidor.DefinirResponder([](const teste::TRequisicaoRecebida&) {
        AgoraFixo += 1;
        return TRespostaTeste::Xml("<r>virada</r>");
    });
    Transporte.Enviar("executarEstorno", "\"\"", "<e>virada</e>");
    Servidor.DefinirResponder([](const teste::TRequisicaoRecebida&) { return TRespostaTeste::Xml("<r>seguinte</r>"); });
    Transporte.Enviar("executarEstorno", "\"\"", "<e>seguinte</e>");
    EXPECT_EQ(Arquivos(),
        (std::set<std::string> {"farma_pop_env_08122026_160404.xml", "farma_pop_resp_08122026_160404.xml",
            "farma_pop_env_08122026_160505.xml", "farma_pop_resp_08122026_160505.xml"}));
    EXPECT_EQ(Pasta.Ler("farma_pop_resp_08122026_160404.xml"), "<r>virada</r>\r\n");
    EXPECT_EQ(Pasta.Ler("farma_pop_resp_08122026_160505.xml"), "<r>seguinte</r>\r\n");
}

// Two calls under way at once (two copies of the program in one folder, here two threads): A's request, then
// B's, then A's reply, then B's. Each reply goes with its own call's request, not with the newest request left
// without one.
TEST_F(MensagemLogEnvio, TwoCallsAtOnceEachKeepTheirOwnPair)
{
    std::promise<void> chegouA, chegouB, terminouA;
    std::shared_future<void> aChegou = chegouA.get_future(), bChegou = chegouB.get_future(),
                             aTerminou = terminouA.get_future();
    const auto esperar = [](const std::shared_future<void>& f) { return f.wait_for(std::chrono::seconds(10)); };
    Servidor.DefinirResponder([&](const teste::TRequisicaoRecebida& r) {
        if (r.Corpo == "<e>A</e>") {
            chegouA.set_value();
            esperar(bChegou);
        } else {
            chegouB.set_value();
            esperar(aTerminou);
        }
        return TRespostaTeste::Xml("<r>" + r.Corpo.substr(3, 1) + "</r>");
    });
    TTransporteHttps outro;
    outro.URL = Transporte.URL;
    outro.AntesEnviar = TWebServiceEvents::SalvarEnvio;
    outro.AposReceber = TWebServiceEvents::SalvarResposta;
    std::thread a([&] { EXPECT_NO_THROW(Transporte.Enviar("executarEstorno", "\"\"", "<e>A</e>")); });
    EXPECT_EQ(esperar(aChegou), std::future_status::ready);
    std::thread b([&] { EXPECT_NO_THROW(outro.Enviar("executarEstorno", "\"\"", "<e>B</e>")); });
    a.join();
    terminouA.set_value();
    b.join();

    const std::string env = "farma_pop_env_" + Carimbo, resp = "farma_pop_resp_" + Carimbo;
    EXPECT_EQ(Arquivos(), (std::set<std::string> {env + ".xml", resp + ".xml", env + "_2.xml", resp + "_2.xml"}));
    EXPECT_EQ(Pasta.Ler(env + ".xml"), "<e>A</e>\r\n");
    EXPECT_EQ(Pasta.Ler(resp + ".xml"), "<r>A</r>\r\n");
    EXPECT_EQ(Pasta.Ler(env + "_2.xml"), "<e>B</e>\r\n");
    EXPECT_EQ(Pasta.Ler(resp + "_2.xml"), "<r>B</r>\r\n");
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
// whose parent is a regular file: the folder cannot exist.
std::string PastaImpossivel(const teste::TPastaTemporaria& pasta)
{
    if (!pasta.Existe("arquivo"))
        pasta.Escrever("arquivo", "");
    return pasta.Caminho() + "arquivo/";
}

// A file of the log that cannot be written never hides the reply: the call goes on, and its notices say which
// file and why, in the operator's words.
TEST_F(MensagemLogEnvio, AFileThatCannotBeWrittenBecomesANoticeAndTheCallGoesOn)
{
    const std::string semPasta = PastaImpossivel(Pasta);
    DefinirPastaExecutavel(semPasta);
    Servidor.ResponderProxima(TRespostaTeste::Xml("<r>ok</r>"));
    EXPECT_EQ(Transporte.Enviar("executarEstorno", "\"\"", "<e/>"), "<r>ok</r>");
    EXPECT_EQ(Transporte.Avisos(),
        (std::vector<std::string> {Aviso(semPasta + "farma_pop_env_" + Carimbo + ".xml", "a pasta não existe"),
            Aviso(semPasta + "farma_pop_resp_" + Carimbo + ".xml", "a pasta não existe")}));
    EXPECT_EQ(Servidor.QuantidadeRequisicoes(), 1u);
}

// A reply whose request could not be written still gets a name no other call holds: not the number of another
// call's request left without a reply (here one from before), and the next call's pair steps over it.
TEST_F(MensagemLogEnvio, AReplyWhoseRequestHasNoFileTakesANameOfItsOwn)
{
    const std::string env = "farma_pop_env_" + Carimbo, resp = "farma_pop_resp_" + Carimbo;
    Pasta.Escrever(env + ".xml", "<e>sem resposta</e>\r\n");
    const std::string semPasta = PastaImpossivel(Pasta);
    // The folder is out of reach while the request is written, and back for the reply.
    Transporte.AntesEnviar = [&](const std::string& operacao, std::string& requisicao) {
        DefinirPastaExecutavel(semPasta);
        try {
            TWebServiceEvents::SalvarEnvio(operacao, requisicao);
        } catch (...) {
            DefinirPastaExecutavel(Pasta.Caminho());
            throw;
        }
        DefinirPastaExecutavel(Pasta.Caminho());
    };
    Servidor.ResponderProxima(TRespostaTeste::Xml("<r>sem envio</r>"));
    Transporte.Enviar("executarEstorno", "\"\"", "<e>sem envio</e>");
    EXPECT_EQ(Transporte.Avisos(), (std::vector<std::string> {Aviso(semPasta + env + ".xml", "a pasta não existe")}));

    Transporte.AntesEnviar = TWebServiceEvents::SalvarEnvio;
    Servidor.ResponderProxima(TRespostaTeste::Xml("<r>completa</r>"));
    Transporte.Enviar("executarEstorno", "\"\"", "<e>completa</e>");
    EXPECT_EQ(Arquivos(),
        (std::set<std::string> {"arquivo", env + ".xml", resp + "_2.xml", env + "_3.xml", resp + "_3.xml"}));
    EXPECT_EQ(Pasta.Ler(env + ".xml"), "<e>sem resposta</e>\r\n");
    EXPECT_EQ(Pasta.Ler(resp + "_2.xml"), "<r>sem envio</r>\r\n");
    EXPECT_EQ(Pasta.Ler(env + "_3.xml"), "<e>completa</e>\r\n");
    EXPECT_EQ(Pasta.Ler(resp + "_3.xml"), "<r>completa</r>\r\n");
}

// A name held by anything, a link included, is in use: the log never writes through it, even where it leads
// to a file that does not exist yet.
TEST_F(MensagemLogEnvio, ANameHeldByALinkIsNeverWrittenThrough)
{
    const std::string env = "farma_pop_env_" + Carimbo, resp = "farma_pop_resp_" + Carimbo;
    std::filesystem::create_symlink(Pasta.Caminho() + "alvo-env", Pasta.Caminho() + env + ".xml");
    std::filesystem::create_symlink(Pasta.Caminho() + "alvo-resp", Pasta.Caminho() + resp + ".xml");
    Servidor.ResponderProxima(TRespostaTeste::Xml("<r/>"));
    Transporte.Enviar("executarEstorno", "\"\"", "<e/>");
    EXPECT_TRUE(Transporte.Avisos().empty());
    EXPECT_EQ(Arquivos(), (std::set<std::string> {env + ".xml", resp + ".xml", env + "_2.xml", resp + "_2.xml"}));
    EXPECT_EQ(Pasta.Ler(env + "_2.xml"), "<e/>\r\n");
    EXPECT_EQ(Pasta.Ler(resp + "_2.xml"), "<r/>\r\n");
}

// Writers released together, in processes of their own, as copies of the program sharing the folder: every
// request and every reply gets a file of its own, none overwritten, and each reply sits beside its request.
TEST(MensagemLogConcorrencia, WritersReleasedTogetherNeverShareAFileAndKeepTheirPairs)
{
    constexpr int Escritores = 8, Rodadas = 50;
    teste::TPastaTemporaria pasta;
    DefinirPastaExecutavel(pasta.Caminho());
    const TRelogioFixo relogio;
    // A barrier in memory the processes share, that lets them all go at once for every round.
    void* memoria = mmap(nullptr, sizeof(pthread_barrier_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memoria, MAP_FAILED);
    auto* barreira = static_cast<pthread_barrier_t*>(memoria);
    pthread_barrierattr_t atributos;
    pthread_barrierattr_init(&atributos);
    pthread_barrierattr_setpshared(&atributos, PTHREAD_PROCESS_SHARED);
    ASSERT_EQ(pthread_barrier_init(barreira, &atributos, Escritores), 0);
    std::vector<pid_t> processos;
    for (int e = 0; e < Escritores; ++e) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int saida = 0;
            try {
                for (int r = 0; r < Rodadas; ++r) {
                    const std::string marca = std::to_string(e) + "." + std::to_string(r);
                    TWebServiceEvents::TChamada chamada;
                    pthread_barrier_wait(barreira);
                    TWebServiceEvents::GravarEnvio(chamada, "<e>" + marca + "</e>");
                    TWebServiceEvents::GravarResposta(chamada, "<r>" + marca + "</r>");
                }
            } catch (...) {
                saida = 1;
            }
            _exit(saida);
        }
        processos.push_back(pid);
    }
    for (const pid_t pid : processos) {
        int situacao = 0;
        ASSERT_EQ(waitpid(pid, &situacao, 0), pid);
        EXPECT_TRUE(WIFEXITED(situacao) && WEXITSTATUS(situacao) == 0);
    }
    pthread_barrier_destroy(barreira);
    munmap(memoria, sizeof(pthread_barrier_t));
    DefinirPastaExecutavel("");

    std::set<std::string> marcas;
    std::size_t arquivos = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(pasta.Caminho()))
        ++arquivos;
    EXPECT_EQ(arquivos, 2u * Escritores * Rodadas);
    for (int n = 1; n <= Escritores * Rodadas; ++n) {
        const std::string sufixo = Carimbo + (n > 1 ? "_" + std::to_string(n) : "") + ".xml";
        ASSERT_TRUE(pasta.Existe("farma_pop_env_" + sufixo)) << sufixo;
        ASSERT_TRUE(pasta.Existe("farma_pop_resp_" + sufixo)) << sufixo;
        const std::string envio = pasta.Ler("farma_pop_env_" + sufixo);
        const std::string marca = envio.substr(3, envio.find('<', 3) - 3);
        EXPECT_EQ(envio, "<e>" + marca + "</e>\r\n");
        EXPECT_EQ(pasta.Ler("farma_pop_resp_" + sufixo), "<r>" + marca + "</r>\r\n") << sufixo;
        marcas.insert(marca);
    }
    EXPECT_EQ(marcas.size(), std::size_t(Escritores * Rodadas));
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
    const std::string env = "farma_pop_env_" + Carimbo + ".xml";
    const std::string resp = "farma_pop_resp_" + Carimbo + ".xml";
    const auto porta = ObterServicoSolicitacao();
    const auto credenciais = MontarUsuarioFarmacia(1);
    // The settings were read; the folder goes out of reach for the send.
    const std::string semPasta = PastaImpossivel(*Pasta);
    DefinirPastaExecutavel(semPasta);
    EstornoDTO estorno;
    const auto retorno = porta->executarEstorno(estorno, *credenciais);
    DefinirPastaExecutavel(Pasta->Caminho());
    ASSERT_TRUE(retorno);
    EXPECT_EQ(porta->Avisos(),
        (std::vector<std::string> {
            Aviso(semPasta + env, "a pasta não existe"), Aviso(semPasta + resp, "a pasta não existe")}));
    EXPECT_EQ(Servidor.QuantidadeRequisicoes(), 1u);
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
