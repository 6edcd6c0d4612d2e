// Input that reaches an edit without a key or a click (an input method's commit, a drop) is held like the keys
// while a cancellation is being sent, and works again once the outcome is shown.
#include "tela/TesteTela.h"

#include "support/Fixtures.h"
#include "support/ServidorHttpsTeste.h"

#include <QDragEnterEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <chrono>
#include <future>
#include <gmock/gmock.h>

namespace {

using namespace teste;

class BloqueioEntrada : public TesteTela
{
protected:
    void SetUp() override
    {
        TesteTela::SetUp();
        Servidor = std::make_unique<TServidorHttpsTeste>();
        Banco->Executar("INSERT INTO filial (filial_id, nome, cgc, usuario_fp, senha_fp, modo_fp) VALUES "
                        "(1, 'Farmácia Central', '11.222.333/0001-81', 'farmacia01', 'senhaFarmacia', 'Z');"
                        "INSERT INTO usuario (usuario_id, nome, cpf, senha_fp, usuario_fp, status, apagado) VALUES "
                        "(10, 'Ana Souza', '529.982.247-25', 'segredo', 'ana.fp', 'S', 'N');"
                        "INSERT INTO produto (produto_id, barras, descricao, qtde_apres, apagado) VALUES "
                        "(2, '7891000100110', 'Metformina 850mg', 60, 'N');"
                        "INSERT INTO venda_autorizacao_fp (pre_autorizacao, filial_id, produto_id, qtde_autorizada, "
                        "qtde_apresentacao) VALUES ('1.234.567', 1, 2, 2, 60);"
                        "INSERT INTO filial_config_fp_url (filial_id, homologacao, producao) VALUES (1, '"
            + Servidor->Url("/servico") + "', '" + Servidor->Url("/producao") + "')");
        AbrirTela();
    }

    void TearDown() override
    {
        tela.reset();
        Servidor.reset();
        TesteTela::TearDown();
    }

    std::unique_ptr<TServidorHttpsTeste> Servidor;
};

// What the platform hands an edit: an input method's commit (a dead key and a letter)...
void Comprometer(QWidget* edit, const QString& texto)
{
    QInputMethodEvent evento;
    evento.setCommitString(texto);
    QApplication::sendEvent(edit, &evento);
}

// ...and a drag of text that ends in a drop at its left edge. True when the drag was taken (the drop cursor the
// operator sees).
bool Soltar(QWidget* edit, const QString& texto)
{
    QMimeData dados;
    dados.setText(texto);
    const QPointF ponto(1, edit->height() / 2.0);
    QDragEnterEvent entrada(ponto.toPoint(), Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &entrada);
    QDragMoveEvent movimento(ponto.toPoint(), Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &movimento);
    QDropEvent soltura(ponto, Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &soltura);
    return entrada.isAccepted() && movimento.isAccepted();
}

TEST_F(BloqueioEntrada, InputMethodCommitsAndDropsChangeNoEditWhileTheSendIsOut)
{
    Preencher("DBUsuarioId", "10");
    Preencher("DBAutorizacao", "1234567");
    QLineEdit* autorizacao = Edit("DBAutorizacao");
    autorizacao->setFocus();
    autorizacao->end(false);
    ASSERT_EQ(tela->focusWidget(), autorizacao);

    // Once the request is out, the test tries its input on the screen; the reply waits for that.
    bool durante = false;
    std::promise<void> liberar;
    const auto tentar = [&] {
        durante = true;
        // The edit that had the focus when the send began, as the input method and the drag still see it.
        QWidget* focado = tela->focusWidget();
        EXPECT_EQ(focado, autorizacao);
        Comprometer(focado, "9");
        EXPECT_FALSE(Soltar(autorizacao, "000")) << "the drag was taken";
        EXPECT_EQ(autorizacao->text().toStdString(), "1234567");
        liberar.set_value();
    };
    Servidor->DefinirResponder([&, liberada = liberar.get_future().share()](const TRequisicaoRecebida&) {
        QMetaObject::invokeMethod(tela.get(), tentar, Qt::QueuedConnection);
        liberada.wait_for(std::chrono::milliseconds(EsperaMaximaMs));
        return TRespostaTeste::Xml(LerFixtureSoap("resposta_fault.xml"), 500, "Internal Server Error");
    });
    QTest::mouseClick(Botao("btnEnviarCancelamento"), Qt::LeftButton);
    ASSERT_TRUE(durante);
    ASSERT_EQ(Dialogos().size(), 1u);
    ASSERT_EQ(Servidor->QuantidadeRequisicoes(), 1u);
    EXPECT_THAT(Servidor->UltimaRequisicao().Corpo, ::testing::HasSubstr(">1234567</nuAutorizacao>"));
    EXPECT_EQ(autorizacao->text().toStdString(), "1234567");

    // Nothing typed during the send comes afterwards, and the edit takes both again.
    AteOcioso();
    EXPECT_EQ(autorizacao->text().toStdString(), "1234567");
    autorizacao->setFocus();
    autorizacao->end(false);
    Comprometer(autorizacao, "9");
    EXPECT_EQ(autorizacao->text().toStdString(), "12345679");
    EXPECT_TRUE(Soltar(autorizacao, "000"));
    EXPECT_EQ(autorizacao->text().toStdString(), "00012345679");
}

} // namespace
