// The journal of the sends as the document keeps it: every call recorded before it goes out and completed with
// its outcome, the question before an authorisation that may have been cancelled is sent again, and a journal
// that fails or a program that dies during a call.
#include "diario/MomentoDiario.h"
#include "diario/TDiarioCancelamentos.h"
#include "service/ServicoSolicitacaoWS.h"
#include "support/CancelamentoFalso.h"
#include "support/EnvioDiarioTeste.h"
#include "support/PastaTemporaria.h"
#include "util/Excecoes.h"

#include <chrono>
#include <csignal>
#include <ctime>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using teste::Cancelamento;
using teste::Retorno;

// Adds to the Cancelamento fixture a journal file in a temporary folder and a second document,
// Documento2, that writes its sends to that journal.
class CancelamentoComDiario : public Cancelamento
{
protected:
    // The base SetUp runs first, so the fixture's look-ups and service exist before Documento2
    // loads branch 1, whose CNPJ the journal rows carry.
    void SetUp() override
    {
        Cancelamento::SetUp();
        Documento2.CarregarFilial(1);
    }
    // Every journal in these tests opens this one file: the fixture's own, the readers, the one
    // standing for another program and the forked child's.
    std::string Caminho() const { return Pasta.Caminho() + "diario_cancelamentos.db"; }
    // The operator, the authorisation of a sale recorded locally and its products, on a document.
    void Preparar(TCancelamento& documento, const std::string& autorizacao)
    {
        // Each field goes through its own Edit, SetTexto and Post round, as one typed value on the
        // screen would; Post runs only if the table is still in edit after the text is set.
        for (auto [campo, texto] : {std::pair {"USUARIO_ID", std::string("10")}, {"AUTORIZACAO", autorizacao}}) {
            TTabelaMemoria& a = documento.cdsAutorizacao();
            a.Edit();
            a.FieldByName(campo).SetTexto(texto);
            if (a.EmEdicao())
                a.Post();
        }
        // Products are added only to an empty list, so calling Preparar again in a loop does not
        // add Metformina a second time.
        if (documento.cdsProdutos().IsEmpty())
            documento.AdicionarProduto(Metformina, 2);
    }

    // Declaration order is initialisation order: Pasta must exist before Diario uses Caminho(),
    // and Diario before Documento2 takes its address.
    teste::TPastaTemporaria Pasta;
    TDiarioCancelamentos Diario {Caminho()};
    TCancelamento Documento2 {Consultas, Servico, Vista, &Diario};
};

TEST_F(CancelamentoComDiario, EachCallIsRecordedBeforeItGoesOutAndCompletedWithItsOutcome)
{
    // One send per case: what the service does, what the transport says afterwards about the
    // request, and the situation and message the row must end with.
    struct Caso
    {
        const char* Nome;
        std::function<std::unique_ptr<ConfirmacaoEstornoDTO>()> Responder;
        bool RequisicaoEnviada; // as the transport reports it after the call
        TSituacaoDiario Situacao;
        std::string Mensagem;
    };
    // Builds a responder that throws its own copy of the given exception each time it is called,
    // keeping the exception's exact type.
    const auto falha
        = [](auto excecao) { return [excecao]() -> std::unique_ptr<ConfirmacaoEstornoDTO> { throw excecao; }; };
    const Caso casos[] = {
        {"accepted",
            [] {
                return Retorno("00E", "", {{Metformina, 120, ""}});
            },
            true, TSituacaoDiario::Aceito, ""},
        {"partly",
            [] {
                return Retorno("01E", "", {{Metformina, 60, ""}});
            },
            true, TSituacaoDiario::Parcial, ""},
        {"refused", [] { return Retorno("04E", "Não encontrada.", {}); }, true, TSituacaoDiario::Recusado,
            "Não encontrada."},
        {"failure before the request went out", falha(Exception("Sem conexão.")), false, TSituacaoDiario::Falha,
            "Sem conexão."},
        // Only the service knows whether it cancelled: the reply was lost, or came back unreadable.
        {"connection dropped after the request went out", falha(Exception("Conexão interrompida.")), true,
            TSituacaoDiario::Desconhecido, "Conexão interrompida."},
        {"unreadable reply", falha(ERespostaSoapInvalida("Resposta ilegível.")), true, TSituacaoDiario::Desconhecido,
            "Resposta ilegível."},
        // The service answered that it did not carry it out.
        {"fault", falha(ESOAPFault("Erro interno.", "Server", "", "")), true, TSituacaoDiario::Falha, "Erro interno."},
    };
    // A second journal object on the same file, so each check reads what reached the file rather
    // than what Documento2's journal holds.
    TDiarioCancelamentos leitor(Caminho());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        // Each case gets its own authorisation from its index plus 1000; the fourth case, for
        // instance, sends "1003".
        Preparar(Documento2, std::to_string(&c - casos + 1000));
        Servico.Responder = c.Responder;
        Servico.RequisicaoEnviada = c.RequisicaoEnviada;
        std::vector<TEnvioDiario> duranteAChamada;
        // The wrapper runs around the service call: the journal is read just before chamada(), so
        // the row must already be written with situation Enviado.
        const auto desfecho = Documento2.Enviar([&](const std::function<void()>& chamada) {
            duranteAChamada = leitor.Consultar({}, true);
            chamada();
        });
        ASSERT_TRUE(desfecho);
        EXPECT_TRUE(desfecho->Avisos.empty());
        ASSERT_FALSE(duranteAChamada.empty());
        const TEnvioDiario& antes = duranteAChamada.front();
        EXPECT_EQ(antes.Situacao, TSituacaoDiario::Enviado);
        EXPECT_EQ(antes.Autorizacao, std::to_string(&c - casos + 1000));
        EXPECT_EQ(antes.UsuarioNome, "Ana Souza");
        EXPECT_EQ(antes.UsuarioCpf, "52998224725");
        EXPECT_EQ(antes.FilialCnpj, "11222333000181");
        EXPECT_EQ(antes.Url, "https://127.0.0.1:9443/farmaciahomologa");
        // Preparar added 2 packs of Metformina at 60 units each, so the row records 2 × 60 = 120
        // to cancel.
        EXPECT_EQ(antes.Produtos, (std::vector<TProdutoDiario> {{Metformina, 120, std::nullopt, ""}}));
        // The same row, read after the call, now holds the outcome in place of Enviado.
        const TEnvioDiario depois = leitor.Consultar({}, false).front();
        EXPECT_EQ(depois.Situacao, c.Situacao);
        EXPECT_EQ(depois.Mensagem, c.Mensagem);
    }
}

TEST_F(CancelamentoComDiario, AnUnexpectedErrorOfTheCallStillCompletesTheRowAndGoesOnToBeShown)
{
    Preparar(Documento2, "1234567");
    for (const bool enviada : {false, true}) {
        Servico.RequisicaoEnviada = enviada;
        // length_error is none of the exceptions the cases above map; it leaves Enviar, yet the
        // row is still completed: Desconhecido if the transport reports the request sent, Falha if
        // not, with what() as the message.
        Servico.Responder = []() -> std::unique_ptr<ConfirmacaoEstornoDTO> { throw std::length_error("vector"); };
        EXPECT_THROW(Documento2.Enviar(Direto), std::length_error);
        const auto linha = Diario.Listar({}).at(0);
        EXPECT_EQ(linha.Situacao, enviada ? TSituacaoDiario::Desconhecido : TSituacaoDiario::Falha);
        EXPECT_EQ(linha.Mensagem, "vector");
    }
}

TEST_F(CancelamentoComDiario, AnAuthorisationThatMayHaveBeenCancelledAsksBeforeItIsSentAgain)
{
    Preparar(Documento2, "1234567");
    Servico.Responder = [] { return Retorno("04E", "Recusada.", {}); };
    // No row exists yet for 1234567, so nothing is asked and confirming passes.
    ASSERT_TRUE(Documento2.ConfirmarPendencias([] { return true; }));
    Documento2.Enviar(Direto);
    // After a refusal, or a failure that cannot have reached the service, nothing is asked.
    Servico.Responder = []() -> std::unique_ptr<ConfirmacaoEstornoDTO> { throw Exception("Sem conexão."); };
    Documento2.Enviar(Direto);
    ASSERT_TRUE(Documento2.ConfirmarPendencias([] { return true; }));
    // Neither the 04E refusal nor the failure before sending made ConfirmarPendencias ask
    // anything.
    EXPECT_TRUE(Vista.Perguntas.empty());

    // Each situation asks in its own words; No keeps the send back.
    struct Caso
    {
        const char* Nome;
        std::function<void()> Registrar;
        std::string Pergunta;
    };
    // Pattern for the send time as the question shows it, day/month/year then
    // hours:minutes:seconds.
    const std::string data = "[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9:]{8}";
    // Stands for another program on this station: it records a send and never completes it, so the
    // row stays Enviado.
    TDiarioCancelamentos outroPrograma(Caminho());
    const Caso casos[] = {
        {"accepted",
            [&] {
                Servico.Responder = [] { return Retorno("00E", "", {{Metformina, 120, ""}}); };
                Documento2.Enviar(Direto);
            },
            "Esta autorização já tem cancelamento registrado no diário, enviado em " + data
                + " por Ana Souza: Aceito\\. Enviar novamente\\?"},
        {"dropped after the request went out",
            [&] {
                Servico.Responder
                    = []() -> std::unique_ptr<ConfirmacaoEstornoDTO> { throw Exception("Conexão interrompida."); };
                Servico.RequisicaoEnviada = true;
                Documento2.Enviar(Direto);
            },
            "Esta autorização já tem cancelamento registrado no diário, enviado em " + data
                + " por Ana Souza: Resultado desconhecido\\. Enviar novamente\\?"},
        {"under way in another program",
            [&] { outroPrograma.RegistrarEnvio(EnvioDiarioTeste("1234567", MomentoLocal(std::time(nullptr)), {})); },
            "Esta autorização está sendo enviada agora em outro programa desta estação \\(envio de " + data
                + " por Ana Souza\\), ainda sem resposta do serviço\\. Enviar novamente\\?"},
    };
    // Every case records a new row for the same authorisation 1234567; each case expects the
    // question for the situation it has just recorded.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        c.Registrar();
        Vista.Perguntas.clear();
        Vista.Resposta = false;
        // When the operator answers No, confirming fails after exactly one question; when he
        // answers Yes, the same call passes.
        EXPECT_FALSE(Documento2.ConfirmarPendencias([] { return true; }));
        ASSERT_EQ(Vista.Perguntas.size(), 1u);
        EXPECT_THAT(Vista.Perguntas[0], ::testing::MatchesRegex("Confirmação\\.\\.\\. " + c.Pergunta));
        Vista.Resposta = true;
        EXPECT_TRUE(Documento2.ConfirmarPendencias([] { return true; }));
    }
}

TEST_F(CancelamentoComDiario, AJournalThatCannotBeWrittenNeverStopsTheSendAndTheOutcomeSaysWhy)
{
    // A plain file named "arquivo" stands where the journal's folder should be, so the journal
    // file cannot be opened.
    Pasta.Escrever("arquivo", "");
    TDiarioCancelamentos inacessivel(Pasta.Caminho() + "arquivo/diario.db");
    TCancelamento documento(Consultas, Servico, Vista, &inacessivel);
    documento.CarregarFilial(1);
    Preparar(documento, "1234567");
    EXPECT_TRUE(documento.ConfirmarPendencias([] { return true; }));
    Servico.Responder = [] { return Retorno("00E", "", {{Metformina, 120, ""}}); };
    const auto desfecho = documento.Enviar(Direto);
    // The failing journal did not stop the request: it reached the service exactly once.
    EXPECT_EQ(Servico.Enviados.size(), 1u);
    ASSERT_TRUE(desfecho);
    EXPECT_EQ(desfecho->Titulo, "Cancelamento processado com sucesso");
    // The only notice says the send was not journalled and why; the outcome's title stays the
    // success one.
    ASSERT_EQ(desfecho->Avisos.size(), 1u);
    EXPECT_THAT(desfecho->Avisos[0],
        ::testing::StartsWith("Este envio não foi registrado no diário de "
                              "cancelamentos: o arquivo não pôde ser aberto"));
}

TEST_F(CancelamentoComDiario, AProgramKilledDuringTheCallLeavesARowTheNextStartMarksUnknownAndTellsOnce)
{
    // The child process plays the program that dies; it opens its own journal object on the shared
    // file.
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        // The program: its own journal, a call that never returns.
        TDiarioCancelamentos diario(Caminho());
        TCancelamento documento(Consultas, Servico, Vista, &diario);
        documento.CarregarFilial(1);
        Preparar(documento, "7654321");
        // The call blocks forever in pause(), holding the child inside the call with the row left
        // Enviado.
        Servico.Responder = []() -> std::unique_ptr<ConfirmacaoEstornoDTO> {
            for (;;)
                pause();
        };
        documento.Enviar(Direto);
        // _exit skips destructors and atexit handlers, so the child never runs the test
        // framework's shutdown.
        _exit(0);
    }
    TDiarioCancelamentos leitor(Caminho());
    bool enviado = false;
    // Polls up to 500 times, 10 ms apart (about 5 s), until the child's row shows Enviado; an
    // EDiarioError while reading is caught and the poll tried again.
    for (int i = 0; i < 500 && !enviado; ++i) {
        try {
            const auto envios = leitor.Consultar({}, false);
            enviado = !envios.empty() && envios[0].Situacao == TSituacaoDiario::Enviado;
        } catch (const EDiarioError&) {
        }
        if (!enviado)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // SIGKILL cannot be handled, so nothing in the child gets to complete the row.
    kill(filho, SIGKILL);
    int estado = 0;
    waitpid(filho, &estado, 0);
    ASSERT_TRUE(enviado);
    // Confirms the child ended by the signal and did not return from Enviar.
    ASSERT_TRUE(WIFSIGNALED(estado));

    // The first check finds the row the dead child left at Enviado, marks it Desconhecido and
    // warns about it.
    Documento2.VerificarEnviosInterrompidos();
    ASSERT_EQ(Vista.Avisos.size(), 1u);
    EXPECT_THAT(Vista.Avisos[0], ::testing::HasSubstr("Autorização 7654321, enviada em "));
    EXPECT_THAT(Vista.Avisos[0], ::testing::HasSubstr("O resultado é desconhecido"));
    EXPECT_EQ(leitor.Consultar({}, false).at(0).Situacao, TSituacaoDiario::Desconhecido);
    // A second check finds no row still at Enviado, so no new notice is added.
    Documento2.VerificarEnviosInterrompidos();
    EXPECT_EQ(Vista.Avisos.size(), 1u);
}

} // namespace
