// The cancellation's rules on the document alone: no window, no database (the look-ups and the service are
// given to it), every rule through the same set-text, post and send paths the screen uses.
#include "cancel/IConsultasCancelamento.h"
#include "cancel/IServicoEstorno.h"
#include "cancel/IVistaCancelamento.h"
#include "cancel/TCancelamento.h"
#include "diario/MomentoDiario.h"
#include "diario/TDiarioCancelamentos.h"
#include "service/ServicoSolicitacaoWS.h"
#include "support/EnvioDiarioTeste.h"
#include "support/PastaTemporaria.h"
#include "util/Excecoes.h"
#include "util/SeparadorMilhar.h"

#include <csignal>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using ::testing::ElementsAre;

const char* const Losartana = "7891000100103";
const char* const Metformina = "7891000100110";
const char* const Sinvastatina = "7891000100127";
const char* const Desconhecido = "7891000100134";

// The pharmacy's database as the look-ups answer it.
class TConsultasFixas : public IConsultasCancelamento
{
public:
    std::map<int, TUsuarioCancelaFP> Usuarios;
    std::map<std::string, TProdutoCancelaFP> Produtos;
    std::map<std::string, std::vector<TProdutoAutorizacaoCancelaFP>> Vendas; // stored form -> products
    int ConsultasAutorizacao = 0;

    TFilial CarregarFilial(int filialId) override { return {filialId, "Farmácia Central", "11222333000181"}; }
    std::optional<TUsuarioCancelaFP> ConsultarUsuario(int id) override
    {
        const auto i = Usuarios.find(id);
        return i == Usuarios.end() ? std::nullopt : std::optional(i->second);
    }
    std::optional<TProdutoCancelaFP> ConsultarProduto(const std::string& barras) override
    {
        const auto i = Produtos.find(barras);
        return i == Produtos.end() ? std::nullopt : std::optional(i->second);
    }
    std::string LocalizarAutorizacao(int, const std::string& autorizacao) override
    {
        ++ConsultasAutorizacao;
        for (const auto& [guardada, produtos] : Vendas)
            if (SomenteDigitos(guardada) == autorizacao)
                return guardada;
        return {};
    }
    std::vector<TProdutoAutorizacaoCancelaFP> ConsultarProdutosAutorizacao(int, const std::string& guardada) override
    {
        return Vendas[guardada];
    }

private:
    static std::string SomenteDigitos(std::string t)
    {
        std::erase_if(t, [](char c) { return c < '0' || c > '9'; });
        return t;
    }
};

// The service: records what it was sent and answers as scripted.
class TServicoRoteirizado : public IServicoEstorno
{
public:
    std::function<std::unique_ptr<ConfirmacaoEstornoDTO>()> Responder;
    std::vector<std::string> Avisos; // what the port reports after each call
    bool RequisicaoEnviada = false; // what the port reports of the request's progress after each call
    std::vector<std::tuple<std::string, std::string, std::vector<std::pair<std::string, double>>, int>> Enviados;
    int UsuarioCredenciais = 0;

    std::unique_ptr<UsuarioFarmaciaDTONovo> MontarUsuarioFarmacia(int usuarioId) override
    {
        UsuarioCredenciais = usuarioId;
        return std::make_unique<UsuarioFarmaciaDTONovo>();
    }
    std::unique_ptr<ServicoSolicitacaoWS> ObterServicoSolicitacao() override
    {
        struct TPorta : ServicoSolicitacaoWS
        {
            TServicoRoteirizado& S;
            explicit TPorta(TServicoRoteirizado& s)
                : S(s)
            {
            }
            std::unique_ptr<AutorizacaoDTO> executarSolicitacao(
                const SolicitacaoDTO&, const UsuarioFarmaciaDTO&) override
            {
                throw Exception("não usado");
            }
            std::unique_ptr<ConfirmacaoAutorizacaoDTO> confirmarAutorizacao(
                const ConfirmacaoDTO&, const UsuarioFarmaciaDTO&) override
            {
                throw Exception("não usado");
            }
            std::unique_ptr<ConfirmacaoRecebimentoDTO> confirmarRecebimento(
                const RecebimentoDTO&, const UsuarioFarmaciaDTO&) override
            {
                throw Exception("não usado");
            }
            std::unique_ptr<RetornoPesquisaDTO> pesquisarAutorizacoes(
                const PesquisaDTO&, const UsuarioFarmaciaDTO&) override
            {
                throw Exception("não usado");
            }
            std::unique_ptr<ConfirmacaoEstornoDTO> executarEstorno(
                const EstornoDTO& e, const UsuarioFarmaciaDTO&) override
            {
                return S.Estornar(e);
            }
            std::vector<std::string> Avisos() const override { return S.Avisos; }
            bool RequisicaoEnviada() const override { return S.RequisicaoEnviada; }
        };
        return std::make_unique<TPorta>(*this);
    }
    TDestinoEstorno ObterDestino() override { return {"homologação", "https://127.0.0.1:9443/farmaciahomologa"}; }

    // What the port hands over: recorded, then answered.
    std::unique_ptr<ConfirmacaoEstornoDTO> Estornar(const EstornoDTO& e)
    {
        std::vector<std::pair<std::string, double>> itens;
        for (const auto& m : e.arrMedicamentoDTO)
            itens.emplace_back(m->coCodigoBarra, m->qtDevolvida);
        Enviados.emplace_back(e.nuAutorizacao, e.nuCnpj, itens, UsuarioCredenciais);
        return Responder ? Responder() : nullptr;
    }
};

// The screen, as far as the document sees it: what it was told.
class TVistaGravada : public IVistaCancelamento
{
public:
    int Alteracoes = 0;
    std::vector<std::string> Avisos;
    std::vector<std::string> Perguntas;
    bool Resposta = true;
    std::vector<std::string> Esperas;
    bool Esperando = false;

    void EstadoAlterado() override { ++Alteracoes; }
    void Informar(const std::string& texto, const std::string& titulo) override
    {
        Avisos.push_back(titulo + " " + texto);
    }
    bool Confirmar(const std::string& texto, const std::string& titulo) override
    {
        Perguntas.push_back(titulo + " " + texto);
        return Resposta;
    }
    void InicioEspera(const std::string& status) override
    {
        Esperas.push_back(status);
        Esperando = true;
    }
    void FimEspera() override { Esperando = false; }
};

std::unique_ptr<ConfirmacaoEstornoDTO> Retorno(const std::string& situacao, const std::string& descricao,
    const std::vector<std::tuple<std::string, double, std::string>>& itens)
{
    auto r = std::make_unique<ConfirmacaoEstornoDTO>();
    r->inSituacaoEstorno = situacao;
    r->descMensagemErro = descricao;
    for (const auto& [barras, estornada, observacao] : itens) {
        auto m = std::make_unique<MedicamentoDTO>();
        m->coCodigoBarra = barras;
        m->qtEstornada = estornada;
        m->inAutorizacaoEstorno = observacao;
        r->arrMedicamentoDTO.push_back(std::move(m));
    }
    return r;
}

class Cancelamento : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Consultas.Usuarios[10] = {"Ana Souza", "529.982.247-25", "segredo", "S"};
        Consultas.Usuarios[11] = {"Bruno Inativo", "529.982.247-25", "x", "n"};
        Consultas.Usuarios[12] = {"Caio Sem Cadastro", " ", "", "S"};
        Consultas.Usuarios[13] = {"Dora CPF Ruim", "111.111.111-11", "x", "S"};
        Consultas.Produtos[Losartana] = {"Losartana 50mg", 30};
        Consultas.Produtos[Metformina] = {"Metformina 850mg", 60};
        Consultas.Produtos[Sinvastatina] = {"", 28};
        Consultas.Vendas["1.234.567"] = {{Metformina, "Metformina 850mg", 2, 60}, {Sinvastatina, "", 1, 28}};
        Consultas.Vendas["7654321"] = {};
        Documento.CarregarFilial(1);
    }

    // What the operator's typing does to a header field: as a data-aware edit hands it over on leaving.
    bool Digitar(const char* campo, const std::string& texto)
    {
        TTabelaMemoria& a = Documento.cdsAutorizacao();
        const bool navegando = !a.EmEdicao();
        const bool aceito = a.Edit() && a.FieldByName(campo).SetTexto(texto);
        if (aceito && a.EmEdicao())
            a.Post();
        else if (navegando && a.EmEdicao())
            a.Cancel();
        return aceito;
    }
    // What typing in a grid cell does to the current row: edit, set the text, post.
    void EditarCelula(int linha, const char* campo, const std::string& texto, bool postar = true)
    {
        TTabelaMemoria& p = Documento.cdsProdutos();
        p.IrPara(linha);
        p.Edit();
        p.FieldByName(campo).SetTexto(texto);
        if (postar)
            p.Post();
    }
    std::string Campo(const char* nome) { return Documento.cdsAutorizacao().FieldByName(nome).Texto(); }
    // Every product row as the grid shows it.
    std::vector<std::string> Linhas()
    {
        TTabelaMemoria& p = Documento.cdsProdutos();
        std::vector<std::string> r;
        for (int l = 0; l < p.RecordCount(); ++l) {
            std::string linha;
            for (int c = 0; c < p.QuantidadeCampos(); ++c)
                linha += (c ? "|" : "") + p.ValorNaLinha(l, c).AsString();
            r.push_back(linha);
        }
        return r;
    }
    static void Direto(const std::function<void()>& chamada) { chamada(); }

    TConsultasFixas Consultas;
    TServicoRoteirizado Servico;
    TVistaGravada Vista;
    TCancelamento Documento {Consultas, Servico, Vista};
};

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

    // A sale recorded locally with such quantities fails to load, saying why.
    Consultas.Vendas["999"] = {{Metformina, "Metformina 850mg", 2, 2147483647}};
    try {
        Digitar("AUTORIZACAO", "999");
        ADD_FAILURE() << "loaded";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()),
            cancelar.substr(std::string("Informação... ").size()) + "\r\nProduto: " + Metformina);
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

// ---------------------------------------------------------------- the journal of the sends

class CancelamentoComDiario : public Cancelamento
{
protected:
    void SetUp() override
    {
        Cancelamento::SetUp();
        Documento2.CarregarFilial(1);
    }
    std::string Caminho() const { return Pasta.Caminho() + "diario_cancelamentos.db"; }
    // The operator, the authorisation of a sale recorded locally and its products, on a document.
    void Preparar(TCancelamento& documento, const std::string& autorizacao)
    {
        for (auto [campo, texto] : {std::pair {"USUARIO_ID", std::string("10")}, {"AUTORIZACAO", autorizacao}}) {
            TTabelaMemoria& a = documento.cdsAutorizacao();
            a.Edit();
            a.FieldByName(campo).SetTexto(texto);
            if (a.EmEdicao())
                a.Post();
        }
        if (documento.cdsProdutos().IsEmpty())
            documento.AdicionarProduto(Metformina, 2);
    }

    teste::TPastaTemporaria Pasta;
    TDiarioCancelamentos Diario {Caminho()};
    TCancelamento Documento2 {Consultas, Servico, Vista, &Diario};
};

TEST_F(CancelamentoComDiario, EachCallIsRecordedBeforeItGoesOutAndCompletedWithItsOutcome)
{
    struct Caso
    {
        const char* Nome;
        std::function<std::unique_ptr<ConfirmacaoEstornoDTO>()> Responder;
        bool RequisicaoEnviada; // as the transport reports it after the call
        TSituacaoDiario Situacao;
        std::string Mensagem;
    };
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
    TDiarioCancelamentos leitor(Caminho());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Preparar(Documento2, std::to_string(&c - casos + 1000));
        Servico.Responder = c.Responder;
        Servico.RequisicaoEnviada = c.RequisicaoEnviada;
        std::vector<TEnvioDiario> duranteAChamada;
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
        EXPECT_EQ(antes.Produtos, (std::vector<TProdutoDiario> {{Metformina, 120, std::nullopt, ""}}));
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
    ASSERT_TRUE(Documento2.ConfirmarPendencias([] { return true; }));
    Documento2.Enviar(Direto);
    // After a refusal, or a failure that cannot have reached the service, nothing is asked.
    Servico.Responder = []() -> std::unique_ptr<ConfirmacaoEstornoDTO> { throw Exception("Sem conexão."); };
    Documento2.Enviar(Direto);
    ASSERT_TRUE(Documento2.ConfirmarPendencias([] { return true; }));
    EXPECT_TRUE(Vista.Perguntas.empty());

    // Each situation asks in its own words; No keeps the send back.
    struct Caso
    {
        const char* Nome;
        std::function<void()> Registrar;
        std::string Pergunta;
    };
    const std::string data = "[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9:]{8}";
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
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        c.Registrar();
        Vista.Perguntas.clear();
        Vista.Resposta = false;
        EXPECT_FALSE(Documento2.ConfirmarPendencias([] { return true; }));
        ASSERT_EQ(Vista.Perguntas.size(), 1u);
        EXPECT_THAT(Vista.Perguntas[0], ::testing::MatchesRegex("Confirmação\\.\\.\\. " + c.Pergunta));
        Vista.Resposta = true;
        EXPECT_TRUE(Documento2.ConfirmarPendencias([] { return true; }));
    }
}

TEST_F(CancelamentoComDiario, AJournalThatCannotBeWrittenNeverStopsTheSendAndTheOutcomeSaysWhy)
{
    Pasta.Escrever("arquivo", "");
    TDiarioCancelamentos inacessivel(Pasta.Caminho() + "arquivo/diario.db");
    TCancelamento documento(Consultas, Servico, Vista, &inacessivel);
    documento.CarregarFilial(1);
    Preparar(documento, "1234567");
    EXPECT_TRUE(documento.ConfirmarPendencias([] { return true; }));
    Servico.Responder = [] { return Retorno("00E", "", {{Metformina, 120, ""}}); };
    const auto desfecho = documento.Enviar(Direto);
    EXPECT_EQ(Servico.Enviados.size(), 1u);
    ASSERT_TRUE(desfecho);
    EXPECT_EQ(desfecho->Titulo, "Cancelamento processado com sucesso");
    ASSERT_EQ(desfecho->Avisos.size(), 1u);
    EXPECT_THAT(desfecho->Avisos[0],
        ::testing::StartsWith("Este envio não foi registrado no diário de "
                              "cancelamentos: o arquivo não pôde ser aberto"));
}

TEST_F(CancelamentoComDiario, AProgramKilledDuringTheCallLeavesARowTheNextStartMarksUnknownAndTellsOnce)
{
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        // The program: its own journal, a call that never returns.
        TDiarioCancelamentos diario(Caminho());
        TCancelamento documento(Consultas, Servico, Vista, &diario);
        documento.CarregarFilial(1);
        Preparar(documento, "7654321");
        Servico.Responder = []() -> std::unique_ptr<ConfirmacaoEstornoDTO> {
            for (;;)
                pause();
        };
        documento.Enviar(Direto);
        _exit(0);
    }
    TDiarioCancelamentos leitor(Caminho());
    bool enviado = false;
    for (int i = 0; i < 500 && !enviado; ++i) {
        try {
            const auto envios = leitor.Consultar({}, false);
            enviado = !envios.empty() && envios[0].Situacao == TSituacaoDiario::Enviado;
        } catch (const EDiarioError&) {
        }
        if (!enviado)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(filho, SIGKILL);
    int estado = 0;
    waitpid(filho, &estado, 0);
    ASSERT_TRUE(enviado);
    ASSERT_TRUE(WIFSIGNALED(estado));

    Documento2.VerificarEnviosInterrompidos();
    ASSERT_EQ(Vista.Avisos.size(), 1u);
    EXPECT_THAT(Vista.Avisos[0], ::testing::HasSubstr("Autorização 7654321, enviada em "));
    EXPECT_THAT(Vista.Avisos[0], ::testing::HasSubstr("O resultado é desconhecido"));
    EXPECT_EQ(leitor.Consultar({}, false).at(0).Situacao, TSituacaoDiario::Desconhecido);
    Documento2.VerificarEnviosInterrompidos();
    EXPECT_EQ(Vista.Avisos.size(), 1u);
}

} // namespace
