/*
 * Tests the message helpers Confirmar, Informar and Avisar against TCaixaMensagem's record, where
 * each call adds one entry with icon, caption, text, buttons and default answer. ResponderProxima
 * scripts the next answer; unscripted, a box answers its default. The fixture clears the record
 * before and after every test, so counts start at zero.
 */
#include "util/Mensagens.h"
#include "util/TCaixaMensagem.h"

#include <gtest/gtest.h>

namespace {
class Mensagens : public ::testing::Test
{
protected:
    void SetUp() override { TCaixaMensagem::Limpar(); }
    void TearDown() override { TCaixaMensagem::Limpar(); }

    // Expects exactly one box in the record and returns the last one.
    static const TCaixaMostrada& Unica()
    {
        EXPECT_EQ(TCaixaMensagem::Mostradas().size(), 1u);
        return TCaixaMensagem::Mostradas().back();
    }
};
} // namespace

TEST_F(Mensagens, ConfirmarIsAQuestionWithTheDefaultByFlag)
{
    // Enter takes the default button: with the flag clear that is "Não".
    EXPECT_FALSE(Confirmar("Deseja excluir o produto?", false, "Excluir"));
    const TCaixaMostrada caixa = Unica();
    EXPECT_EQ(caixa.Icone, TIconeCaixa::Pergunta);
    EXPECT_EQ(caixa.Titulo, "Excluir");
    EXPECT_EQ(caixa.Texto, "Deseja excluir o produto?");
    EXPECT_EQ(caixa.Botoes, TBotoesCaixa::SimNao);
    EXPECT_EQ(caixa.Padrao, TRespostaCaixa::Nao);

    TCaixaMensagem::Limpar();
    // With the flag set the default is Sim, which the unscripted box answers, so Confirmar returns
    // true.
    EXPECT_TRUE(Confirmar("Continuar?", true, "T"));
    EXPECT_EQ(Unica().Padrao, TRespostaCaixa::Sim);
}

TEST_F(Mensagens, ConfirmarIsTrueOnlyForSim)
{
    // Only Sim gives true; a box closed from the title bar counts as a refusal, the same as Não.
    const std::pair<TRespostaCaixa, bool> casos[]
        = {{TRespostaCaixa::Sim, true}, {TRespostaCaixa::Nao, false}, {TRespostaCaixa::Fechada, false}};
    for (const auto& [resposta, esperado] : casos) {
        TCaixaMensagem::ResponderProxima(resposta);
        EXPECT_EQ(Confirmar("?", true, "T"), esperado);
    }
}

TEST_F(Mensagens, InformarAndAvisar)
{
    // Informar keeps the caption and the \r\n text as given; Avisar uses the fixed caption
    // "Atenção..." and a single Ok button as default.
    Informar("Cancelamento enviado.\r\nVerifique.", "Cancelar vendas");
    Avisar("Informe o usuário!");
    ASSERT_EQ(TCaixaMensagem::Mostradas().size(), 2u);
    const TCaixaMostrada& info = TCaixaMensagem::Mostradas()[0];
    EXPECT_EQ(info.Icone, TIconeCaixa::Informacao);
    EXPECT_EQ(info.Titulo, "Cancelar vendas");
    EXPECT_EQ(info.Texto, "Cancelamento enviado.\r\nVerifique.");
    EXPECT_EQ(info.Botoes, TBotoesCaixa::Ok);
    const TCaixaMostrada& aviso = TCaixaMensagem::Mostradas()[1];
    EXPECT_EQ(aviso.Icone, TIconeCaixa::Aviso);
    EXPECT_EQ(aviso.Titulo, "Atenção...");
    EXPECT_EQ(aviso.Texto, "Informe o usuário!");
    EXPECT_EQ(aviso.Botoes, TBotoesCaixa::Ok);
    EXPECT_EQ(aviso.Padrao, TRespostaCaixa::Ok);
}
