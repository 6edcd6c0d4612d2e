#include "service/TTransporteHttps.h"
#include "service/TWebServiceEvents.h"

#include "data/PastaExecutavel.h"
#include "support/PastaTemporaria.h"
#include "support/ServidorHttpsTeste.h"

#include <cerrno>
#include <cstring>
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

std::string Carimbo(std::time_t t)
{
    std::tm local {};
    localtime_r(&t, &local);
    char texto[32];
    std::strftime(texto, sizeof texto, "%d%m%Y_%H%M", &local);
    return texto + std::string(texto + 11, 2);
}

TEST(MensagemLog, StampHasDayMonthYearHourAndTheMinutesTwice)
{
    const std::time_t antes = std::time(nullptr);
    const std::string carimbo = TWebServiceEvents::CarimboHorario();
    const std::time_t depois = std::time(nullptr);
    EXPECT_THAT(carimbo, ::testing::MatchesRegex("[0-9]{8}_[0-9]{6}"));
    EXPECT_THAT(carimbo, ::testing::AnyOf(Carimbo(antes), Carimbo(depois)));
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

    // Runs `envios` within one minute (tried again when the minute turns meanwhile); gives the stamp.
    template <typename F> std::string NoMesmoMinuto(F envios)
    {
        for (int tentativa = 0; tentativa < 3; ++tentativa) {
            for (const auto& nome : Arquivos())
                std::filesystem::remove(Pasta.Caminho() + nome);
            const std::string antes = Carimbo(std::time(nullptr));
            envios();
            if (Carimbo(std::time(nullptr)) == antes)
                return antes;
        }
        ADD_FAILURE() << "the minute kept turning";
        return {};
    }

    teste::TPastaTemporaria Pasta;
    TServidorHttpsTeste Servidor;
    TTransporteHttps Transporte;
};

TEST_F(MensagemLogEnvio, EachCallLeavesItsRequestAndReplyAndTheLastOfAMinuteWins)
{
    const std::string primeira = "<?xml version=\"1.0\"?>\n<e>primeira ação</e>";
    const std::string segunda = "<?xml version=\"1.0\"?>\n<e>segunda ação \xe2\x82\xac \xe4\xb8\xad</e>";
    const std::string resposta = "<r>\r\nresposta \xc3\xa9\n</r>";
    const std::string carimbo = NoMesmoMinuto([&] {
        Servidor.ResponderProxima(TRespostaTeste::Xml("<r>primeira</r>"));
        Transporte.Enviar("executarEstorno", "\"\"", primeira);
        Servidor.ResponderProxima(TRespostaTeste::Xml(resposta));
        Transporte.Enviar("executarEstorno", "\"\"", segunda);
    });
    const std::string env = "farma_pop_env_" + carimbo + ".xml";
    const std::string resp = "farma_pop_resp_" + carimbo + ".xml";
    EXPECT_EQ(Arquivos(), (std::set<std::string> {env, resp}));
    EXPECT_EQ(Pasta.Ler(env), "<?xml version=\"1.0\"?>\r\n<e>segunda a\xe7\xe3o \x80 ?</e>\r\n");
    EXPECT_EQ(Pasta.Ler(resp), "<r>\r\nresposta \xc3\xa9\r\n</r>\r\n"); // bytes unchanged, lines CR LF
    // What went on the wire is the request as it was, UTF-8 and LF.
    EXPECT_EQ(Servidor.UltimaRequisicao().Corpo, segunda);
}

TEST_F(MensagemLogEnvio, ACallWithoutReplyWritesNoReplyFile)
{
    const std::string carimbo = NoMesmoMinuto([&] {
        Servidor.ResponderProxima(TRespostaTeste::Derrubar());
        EXPECT_THROW(Transporte.Enviar("executarEstorno", "\"\"", "<e/>"), ESOAPHTTPException);
        Servidor.ResponderProxima(TRespostaTeste::Xml("<html/>", 404, "Not Found"));
        EXPECT_THROW(Transporte.Enviar("executarEstorno", "\"\"", "<e/>"), ESOAPHTTPException);
    });
    EXPECT_EQ(Arquivos(), (std::set<std::string> {"farma_pop_env_" + carimbo + ".xml"}));
}

TEST_F(MensagemLogEnvio, AnUnwritableFolderAbandonsTheCallWithTheFileError)
{
    const std::string pasta = Pasta.Caminho() + "nao-existe/";
    DefinirPastaExecutavel(pasta);
    try {
        Transporte.Enviar("executarEstorno", "\"\"", "<e/>");
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_THAT(e.what(), ::testing::StartsWith("Não foi possível criar o arquivo \"" + pasta + "farma_pop_env_"));
        EXPECT_THAT(e.what(), ::testing::HasSubstr(std::strerror(ENOENT)));
    }
    EXPECT_EQ(Servidor.QuantidadeRequisicoes(), 0u);

    // The reply's file failing discards the reply.
    Transporte.AntesEnviar = nullptr;
    EXPECT_THROW(Transporte.Enviar("executarEstorno", "\"\"", "<e/>"), EFileError);
    EXPECT_EQ(Servidor.QuantidadeRequisicoes(), 1u);
}

} // namespace
