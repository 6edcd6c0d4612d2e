/*
 * Drives the client port against the simulated service over a local HTTPS test server. SetUp
 * records one sale and hands every request the server receives to the simulation's Responder.
 * Enviar builds a real TTransporteHttps port aimed at that server and sends one estorno. The tests
 * check the situation codes and returned quantities for each outcome, and the fault for a wrong
 * password.
 */
#include "support/ServicoSimulado.h"
#include "service/ServicoSolicitacaoWS.h"
#include "service/TTransporteHttps.h"

#include <gtest/gtest.h>

namespace {

// The demo's simulated service answers in a form the client reads, with the outcome the demo promises.
class ServicoSimulado : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Sale 123456789 sells 60 and 30 units of two barcodes, and every row below is measured
        // against it.
        Servico.AdicionarVenda("123456789", {{{"7891000000014", 60}, {"7891000000021", 30}}});
        Servidor.DefinirResponder([this](const teste::TRequisicaoRecebida& r) { return Servico.Responder(r); });
    }

    // A fresh port is built per call and owns its transport; the default password is the one the
    // simulation was built with, so only the wrong-login test passes another.
    std::unique_ptr<ConfirmacaoEstornoDTO> Enviar(const std::string& autorizacao,
        const std::vector<std::pair<std::string, double>>& itens, const std::string& senha = "senha")
    {
        auto transporte = std::make_unique<TTransporteHttps>();
        transporte->URL = Servidor.Url("/farmaciahomologa/services/ServicoSolicitacaoWS");
        const auto porta = CriarPortaServicoSolicitacao(std::move(transporte));
        EstornoDTO estorno;
        estorno.nuAutorizacao = autorizacao;
        for (const auto& [barras, quantidade] : itens) {
            auto m = std::make_unique<MedicamentoDTO>();
            m->coCodigoBarra = barras;
            m->qtDevolvida = quantidade;
            estorno.arrMedicamentoDTO.push_back(std::move(m));
        }
        UsuarioFarmaciaDTONovo usuario;
        usuario.usuarioFarmacia = "farmacia";
        usuario.senhaFarmacia = senha;
        return porta->executarEstorno(estorno, usuario);
    }

    // Declared before Servidor, so it is destroyed after it and outlives the responder lambda that
    // captures this.
    teste::TServicoSimulado Servico {"farmacia", "senha"};
    teste::TServidorHttpsTeste Servidor;
};

TEST_F(ServicoSimulado, AnswersEachOutcome)
{
    struct Caso
    {
        const char* autorizacao;
        std::vector<std::pair<std::string, double>> itens;
        const char* situacao;
        std::vector<double> estornadas;
    };
    // Rows run in order against the same simulation. A full return gives 00E. One known and one
    // unknown barcode give 01E with 30 and 0. More units than sold give 05E with none, and an
    // unknown authorization gives 04E with no products.
    const Caso casos[] = {
        {"123456789", {{"7891000000014", 60}, {"7891000000021", 30}}, "00E", {60, 30}},
        {"123456789", {{"7891000000014", 30}, {"7891000000038", 1}}, "01E", {30, 0}},
        {"123456789", {{"7891000000014", 90}}, "05E", {0}},
        {"999", {{"7891000000014", 1}}, "04E", {}},
    };
    for (const Caso& c : casos) {
        const auto r = Enviar(c.autorizacao, c.itens);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->inSituacaoEstorno, c.situacao) << c.autorizacao;
        ASSERT_EQ(r->arrMedicamentoDTO.size(), c.estornadas.size()) << c.situacao;
        for (std::size_t i = 0; i < c.estornadas.size(); ++i) {
            EXPECT_EQ(r->arrMedicamentoDTO[i]->qtEstornada, c.estornadas[i]) << c.situacao;
            EXPECT_FALSE(r->arrMedicamentoDTO[i]->inAutorizacaoEstorno.empty());
        }
    }
}

TEST_F(ServicoSimulado, WrongPharmacyLoginIsAFault)
{
    try {
        Enviar("123456789", {{"7891000000014", 1}}, "errada");
        FAIL() << "no fault";
    } catch (const ESOAPFault& e) {
        EXPECT_STREQ(e.what(), "Usuário ou senha da farmácia inválidos.");
    }
}

} // namespace
