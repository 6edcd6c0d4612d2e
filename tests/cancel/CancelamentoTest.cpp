// The cancellation's rules on the document alone: no window, no database (the look-ups and the service are
// given to it), every rule through the same set-text, post and send paths the screen uses.
#include "support/CancelamentoFalso.h"
#include "util/Excecoes.h"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using teste::Cancelamento;
using teste::Retorno;
using ::testing::ElementsAre;

TEST_F(Cancelamento, TheOperatorIsTakenRefusedOrClearedAndHisRegistrationProblemsAreListed)
{
    const std::string ajuda = "\r\n\r\nCaso necessite acesse o Sistema Quor KYM -> Cadastros -> Usuários -> Usuários e "
                              "faça as correções.";
    struct Caso
    {
        std::string Digitado;
        bool Aceito;
        std::string Id, Nome, Inconsistencia, Aviso;
    };
    const Caso casos[] = {
        {"10", true, "10", "Ana Souza", "", ""},
        {" 12 ", true, "12", "Caio Sem Cadastro",
            "Campo \"CPF\" não informado no Sistema Quor KYM.\r\nCampo \"Senha Farm. Pop.\" não informado no Sistema "
            "Quor KYM."
                + ajuda,
            ""},
        // Eleven equal digits are no CPF.
        {"13", true, "13", "Dora CPF Ruim", "Campo \"CPF\" inválido no Sistema Quor KYM." + ajuda, ""},
        // Refused: the former operator stays.
        {"99", false, "13", "Dora CPF Ruim", "Campo \"CPF\" inválido no Sistema Quor KYM." + ajuda,
            "Informação... Usuário inválido."},
        {"11", false, "13", "Dora CPF Ruim", "Campo \"CPF\" inválido no Sistema Quor KYM." + ajuda,
            "Informação... Usuário inativo."},
        {"x", false, "13", "Dora CPF Ruim", "Campo \"CPF\" inválido no Sistema Quor KYM." + ajuda,
            "Informação... Usuário inválido."},
        {"", true, "", "", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Digitado);
        Vista.Avisos.clear();
        const int alteracoes = Vista.Alteracoes;
        EXPECT_EQ(Digitar("USUARIO_ID", c.Digitado), c.Aceito);
        EXPECT_EQ(Campo("USUARIO_ID"), c.Id);
        EXPECT_EQ(Campo("USUARIO_NOME"), c.Nome);
        EXPECT_EQ(Documento.Inconsistencia(), c.Inconsistencia);
        EXPECT_EQ(Vista.Avisos, c.Aviso.empty() ? std::vector<std::string>() : std::vector {c.Aviso});
        EXPECT_GT(Vista.Alteracoes, alteracoes); // the view reads the state again, also after a refusal
    }
}

TEST_F(Cancelamento, TheAuthorisationKeepsItsDigitsAndASaleRecordedLocallyReplacesTheList)
{
    Documento.AdicionarProduto(Losartana, 1);
    EXPECT_TRUE(Digitar("AUTORIZACAO", "1.234-567 "));
    EXPECT_EQ(Campo("AUTORIZACAO"), "1234567");
    EXPECT_EQ(Campo("AUTORIZACAO_BANCO_DADOS"), "1.234.567");
    EXPECT_TRUE(Documento.VendaLocal());
    // The operator's product is gone; a product without a description is named as not found; the grid is on the
    // first row; the status text was up only while the products were read.
    EXPECT_THAT(Linhas(),
        ElementsAre("7891000100110|Metformina 850mg|2|60|120", "7891000100127|PRODUTO NÃO LOCALIZADO|1|28|28"));
    EXPECT_EQ(Documento.cdsProdutos().RecNo(), 1);
    EXPECT_THAT(Vista.Esperas, ElementsAre("   Recuperando produtos. Aguarde..."));
    EXPECT_FALSE(Vista.Esperando);

    // The same number again keeps what the operator changed, without asking the database.
    EditarCelula(0, "QUANTIDADE", "1");
    const int consultas = Consultas.ConsultasAutorizacao;
    EXPECT_TRUE(Digitar("AUTORIZACAO", "1234567"));
    EXPECT_EQ(Consultas.ConsultasAutorizacao, consultas);
    EXPECT_EQ(Linhas()[0], "7891000100110|Metformina 850mg|1|60|60");

    // A sale recorded without products, and one not recorded, leave the list alone.
    for (const char* outra : {"7654321", "555"}) {
        SCOPED_TRACE(outra);
        EXPECT_TRUE(Digitar("AUTORIZACAO", outra));
        EXPECT_EQ(Campo("AUTORIZACAO"), outra);
        EXPECT_EQ(Documento.VendaLocal(), std::string(outra) == "7654321");
        EXPECT_EQ(Linhas().size(), 2u);
    }
    // "Recuperar Produtos" after the first sale again brings its quantities back.
    EXPECT_TRUE(Digitar("AUTORIZACAO", "1234567"));
    EditarCelula(0, "QUANTIDADE", "5");
    Documento.RecuperarProdutos();
    EXPECT_EQ(Linhas()[0], "7891000100110|Metformina 850mg|2|60|120");
}

TEST_F(Cancelamento, QuantitiesFollowTheirRulesAndWhatIsCancelledIsPacksTimesUnits)
{
    Documento.AdicionarProdutoDigitado(" 7891000100103 ", "2");
    Documento.AdicionarProdutoDigitado(Losartana, "3"); // the same code again adds up
    Documento.AdicionarProdutoDigitado(Metformina, ""); // no quantity: 1
    Documento.AdicionarProdutoDigitado(Desconhecido, "x"); // not found: listed, nothing to cancel
    EXPECT_THAT(Linhas(),
        ElementsAre("7891000100103|Losartana 50mg|5|30|150", "7891000100110|Metformina 850mg|1|60|60",
            "7891000100134|PRODUTO NÃO LOCALIZADO|1|0|0"));

    struct Caso
    {
        int Linha;
        const char* Campo;
        std::string Digitado;
        std::string Linhas;
    };
    const Caso casos[] = {
        {2, "QUANTIDADE_APRESENTACAO", "10", "7891000100134|PRODUTO NÃO LOCALIZADO|1|10|10"},
        {2, "QUANTIDADE", "0", "7891000100134|PRODUTO NÃO LOCALIZADO|1|10|10"}, // never below one pack
        {2, "QUANTIDADE", "-4", "7891000100134|PRODUTO NÃO LOCALIZADO|1|10|10"},
        {2, "QUANTIDADE_APRESENTACAO", "-5", "7891000100134|PRODUTO NÃO LOCALIZADO|1|0|0"},
        {2, "QUANTIDADE_APRESENTACAO", "abc", "7891000100134|PRODUTO NÃO LOCALIZADO|1|0|0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Digitado);
        EditarCelula(c.Linha, c.Campo, c.Digitado);
        EXPECT_EQ(Linhas()[c.Linha], c.Linhas);
    }
    // Adding again to a product whose presentation was typed keeps the typed one, unless it is 0.
    EditarCelula(0, "QUANTIDADE_APRESENTACAO", "14");
    Documento.AdicionarProduto(Losartana, 1);
    Documento.AdicionarProduto(Desconhecido, 1);
    EXPECT_EQ(Linhas()[0], "7891000100103|Losartana 50mg|6|14|84");
    EXPECT_EQ(Linhas()[2], "7891000100134|PRODUTO NÃO LOCALIZADO|2|0|0");

    // Deleting asks first; No keeps the row.
    Vista.Resposta = false;
    Documento.ExcluirProdutoAtual();
    EXPECT_EQ(Linhas().size(), 3u);
    Vista.Resposta = true;
    Documento.ExcluirProdutoAtual();
    EXPECT_EQ(Linhas().size(), 2u);
    EXPECT_THAT(Vista.Perguntas,
        ElementsAre("Confirmação... Deseja realmente excluir o produto?",
            "Confirmação... Deseja realmente excluir o produto?"));
}

// Typed, added up or multiplied, a quantity the integer field cannot hold is refused with a notice and the row
// keeps what it had: nothing is clamped, wrapped or zeroed unseen.
TEST_F(Cancelamento, AQuantityBeyondTheFieldIsRefusedAndTheRowKeepsItsValues)
{
    const std::string qtde = "Informação... Qtde inválida.\r\nO maior valor aceito é 2147483647.";
    const std::string apres = "Informação... Qtde Apres. inválida.\r\nO maior valor aceito é 2147483647.";
    const std::string cancelar
        = "Informação... Qtde Cancelar inválida.\r\nQtde x Qtde Apres. passa do maior valor aceito, 2147483647.";
    Documento.AdicionarProduto(Losartana, 2);
    struct Caso
    {
        const char* Campo;
        std::string Digitado;
        std::string Linha; // the row afterwards, as "qtde|apres|cancelar"
        std::string Aviso;
    };
    const Caso casos[] = {
        {"QUANTIDADE_APRESENTACAO", "99999999999", "2|30|60", apres},
        {"QUANTIDADE", "99999999999999999999999", "2|30|60", qtde}, // more than any integer holds
        {"QUANTIDADE", " +2147483648 ", "2|30|60", qtde},
        {"QUANTIDADE_APRESENTACAO", "2147483647", "2|30|60", cancelar}, // fits, but twice it does not
        {"QUANTIDADE_APRESENTACAO", "1500000000", "2|30|60", cancelar},
        {"QUANTIDADE_APRESENTACAO", "1073741823", "2|1073741823|2147483646", ""}, // the largest that fits
        {"QUANTIDADE", "3", "2|1073741823|2147483646", cancelar},
        // Below the floors, however far, the floors hold.
        {"QUANTIDADE_APRESENTACAO", "-99999999999", "2|0|0", ""},
        {"QUANTIDADE", "2147483647", "2147483647|0|0", ""},
        {"QUANTIDADE", "-99999999999", "1|0|0", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.Campo) + " " + c.Digitado);
        Vista.Avisos.clear();
        EditarCelula(0, c.Campo, c.Digitado);
        EXPECT_EQ(Linhas()[0], std::string(Losartana) + "|Losartana 50mg|" + c.Linha);
        EXPECT_EQ(Vista.Avisos, c.Aviso.empty() ? std::vector<std::string>() : std::vector {c.Aviso});
    }

    // Adding to a row whose quantity would pass the limit, or whose product would, leaves it as it was.
    EditarCelula(0, "QUANTIDADE", "2147483647");
    Vista.Avisos.clear();
    Documento.AdicionarProduto(Losartana, 1);
    EditarCelula(0, "QUANTIDADE", "100000000");
    Documento.AdicionarProduto(Losartana, 1); // its presentation 0 takes the product's 30
    EXPECT_THAT(Vista.Avisos, ElementsAre(qtde, cancelar));
    EXPECT_EQ(Linhas()[0], std::string(Losartana) + "|Losartana 50mg|100000000|0|0");
}

// A sale recorded locally may hold a product whose quantity to cancel the field cannot hold: that product alone is
// left out of the list, one notice names every product left out and why, and the authorisation is taken.
TEST_F(Cancelamento, ASaleRecordedLocallyLeavesOutOnlyTheProductsBeyondTheFieldAndSaysWhich)
{
    const char* const Grande = "7891000000014";
    const std::string motivo = "Informação... Qtde Cancelar inválida.\r\nQtde x Qtde Apres. passa do maior valor "
                               "aceito, 2147483647.\r\n";
    const std::string losartana = std::string(Losartana) + "|Losartana 50mg|2|1|2";
    struct Caso
    {
        const char* Nome;
        std::vector<TProdutoAutorizacaoCancelaFP> Venda;
        std::vector<std::string> Linhas;
        std::string Aviso; // "" for none
    };
    const Caso casos[] = {
        {"one product", {{Grande, "Produto Grande", 99999, 99999}, {Losartana, "Losartana 50mg", 2, 1}}, {losartana},
            motivo + "Produto não listado: 7891000000014."},
        {"several, each named",
            {{Metformina, "Metformina 850mg", 2, 2147483647}, {Losartana, "Losartana 50mg", 2, 1},
                {Grande, "", 99999, 99999}},
            {losartana}, motivo + "Produtos não listados: 7891000100110, 7891000000014."},
        // The sale's products replace the list even when none of them can be listed.
        {"the only product", {{Grande, "Produto Grande", 99999, 99999}}, {},
            motivo + "Produto não listado: 7891000000014."},
        // A bar code that occurs twice ends with its last row, and that row alone decides.
        {"repeated, the last row fits",
            {{Grande, "Produto Grande", 99999, 99999}, {Losartana, "Losartana 50mg", 2, 1},
                {Grande, "Produto Grande", 3, 10}},
            {"7891000000014|Produto Grande|3|10|30", losartana}, ""},
        {"repeated, the last row does not fit",
            {{Grande, "Produto Grande", 3, 10}, {Losartana, "Losartana 50mg", 2, 1},
                {Grande, "Produto Grande", 99999, 99999}},
            {losartana}, motivo + "Produto não listado: 7891000000014."},
    };
    Digitar("USUARIO_ID", "10");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        const std::string autorizacao = std::to_string(&c - casos + 900);
        Consultas.Vendas[autorizacao] = c.Venda;
        Documento.AdicionarProduto(Sinvastatina, 1); // the operator's own, replaced by the sale's
        Vista.Avisos.clear();
        bool aceita = false;
        EXPECT_NO_THROW(aceita = Digitar("AUTORIZACAO", autorizacao));
        EXPECT_TRUE(aceita);
        EXPECT_EQ(Campo("AUTORIZACAO"), autorizacao);
        EXPECT_EQ(Linhas(), c.Linhas);
        EXPECT_EQ(Vista.Avisos, c.Aviso.empty() ? std::vector<std::string>() : std::vector {c.Aviso});
        EXPECT_FALSE(Vista.Esperando);
        // What can be sent is what is listed.
        EXPECT_EQ(Documento.PodeEnviar(), !c.Linhas.empty());
    }
}

TEST_F(Cancelamento, SendingNeedsAnOperatorAnAuthorisationAndSomethingToCancel)
{
    EXPECT_FALSE(Documento.PodeEnviar());
    Documento.AdicionarProduto(Desconhecido, 1);
    Digitar("USUARIO_ID", "10");
    Digitar("AUTORIZACAO", "555");
    EXPECT_FALSE(Documento.PodeEnviar()); // the only row has nothing to cancel
    EditarCelula(0, "QUANTIDADE_APRESENTACAO", "3");
    EXPECT_TRUE(Documento.PodeEnviar());
    Digitar("AUTORIZACAO", "");
    EXPECT_FALSE(Documento.PodeEnviar());
    Digitar("AUTORIZACAO", "555");
    Digitar("USUARIO_ID", "");
    EXPECT_FALSE(Documento.PodeEnviar());
    Digitar("USUARIO_ID", "10");
    Documento.ExcluirProdutoAtual();
    EXPECT_FALSE(Documento.PodeEnviar());
}

TEST_F(Cancelamento, BarCodesCanBeAddedOnlyWithThirteenDigitsAndAValidCheckDigit)
{
    const std::tuple<std::string, bool, bool> casos[] = {
        // text, shown invalid, can be added
        {"", false, false}, {"   ", false, false}, {"7", true, false}, {"789100010010", true, false}, // 12 characters
        {"7891000100103", false, true}, {" 7891000100103 ", false, true},
        {"7891000100104", true, false}, // wrong check digit
    };
    for (const auto& [texto, invalido, adicionar] : casos) {
        SCOPED_TRACE(texto);
        EXPECT_EQ(TCancelamento::BarrasInvalido(texto), invalido);
        EXPECT_EQ(TCancelamento::PodeAdicionarBarras(texto), adicionar);
    }
}

TEST_F(Cancelamento, WhatIsSentIsWhatIsShownOnceThePendingEditsAreTaken)
{
    Digitar("USUARIO_ID", "10");
    Digitar("AUTORIZACAO", "1234567");
    // A header edit refused, or one that changed the header or the list: nothing may go. A refusal has said so
    // already; a change is told, with what changed.
    const std::string inicio = "Informação... O cancelamento não foi enviado.\r\n";
    const std::string fim = "\r\n\r\nConfira a lista e envie novamente.";
    EditarCelula(0, "QUANTIDADE", "5"); // the sale, loaded again, brings back its own quantity
    const std::pair<std::function<bool()>, std::string> casos[] = {
        {[this] { return Digitar("USUARIO_ID", "99"); }, "Informação... Usuário inválido."},
        {[this] { return Digitar("USUARIO_ID", "12"); },
            inicio + "Usuário alterado para: 12 - Caio Sem Cadastro." + fim},
        {[this] { return Digitar("USUARIO_ID", ""); }, inicio + "Usuário retirado." + fim},
        {[this] { return Digitar("USUARIO_ID", "10") && Digitar("AUTORIZACAO", "555"); },
            inicio + "Usuário alterado para: 10 - Ana Souza.\r\nAutorização alterada para: 555." + fim},
        {[this] { return Digitar("AUTORIZACAO", "1234567"); },
            inicio + "Autorização alterada para: 1234567.\r\nLista de produtos atualizada." + fim},
    };
    for (const auto& [pendente, aviso] : casos) {
        SCOPED_TRACE(aviso);
        Vista.Avisos.clear();
        EXPECT_FALSE(Documento.ConfirmarPendencias(pendente));
        EXPECT_THAT(Vista.Avisos, ElementsAre(aviso));
    }
    EXPECT_EQ(Campo("AUTORIZACAO"), "1234567");
    // The same values typed again change nothing, and nothing is said.
    Vista.Avisos.clear();
    EXPECT_TRUE(Documento.ConfirmarPendencias(
        [this] { return Digitar("USUARIO_ID", "10") && Digitar("AUTORIZACAO", "1.234.567"); }));
    EXPECT_TRUE(Vista.Avisos.empty());

    // A row left in edit is posted, and judged posted.
    EditarCelula(0, "QUANTIDADE", "3", false);
    EXPECT_TRUE(Documento.ConfirmarPendencias([] { return true; }));
    EXPECT_FALSE(Documento.cdsProdutos().EmEdicao());
    EXPECT_EQ(Linhas()[0], "7891000100110|Metformina 850mg|3|60|180");
    EditarCelula(0, "QUANTIDADE_APRESENTACAO", "0");
    EditarCelula(1, "QUANTIDADE_APRESENTACAO", "0", false);
    EXPECT_FALSE(Documento.ConfirmarPendencias([] { return true; }));
    EXPECT_FALSE(Documento.PodeEnviar());
}

TEST_F(Cancelamento, TheRequestCarriesTheTypedAuthorisationTheBranchAndTheRowsToCancelInGridOrder)
{
    Digitar("USUARIO_ID", "10");
    Digitar("AUTORIZACAO", "1234567");
    Documento.AdicionarProduto(Desconhecido, 1);
    Documento.AdicionarProduto(Losartana, 2);
    Documento.cdsProdutos().IrPara(1);
    Servico.Responder = [] { return Retorno("00E", "", {}); };
    ASSERT_TRUE(Documento.Enviar(Direto));
    ASSERT_EQ(Servico.Enviados.size(), 1u);
    const auto& [autorizacao, cnpj, itens, usuario] = Servico.Enviados[0];
    EXPECT_EQ(autorizacao, "1234567"); // not the stored 1.234.567
    EXPECT_EQ(cnpj, "11222333000181");
    EXPECT_EQ(usuario, 10);
    EXPECT_THAT(itens,
        ElementsAre(std::pair<std::string, double>(Metformina, 120), std::pair<std::string, double>(Sinvastatina, 28),
            std::pair<std::string, double>(Losartana, 60)));
    // The walk over the products leaves the current row where it was, and nothing on the document changes.
    EXPECT_EQ(Documento.cdsProdutos().LinhaAtual(), 1);
    EXPECT_EQ(Linhas().size(), 4u);
}

TEST_F(Cancelamento, EachSendLeavesItsOutcomeAsTheLastResult)
{
    Digitar("USUARIO_ID", "10");
    Digitar("AUTORIZACAO", "1234567");
    EXPECT_FALSE(Documento.HaUltimoRetorno());
    EXPECT_FALSE(Documento.UltimoDesfecho(false));

    const auto sucesso = [](int espera) {
        return TDesfechoEnvio {tmInformacao, "Informação", "Cancelamento processado com sucesso",
            "00E - Estorno autorizado.", "Barras: 7891000100110 - Cancelado: 120", espera, {}};
    };
    const auto falha = [](const std::string& mensagem) {
        return TDesfechoEnvio {tmErro, "Erro", "Falha no envio do cancelamento", "", mensagem, 0, {}};
    };
    struct Passo
    {
        const char* Nome;
        std::function<std::unique_ptr<ConfirmacaoEstornoDTO>()> Responder;
        std::optional<TDesfechoEnvio> Apos;
        std::optional<TDesfechoEnvio> Ultimo;
    };
    const Passo passos[] = {
        {"success",
            [] {
                return Retorno("00E", "", {{Metformina, 120, ""}});
            },
            sucesso(5), sucesso(0)},
        // A failure is what the last result shows from now on, even one without a message.
        {"failure", []() -> std::unique_ptr<ConfirmacaoEstornoDTO> { throw Exception("Sem conexão."); },
            falha("Sem conexão."), falha("Sem conexão.")},
        {"failure without a message", []() -> std::unique_ptr<ConfirmacaoEstornoDTO> { throw Exception(""); },
            falha("O envio falhou sem informar o motivo."), falha("O envio falhou sem informar o motivo.")},
        {"success again",
            [] {
                return Retorno("00E", "", {{Metformina, 120, ""}});
            },
            sucesso(5), sucesso(0)},
        // A call that returns no reply shows nothing and leaves no last result.
        {"no reply", [] { return nullptr; }, std::nullopt, std::nullopt},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.Nome);
        Servico.Responder = p.Responder;
        EXPECT_EQ(Documento.Enviar(Direto), p.Apos);
        EXPECT_EQ(Documento.UltimoDesfecho(false), p.Ultimo);
        EXPECT_EQ(Documento.HaUltimoRetorno(), p.Ultimo.has_value());
        EXPECT_EQ(Campo("AUTORIZACAO"), "1234567");
        EXPECT_EQ(Linhas().size(), 2u);
    }
}

// A message log that could not be written is told after the outcome, whatever it was, only when it happened.
TEST_F(Cancelamento, TheCallsNoticesFollowTheOutcomeShownAfterTheSend)
{
    Digitar("USUARIO_ID", "10");
    Digitar("AUTORIZACAO", "1234567");
    Servico.Avisos = {"Não foi possível gravar o log de mensagens \"a.xml\": disco cheio.", "Outro aviso."};
    const std::function<std::unique_ptr<ConfirmacaoEstornoDTO>()> respostas[] = {
        [] {
            return Retorno("00E", "", {{Metformina, 120, ""}});
        },
        []() -> std::unique_ptr<ConfirmacaoEstornoDTO> { throw Exception("Sem conexão."); },
    };
    for (const auto& responder : respostas) {
        Servico.Responder = responder;
        const std::optional<TDesfechoEnvio> desfecho = Documento.Enviar(Direto);
        ASSERT_TRUE(desfecho);
        EXPECT_EQ(desfecho->Avisos, Servico.Avisos);
        EXPECT_EQ(MensagemComAvisos(*desfecho),
            desfecho->Mensagem
                + "\r\n\r\nNão foi possível gravar o log de mensagens \"a.xml\": disco cheio.\r\n"
                  "Outro aviso.");
        // They belong to that send, not to the result shown again later.
        EXPECT_TRUE(Documento.UltimoDesfecho(false)->Avisos.empty());
    }
    TDesfechoEnvio semMensagem;
    semMensagem.Avisos = {"Só o aviso."};
    EXPECT_EQ(MensagemComAvisos(semMensagem), "Só o aviso.");
}

TEST_F(Cancelamento, ARepliesOutcomeIsShownProductByProduct)
{
    struct Caso
    {
        const char* Nome;
        std::unique_ptr<ConfirmacaoEstornoDTO> Resposta;
        TDesfechoEnvio Esperado;
    };
    Caso casos[] = {
        {"00E, 2.9 shows 2", Retorno("00E", "", {{Metformina, 120, ""}, {Sinvastatina, 2.9, ""}}),
            {tmInformacao, "Informação", "Cancelamento processado com sucesso", "00E - Estorno autorizado.",
                "Barras: 7891000100110 - Cancelado: 120\r\nBarras: 7891000100127 - Cancelado: 2", 5, {}}},
        {"01E", Retorno("01E", "", {{Losartana, 30, ""}}),
            {tmInformacao, "Informação", "Cancelamento processado com sucesso",
                "01E - Estorno parcialmente autorizado.", "Barras: 7891000100103 - Cancelado: 30", 5, {}}},
        // The reply is outside input: quantities no integer holds are written out, not converted.
        {"quantities out of range",
            Retorno("00E", "", {{Metformina, std::nan(""), ""}, {Losartana, 1e20, ""}, {Desconhecido, -2.9, ""}}),
            {tmInformacao, "Informação", "Cancelamento processado com sucesso", "00E - Estorno autorizado.",
                "Barras: 7891000100110 - Cancelado: NaN\r\nBarras: 7891000100103 - Cancelado: "
                "100000000000000000000\r\nBarras: 7891000100134 - Cancelado: -2",
                5, {}}},
        {"refusal with remarks",
            Retorno("02E", "ESTORNO NÃO AUTORIZADO",
                {{Metformina, 0, "QUANTIDADE SUPERIOR"}, {Sinvastatina, 0, ""}, {Losartana, 0, "NÃO CONSTA"}}),
            {tmErro, "Erro", "Falha no cancelamento da autorização", "02E - ESTORNO NÃO AUTORIZADO",
                "Barras: 7891000100110\r\nQUANTIDADE SUPERIOR\r\n\r\nBarras: 7891000100103\r\nNÃO CONSTA", 3, {}}},
        {"refusal without remarks", Retorno("03E", "AUTORIZAÇÃO JÁ ESTORNADA", {{Metformina, 0, ""}}),
            {tmErro, "Erro", "Falha no cancelamento da autorização", "", "03E - AUTORIZAÇÃO JÁ ESTORNADA", 3, {}}},
        {"a code that is almost a success", Retorno("00e", "?", {}),
            {tmErro, "Erro", "Falha no cancelamento da autorização", "", "00e - ?", 3, {}}},
    };
    for (Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        EXPECT_EQ(DesfechoRetornoEstorno(*c.Resposta, true), c.Esperado);
        TDesfechoEnvio semEspera = c.Esperado;
        semEspera.TempoEspera = 0;
        EXPECT_EQ(DesfechoRetornoEstorno(*c.Resposta, false), semEspera);
    }
}

} // namespace
