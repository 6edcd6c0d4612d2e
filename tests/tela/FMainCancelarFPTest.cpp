#include "tela/TesteTela.h"

#include "support/Captura.h"
#include "support/ShellGravador.h"
#include "ui/ErroPadrao.h"
#include "ui/IShell.h"
#include "util/TAoSair.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

namespace {

using namespace teste;

// The name of the control that has the focus, "" for none.
std::string Foco()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : std::string();
}

// Answers every message box that opens while it lives with Enter, as the operator does, and keeps their captions and
// texts: for the tests of what happens around a box really shown. With a name, the first box is saved as a picture.
class TRespostaCaixas
{
public:
    explicit TRespostaCaixas(std::string captura = {})
    {
        TCaixaMensagem::AtivarModoTeste(false);
        FTimer.setInterval(10);
        QObject::connect(&FTimer, &QTimer::timeout, [this, captura] {
            auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caixa || !caixa->isVisible() || !caixa->isActiveWindow())
                return;
            if (Textos.empty() && !captura.empty())
                SalvarCaptura(*caixa, captura);
            Textos.push_back((caixa->windowTitle() + " " + caixa->text()).toStdString());
            QTest::keyClick(caixa->windowHandle(), Qt::Key_Return);
        });
        FTimer.start();
    }
    ~TRespostaCaixas() { TCaixaMensagem::AtivarModoTeste(); }
    TRespostaCaixas(const TRespostaCaixas&) = delete;
    TRespostaCaixas& operator=(const TRespostaCaixas&) = delete;

    std::vector<std::string> Textos;

private:
    QTimer FTimer;
};

class TelaCancelamento : public TesteTela
{
protected:
    void SetUp() override
    {
        TesteTela::SetUp();
        Banco->Executar(
            "INSERT INTO filial (filial_id, nome, cgc) VALUES (1, 'Farmácia Central', '11.222.333/0001-81');"
            "INSERT INTO usuario (usuario_id, nome, cpf, senha_fp, status, apagado) VALUES "
            "(10, 'Ana Souza', '529.982.247-25', 'segredo', 'S', 'N'),"
            "(20, 'Bruno Lima', '', NULL, 'S', 'N'),"
            "(30, 'Carla Dias', '52998224725', 'x', 'n', 'N'),"
            "(40, 'Davi Reis', '52998224725', 'x', 'S', 'S'),"
            "(50, 'Edu Melo', '11111111111', 'x', 'S', 'N');"
            "INSERT INTO produto (produto_id, barras, descricao, qtde_apres, apagado) VALUES "
            "(1, '7891000100103', 'Losartana 50mg', 30, 'N'),"
            "(2, '7891000100110', 'Metformina 850mg', 60, 'N'),"
            "(3, '7891000100127', 'Sinvastatina 20mg', 28, 'N');"
            "INSERT INTO venda_autorizacao_fp (pre_autorizacao, filial_id, produto_id, qtde_autorizada, "
            "qtde_apresentacao) VALUES "
            "('1.234.567', 1, 2, 2, 60), ('1.234.567', 1, 3, 1, 30), ('1.234.567', 1, 2, 3, 60),"
            "('1.234.567', 2, 1, 9, 30)");
        AbrirTela();
    }
};

TEST_F(TelaCancelamento, OpensWithTheBranchInItsCaptionAndNothingToDo)
{
    EXPECT_EQ(tela->windowTitle().toStdString(), " Filial: Farmácia Central - CNPJ: 11222333000181");
    EXPECT_EQ(tela->size(), QSize(580, 508));
    EXPECT_EQ(
        Edit("DBUsuarioId")->toolTip().toStdString(), "Usuário do Sistema Quor KYM cadastrado na Farmácia Popular");
    EXPECT_EQ(Edit("EditQtde")->text(), "1");
    for (const char* oculto : {"imgInconsistenciaUsuario", "btnInconsistenciaUsuario", "imgAlertaAutorizacao",
             "btnRecuperarAutorizacao", "lblBarrasInvalido"})
        EXPECT_FALSE(W<QWidget>(oculto)->isVisible()) << oculto;
    for (const char* botao : {"btnEnviarCancelamento", "btnUltimoEnvio", "btnAdicionarProduto"})
        EXPECT_FALSE(Botao(botao)->isEnabled()) << botao;
    EXPECT_EQ(Botao("btnEnviarCancelamento")->text().toStdString(), "&Enviar Cancelamento");
    EXPECT_EQ(Botao("btnUltimoEnvio")->text().toStdString(), "E&xibir último retorno de envio");

    const QStringList titulos = {"Barras", "Produto", "Qtde", "Qtde Apres.", "Qtde Cancelar"};
    const int larguras[] = {97, 230, 32, 67, 86};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(grade->model()->headerData(c, Qt::Horizontal).toString(), titulos[c]);
        EXPECT_EQ(grade->horizontalHeader()->sectionSize(c), larguras[c] + 1);
    }

    // Tab order of the operator's controls.
    Edit("DBUsuarioId")->setFocus();
    std::vector<std::string> ordem;
    for (int i = 0; i < 4; ++i) {
        Tecla(Qt::Key_Tab);
        ordem.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(ordem, (std::vector<std::string> {"DBAutorizacao", "EditBarras", "EditQtde", "gridProdutos"}));
    teste::SalvarCaptura(*tela, "tela_cancelamento_vazia");
}

TEST_F(TelaCancelamento, DigitOnlyEditsIgnoreOtherKeysAndKeepOnlyThePastedDigits)
{
    for (const char* nome : {"DBAutorizacao", "EditBarras", "EditQtde"}) {
        SCOPED_TRACE(nome);
        QLineEdit* e = Edit(nome);
        e->setFocus();
        e->clear();
        Teclar("a1 b-2,");
        QTest::keyClick(e, Qt::Key_Minus, Qt::KeypadModifier);
        EXPECT_EQ(e->text(), "12");

        // Pasted in the middle: only the digits stay and the caret follows them.
        e->setCursorPosition(1);
        QGuiApplication::clipboard()->setText("3-4 5");
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(e->text(), "13452");
        EXPECT_EQ(e->cursorPosition(), 4);
    }
    EXPECT_TRUE(Caixas().empty());
}

TEST_F(TelaCancelamento, BarCodeStateFollowsTheTypedCode)
{
    struct Caso
    {
        const char* Barras;
        bool Invalido;
        bool PodeAdicionar;
    };
    for (const Caso& caso : {Caso {"", false, false}, Caso {"789100010010", true, false},
             Caso {"7891000100104", true, false}, Caso {Losartana, false, true}, Caso {"7", true, false}}) {
        SCOPED_TRACE(caso.Barras);
        Edit("EditBarras")->setFocus();
        Edit("EditBarras")->clear();
        Teclar(caso.Barras);
        AteOcioso();
        EXPECT_EQ(W<QLabel>("lblBarrasInvalido")->isVisible(), caso.Invalido);
        EXPECT_EQ(Botao("btnAdicionarProduto")->isEnabled(), caso.PodeAdicionar);
    }
    EXPECT_EQ(W<QLabel>("lblBarrasInvalido")->text().toStdString(), "Barras Inválido");

    // Enter in the quantity with a code that cannot be added goes back to the code, selected.
    Edit("EditBarras")->setFocus();
    Edit("EditBarras")->setText("789100010010");
    Edit("EditQtde")->setFocus();
    Tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), Edit("EditBarras"));
    EXPECT_EQ(Edit("EditBarras")->selectedText(), "789100010010");
    EXPECT_EQ(grade->model()->rowCount(), 0);
}

TEST_F(TelaCancelamento, AddingProductsSumsQuantitiesAndKeepsATypedPresentation)
{
    AdicionarProduto(Losartana, "2");
    EXPECT_EQ(QApplication::focusWidget(), Edit("EditBarras"));
    EXPECT_EQ(Edit("EditBarras")->text(), "");
    EXPECT_EQ(Edit("EditQtde")->text(), "1");
    AdicionarProduto(Losartana, "3");
    AdicionarProduto(Desconhecido, "");
    EXPECT_EQ(Linhas(),
        (std::vector<std::string> {
            "7891000100103|Losartana 50mg|5|30|150", "7891000100134|PRODUTO NÃO LOCALIZADO|1|0|0"}));

    // A presentation the operator typed stays when the code is added again; a zero one is read again.
    ClicarCelula(0, 3);
    Teclar("12");
    Tecla(Qt::Key_Return);
    AdicionarProduto(Losartana, "1");
    AdicionarProduto(Sinvastatina, "1");
    ClicarCelula(2, 3);
    Teclar("0");
    Tecla(Qt::Key_Return);
    AdicionarProduto(Sinvastatina, "1");
    EXPECT_EQ(Linhas(),
        (std::vector<std::string> {"7891000100103|Losartana 50mg|6|12|72", "7891000100134|PRODUTO NÃO LOCALIZADO|1|0|0",
            "7891000100127|Sinvastatina 20mg|2|28|56"}));
    AteOcioso();
    teste::SalvarCaptura(*tela, "tela_cancelamento_produtos");
}

TEST_F(TelaCancelamento, GridQuantitiesHaveFloorsAndQuantityToCancelFollowsOnPost)
{
    AdicionarProduto(Losartana, "2");
    ClicarCelula(0, 2);
    Teclar("0");
    Tecla(Qt::Key_Tab); // to "Qtde Apres.", the row still being edited
    EXPECT_EQ(Celula(0, 2), "1");
    EXPECT_EQ(Celula(0, 4), "60");
    Teclar("-5");
    Tecla(Qt::Key_Tab); // leaving the last editable column posts the row
    EXPECT_EQ(Celula(0, 3), "0");
    EXPECT_EQ(Celula(0, 4), "0");
    EXPECT_EQ(grade->currentIndex().column(), 3);

    // Leaving the grid posts a row being edited.
    ClicarCelula(0, 3);
    Teclar("4");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // commits the cell and posts
    EXPECT_EQ(Celula(0, 4), "4");
    ClicarCelula(0, 2);
    Teclar("7");
    Edit("EditBarras")->setFocus();
    EXPECT_EQ(Celula(0, 4), "28");

    // The grid adds no rows of its own.
    ClicarCelula(0, 0);
    Tecla(Qt::Key_Down);
    Tecla(Qt::Key_Insert);
    EXPECT_EQ(grade->model()->rowCount(), 1);
}

// A number the field cannot hold, or a product that passes it, is refused with a notice; the cell shows its value
// from before.
TEST_F(TelaCancelamento, QuantitiesBeyondTheFieldAreRefusedAndTheCellKeepsItsValue)
{
    AdicionarProduto(Losartana, "2");
    const std::pair<int, QString> digitados[] = {{3, "99999999999"}, {3, "2147483647"}};
    for (const auto& [coluna, texto] : digitados) {
        SCOPED_TRACE(texto.toStdString());
        TCaixaMensagem::Limpar();
        ClicarCelula(0, coluna);
        Teclar(texto);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(Linhas(), std::vector<std::string> {"7891000100103|Losartana 50mg|2|30|60"});
        ASSERT_EQ(Caixas().size(), 1u);
        EXPECT_EQ(Caixas()[0].Icone, TIconeCaixa::Informacao);
        EXPECT_EQ(Caixas()[0].Titulo, "Informação...");
    }
    EXPECT_EQ(
        Caixas()[0].Texto, "Qtde Cancelar inválida.\r\nQtde x Qtde Apres. passa do maior valor aceito, 2147483647.");
}

// A value the grid refuses with a box really shown, answered with a key: the focus is back on the refused cell with
// its former value, and what is typed next goes to that cell, not to the first control of the window.
TEST_F(TelaCancelamento, AfterARefusedCellTheNextKeysGoToThatCell)
{
    struct Caso
    {
        int Coluna;
        const char* Digitado; // twice it (Qtde 2) or 30 times it (Qtde Apres. 30) passes the field
        Qt::Key Tecla;
        const char* Antes;
    };
    const Caso casos[] = {{3, "1500000000", Qt::Key_Return, "30"}, {2, "80000000", Qt::Key_Tab, "2"}};
    const std::vector<std::string> recusa {
        "Informação... Qtde Cancelar inválida.\nQtde x Qtde Apres. passa do maior valor aceito, 2147483647."};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Digitado);
        AbrirTela();
        AdicionarProduto(Losartana, "2");
        TRespostaCaixas caixas;
        QWindow* janela = tela->windowHandle();
        const auto teclar = [janela](const char* texto) {
            for (; *texto; ++texto)
                QTest::keyClick(janela, *texto);
        };
        // From the search strip into the grid, on to the column.
        for (int i = 0; i < 2 + c.Coluna; ++i)
            QTest::keyClick(janela, Qt::Key_Tab);
        ASSERT_EQ(grade->currentIndex().column(), c.Coluna);
        teclar(c.Digitado);
        QTest::keyClick(janela, c.Tecla);
        EXPECT_EQ(caixas.Textos, recusa);
        // No window manager gives the window its activation back once the box is gone: the test gives it.
        tela->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(tela.get()));
        EXPECT_EQ(Foco(), "gridProdutos");
        EXPECT_EQ(grade->currentIndex().row(), 0);
        EXPECT_EQ(grade->currentIndex().column(), c.Coluna);
        EXPECT_EQ(Celula(0, c.Coluna).toStdString(), c.Antes);

        QTest::keyClick(janela, Qt::Key_A, Qt::ControlModifier);
        teclar("4");
        QTest::keyClick(janela, Qt::Key_Return);
        AteOcioso();
        EXPECT_EQ(caixas.Textos, recusa);
        EXPECT_EQ(Celula(0, c.Coluna).toStdString(), "4");
        EXPECT_EQ(Edit("DBUsuarioId")->text().toStdString(), "");
        EXPECT_EQ(Foco(), "gridProdutos");
    }
}

TEST_F(TelaCancelamento, UserNumberChecksTheRegistration)
{
    struct Caso
    {
        const char* Numero;
        const char* Caixa; // expected box, or "" for none
        const char* Nome;
        bool Inconsistente;
    };
    for (const Caso& caso : {Caso {"10", "", "Ana Souza", false}, Caso {"99", "Usuário inválido.", "Ana Souza", false},
             Caso {"40", "Usuário inválido.", "Ana Souza", false}, Caso {"30", "Usuário inativo.", "Ana Souza", false},
             Caso {"0", "Usuário inválido.", "Ana Souza", false}, Caso {"50", "", "Edu Melo", true}}) {
        SCOPED_TRACE(caso.Numero);
        TCaixaMensagem::Limpar();
        QLineEdit* usuario = Edit("DBUsuarioId");
        usuario->setFocus();
        usuario->selectAll();
        QTest::keyClicks(usuario, caso.Numero);
        Tecla(Qt::Key_Return);
        if (*caso.Caixa) {
            ASSERT_EQ(Caixas().size(), 1u);
            EXPECT_EQ(Caixas()[0].Texto, caso.Caixa);
            EXPECT_EQ(Caixas()[0].Titulo, "Informação...");
            EXPECT_EQ(Caixas()[0].Icone, TIconeCaixa::Informacao);
            // The typed text is not taken and stays selected in the edit.
            EXPECT_EQ(QApplication::focusWidget(), usuario);
            EXPECT_EQ(usuario->selectedText(), usuario->text());
        } else {
            EXPECT_TRUE(Caixas().empty());
            EXPECT_EQ(QApplication::focusWidget(), Edit("DBAutorizacao"));
        }
        EXPECT_EQ(Edit("DBUsuarioNome")->text().toStdString(), caso.Nome);
        EXPECT_EQ(W<QLabel>("imgInconsistenciaUsuario")->isVisible(), caso.Inconsistente);
    }
    // Clicking elsewhere does not leave a number that was refused.
    TCaixaMensagem::Limpar();
    Edit("DBUsuarioId")->setFocus();
    Edit("DBUsuarioId")->selectAll();
    Teclar("99");
    QTest::mouseClick(Edit("EditBarras"), Qt::LeftButton);
    AteOcioso();
    ASSERT_EQ(Caixas().size(), 1u);
    EXPECT_EQ(Caixas()[0].Texto, "Usuário inválido.");
    EXPECT_EQ(QApplication::focusWidget(), Edit("DBUsuarioId"));
    EXPECT_EQ(Edit("DBUsuarioId")->text(), "99");
    EXPECT_EQ(Edit("DBUsuarioNome")->text(), "Edu Melo");

    // Eleven equal digits are not a CPF.
    Botao("btnInconsistenciaUsuario")->click();
    ASSERT_FALSE(Caixas().empty());
    EXPECT_EQ(Caixas().back().Texto,
        "Campo \"CPF\" inválido no Sistema Quor KYM.\r\n\r\nCaso necessite acesse o Sistema Quor KYM -> Cadastros -> "
        "Usuários -> Usuários e faça as correções.");
}

TEST_F(TelaCancelamento, InconsistentOperatorMaySendAndClearingTheUserDisablesSending)
{
    Preencher("DBUsuarioId", "20");
    Preencher("DBAutorizacao", "999");
    AdicionarProduto(Losartana, "1");
    EXPECT_TRUE(W<QLabel>("imgInconsistenciaUsuario")->isVisible());
    EXPECT_TRUE(Botao("btnInconsistenciaUsuario")->isVisible());
    EXPECT_TRUE(Botao("btnEnviarCancelamento")->isEnabled());

    const std::string esperado = "Campo \"CPF\" não informado no Sistema Quor KYM.\r\n"
                                 "Campo \"Senha Farm. Pop.\" não informado no Sistema Quor KYM.\r\n\r\n"
                                 "Caso necessite acesse o Sistema Quor KYM -> Cadastros -> Usuários -> Usuários e "
                                 "faça as correções.";
    QTest::mouseClick(W<QLabel>("imgInconsistenciaUsuario"), Qt::LeftButton);
    Botao("btnInconsistenciaUsuario")->click();
    ASSERT_EQ(Caixas().size(), 2u);
    for (const TCaixaMostrada& caixa : Caixas()) {
        EXPECT_EQ(caixa.Texto, esperado);
        EXPECT_EQ(caixa.Titulo, "Atenção...");
        EXPECT_EQ(caixa.Icone, TIconeCaixa::Aviso);
    }

    // A product with nothing to cancel alone cannot be sent.
    ClicarCelula(0, 3);
    Teclar("0");
    Tecla(Qt::Key_Return);
    EXPECT_FALSE(Botao("btnEnviarCancelamento")->isEnabled());
    ClicarCelula(0, 3);
    Teclar("10");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Botao("btnEnviarCancelamento")->isEnabled());

    Edit("DBUsuarioId")->setFocus();
    Edit("DBUsuarioId")->selectAll();
    Tecla(Qt::Key_Delete);
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Edit("DBUsuarioNome")->text(), "");
    EXPECT_FALSE(W<QLabel>("imgInconsistenciaUsuario")->isVisible());
    EXPECT_FALSE(Botao("btnEnviarCancelamento")->isEnabled());
}

TEST_F(TelaCancelamento, ALocallyKnownSaleReplacesTypedProducts)
{
    AdicionarProduto(Losartana, "4");
    // While the sale's products are read, the status bar says so under an hourglass.
    QString statusDurante;
    bool ampulheta = false;
    QTimer::singleShot(0, [&] {
        statusDurante = W<QLabel>("PainelStatus")->text();
        ampulheta = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    Preencher("DBAutorizacao", "1234567");
    EXPECT_EQ(statusDurante.toStdString(), "   Recuperando produtos. Aguarde...");
    EXPECT_TRUE(ampulheta);
    // Grouped in the sales table, typed as plain digits; the other branch's row is not taken; the repeated
    // bar code ends with its last row.
    EXPECT_EQ(Linhas(),
        (std::vector<std::string> {
            "7891000100110|Metformina 850mg|3|60|180", "7891000100127|Sinvastatina 20mg|1|30|30"}));
    EXPECT_EQ(grade->currentIndex().row(), 0);
    EXPECT_EQ(Edit("DBAutorizacao")->text(), "1234567");
    EXPECT_TRUE(W<QLabel>("imgAlertaAutorizacao")->isVisible());
    EXPECT_TRUE(Botao("btnRecuperarAutorizacao")->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(W<QLabel>("PainelStatus")->text().indexOf("Recuperando"), -1);

    QTest::mouseClick(W<QLabel>("imgAlertaAutorizacao"), Qt::LeftButton);
    ASSERT_EQ(Caixas().size(), 1u);
    EXPECT_EQ(Caixas()[0].Texto,
        "Autorização encontrada em sua base de dados.\r\nCaso queira utiliza o botão \"Recuperar Produtos\" para "
        "trazer automaticamento os produtos.");
    EXPECT_EQ(Caixas()[0].Titulo, "Informação...");
    // Both pictures showing: an operator with registration problems and a locally known sale.
    Preencher("DBUsuarioId", "20");
    AteOcioso();
    teste::SalvarCaptura(*tela, "tela_cancelamento_venda_local");

    // With no product rows left for the sale, recovering leaves the list as the operator made it.
    AdicionarProduto(Losartana, "1");
    Banco->Executar("DELETE FROM venda_autorizacao_fp");
    Botao("btnRecuperarAutorizacao")->click();
    EXPECT_EQ(grade->model()->rowCount(), 3);

    // An authorisation the branch does not know hides the alert and keeps the list.
    Preencher("DBAutorizacao", "555");
    EXPECT_FALSE(W<QLabel>("imgAlertaAutorizacao")->isVisible());
    EXPECT_EQ(grade->model()->rowCount(), 3);
}

// A sale recorded locally with a product whose quantity to cancel passes the field: the other products are listed,
// one box names the product left out, and the authorisation is taken, so that Tab moves on.
TEST_F(TelaCancelamento, ASaleWithAProductBeyondTheFieldListsTheOthersAndTakesTheAuthorisation)
{
    Banco->Executar("INSERT INTO produto (produto_id, barras, descricao, qtde_apres, apagado) VALUES "
                    "(4, '7891000000014', 'Produto Grande', 99999, 'N');"
                    "INSERT INTO venda_autorizacao_fp (pre_autorizacao, filial_id, produto_id, qtde_autorizada, "
                    "qtde_apresentacao) VALUES ('7.654.321', 1, 4, 99999, 99999), ('7.654.321', 1, 1, 2, 1)");
    AdicionarProduto(Metformina, "1"); // the operator's own, replaced by the sale's
    TRespostaCaixas caixas("venda_local_produto_alem_do_campo_caixa");
    Edit("DBAutorizacao")->setFocus();
    Teclar("7654321");
    Tecla(Qt::Key_Tab);
    // No window manager gives the window its activation back once the box is gone: the test gives it.
    tela->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tela.get()));
    AteOcioso();
    SalvarCaptura(*tela, "venda_local_produto_alem_do_campo");
    EXPECT_EQ(Linhas(), std::vector<std::string> {"7891000100103|Losartana 50mg|2|1|2"});
    EXPECT_EQ(caixas.Textos,
        std::vector<std::string> {"Informação... Qtde Cancelar inválida.\nQtde x Qtde Apres. passa do maior valor "
                                  "aceito, 2147483647.\nProduto não listado: 7891000000014."});
    EXPECT_EQ(Foco(), "EditBarras");
    EXPECT_EQ(Edit("DBAutorizacao")->text().toStdString(), "7654321");
    EXPECT_TRUE(W<QLabel>("imgAlertaAutorizacao")->isVisible());
}

TEST_F(TelaCancelamento, DatabaseErrorsGoToTheErrorDisplayAndLeaveTheScreenUsable)
{
    Preencher("DBAutorizacao", "1234567");
    Banco->Executar("DROP TABLE produto");
    Botao("btnRecuperarAutorizacao")->click();
    ASSERT_EQ(Caixas().size(), 1u);
    EXPECT_EQ(Caixas()[0].Icone, TIconeCaixa::Erro);
    EXPECT_EQ(Caixas()[0].Titulo, TituloAplicacao);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(W<QLabel>("PainelStatus")->text().indexOf("Recuperando"), -1);
    EXPECT_EQ(grade->model()->rowCount(), 2);

    // The user look-up fails the same way and the edit keeps its text for another try.
    Banco->Executar("DROP TABLE usuario");
    Preencher("DBUsuarioId", "10");
    ASSERT_EQ(Caixas().size(), 2u);
    EXPECT_EQ(Caixas()[1].Icone, TIconeCaixa::Erro);
    EXPECT_EQ(QApplication::focusWidget(), Edit("DBUsuarioId"));
    EXPECT_EQ(Edit("DBUsuarioNome")->text(), "");

    // The grid still refuses rows of its own after the failures.
    ClicarCelula(1, 0);
    Tecla(Qt::Key_Down);
    EXPECT_EQ(grade->model()->rowCount(), 2);
}

TEST_F(TelaCancelamento, TabAndShiftTabLeaveTheGridAtItsEnds)
{
    // An empty grid hands the focus on at once, both ways.
    grade->setFocus();
    Tecla(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Edit("EditQtde"));

    AdicionarProduto(Losartana, "1");
    AdicionarProduto(Metformina, "1");
    ClicarCelula(0, 0);
    Tecla(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Edit("EditQtde"));

    // Tab walks the cells, on to the next row after the last column, and leaves after the last cell.
    ClicarCelula(0, 3);
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(grade->currentIndex(), grade->model()->index(0, 4));
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(grade->currentIndex(), grade->model()->index(1, 0));
    // Past the last cell the focus goes on in tab order: to the send button when it can be pressed, else past the
    // disabled bottom buttons, round to the user number.
    ClicarCelula(1, 4);
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Edit("DBUsuarioId"));
    Preencher("DBUsuarioId", "10");
    Preencher("DBAutorizacao", "999");
    ClicarCelula(1, 4);
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Botao("btnEnviarCancelamento"));
    // Enter on a button moves on like Tab; it does not press it.
    Tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), Edit("DBUsuarioId"));
    EXPECT_TRUE(Dialogos().empty());

    // Shift+Tab past the first columns of a later row goes back a cell.
    ClicarCelula(1, 1);
    Tecla(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grade->currentIndex(), grade->model()->index(1, 0));
}

TEST_F(TelaCancelamento, KeypadMinusDeletesOnlyInTheGridAfterConfirmation)
{
    AdicionarProduto(Losartana, "1");
    AdicionarProduto(Metformina, "1");

    ClicarCelula(1, 1);
    TCaixaMensagem::ResponderProxima(TRespostaCaixa::Nao);
    QTest::keyClick(grade, Qt::Key_Minus, Qt::KeypadModifier);
    ASSERT_EQ(Caixas().size(), 1u);
    EXPECT_EQ(Caixas()[0].Texto, "Deseja realmente excluir o produto?");
    EXPECT_EQ(Caixas()[0].Titulo, "Confirmação...");
    EXPECT_EQ(Caixas()[0].Botoes, TBotoesCaixa::SimNao);
    EXPECT_EQ(Caixas()[0].Padrao, TRespostaCaixa::Nao);
    EXPECT_EQ(grade->model()->rowCount(), 2);

    TCaixaMensagem::ResponderProxima(TRespostaCaixa::Sim);
    QTest::keyClick(grade, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(Linhas(), std::vector<std::string> {"7891000100103|Losartana 50mg|1|30|30"});

    // Outside the grid the key is only a filtered character.
    Edit("EditQtde")->setFocus();
    QTest::keyClick(Edit("EditQtde"), Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(Caixas().size(), 2u);
    EXPECT_EQ(grade->model()->rowCount(), 1);

    // The labels delete as well.
    TCaixaMensagem::ResponderProxima(TRespostaCaixa::Sim);
    QTest::mouseClick(W<QLabel>("LabelExcluirSinal"), Qt::LeftButton);
    EXPECT_EQ(grade->model()->rowCount(), 0);
}

// The delete question as the operator answers it: S or N, with or without Alt.
TEST_F(TelaCancelamento, TheDeleteQuestionIsAnsweredWithSOrN)
{
    AdicionarProduto(Losartana, "1");
    AdicionarProduto(Metformina, "1");
    AdicionarProduto(Sinvastatina, "1");
    TCaixaMensagem::AtivarModoTeste(false);
    const TAoSair modoTeste([] { TCaixaMensagem::AtivarModoTeste(); });
    const std::tuple<Qt::Key, Qt::KeyboardModifiers, int> casos[] = {
        // key, modifiers, rows left
        {Qt::Key_N, Qt::NoModifier, 3},
        {Qt::Key_N, Qt::AltModifier, 3},
        {Qt::Key_S, Qt::NoModifier, 2},
        {Qt::Key_S, Qt::AltModifier, 1},
    };
    for (const auto& [tecla, mod, linhas] : casos) {
        SCOPED_TRACE(QKeySequence(tecla | mod).toString().toStdString());
        bool respondida = false;
        QTimer::singleShot(0, [&, tecla = tecla, mod = mod] {
            QWidget* caixa = nullptr;
            EXPECT_TRUE(QTest::qWaitFor([&] { return (caixa = QApplication::activeModalWidget()) != nullptr; }));
            if (!caixa)
                return;
            EXPECT_EQ(caixa->windowTitle(), "Confirmação...");
            if (linhas == 3 && mod == Qt::NoModifier)
                SalvarCaptura(*caixa, "excluir_produto");
            QTest::keyClick(caixa->windowHandle(), tecla, mod);
            respondida = QTest::qWaitFor([caixa] { return !caixa->isVisible(); });
            EXPECT_TRUE(respondida) << "the key did not answer the question";
            if (!respondida)
                caixa->close();
        });
        ClicarCelula(0, 1);
        QTest::keyClick(grade, Qt::Key_Minus, Qt::KeypadModifier);
        EXPECT_TRUE(respondida);
        EXPECT_EQ(grade->model()->rowCount(), linhas);
    }
}

TEST_F(TelaCancelamento, ColumnHintsAndTheStatusBarFollowThePointer)
{
    AdicionarProduto(Losartana, "1");
    const QModelIndex apres = grade->model()->index(0, 3);
    QTest::mouseMove(grade->viewport(), grade->visualRect(apres).center());
    AteOcioso();
    const QString dica = "Quantidade em Comprimidos/mL/Und. de cada Cartela/Frasco/Ampola ou Pacote.";
    EXPECT_EQ(grade->toolTip(), dica);
    EXPECT_EQ(W<QLabel>("PainelStatus")->text(), "   " + dica);

    QTest::mouseMove(Edit("EditBarras"));
    AteOcioso();
    EXPECT_EQ(W<QLabel>("PainelStatus")->text(), "   Informe o barras do medicamento a cancelar");
}

TEST_F(TelaCancelamento, CellsArePaintedWithTheStatedColours)
{
    AdicionarProduto(Losartana, "1");
    AdicionarProduto(Metformina, "1");
    ClicarCelula(1, 0);
    const auto cor = [this](int linha, int coluna) {
        const QImage imagem = grade->viewport()->grab().toImage();
        return imagem.pixelColor(grade->visualRect(grade->model()->index(linha, coluna)).topLeft() + QPoint(1, 1));
    };
    const QColor azulClaro(0xBA, 0xD3, 0xFE), amarelo(0xFC, 0xFD, 0xBD), amareloForte(0xF8, 0xFB, 0x71);
    EXPECT_EQ(cor(0, 0), azulClaro); // odd record
    EXPECT_EQ(cor(0, 2), amarelo); // editable column
    EXPECT_EQ(cor(1, 1), grade->palette().color(QPalette::Base)); // even record
    EXPECT_EQ(cor(1, 0), QColor(0x00, 0x00, 0x80)); // selected cell of the focused grid
    ClicarCelula(1, 3);
    EXPECT_EQ(cor(1, 3), amareloForte);
    EXPECT_EQ(cor(1, 0), grade->palette().color(QPalette::Base));
    // Without the focus no cell is shown selected.
    Edit("EditBarras")->setFocus();
    EXPECT_EQ(cor(1, 3), amarelo);
}

TEST_F(TelaCancelamento, GridTitlesTakeTheColourOfTheSettings)
{
    struct Caso
    {
        const char* Ini;
        QColor Cor;
    };
    for (const Caso& caso : {Caso {"", QColor(0x00, 0x40, 0x80)}, Caso {"[venda]\r\ncor=255\r\n", QColor(255, 0, 0)},
             Caso {"[Venda]\r\nCOR=$FF8000\r\n", QColor(0x00, 0x80, 0xFF)},
             Caso {"[venda]\r\ncor=-16777201\r\n", QColor(0x00, 0x40, 0x80)}}) {
        SCOPED_TRACE(caso.Ini);
        EscreverSistemaIni(std::string("[FilialMatriz]\r\nusa_fislogica=1\r\nCodLogica=1\r\n") + caso.Ini);
        AbrirTela();
        QHeaderView* titulos = tela->findChild<QTableView*>("gridProdutos")->horizontalHeader();
        const QImage imagem = titulos->grab().toImage();
        EXPECT_EQ(imagem.pixelColor(40, imagem.height() / 2), caso.Cor);
        EXPECT_EQ(imagem.pixelColor(120, 3), caso.Cor);
    }
}

TEST_F(TelaCancelamento, F1AndTheHelpPictureOpenThePortalForThisScreen)
{
    std::vector<std::string> abertos;
    {
        const TShellGravador shell;
        Edit("EditBarras")->setFocus();
        Tecla(Qt::Key_F1);
        QLabel* ajuda = W<QLabel>("ImagemAjuda");
        ASSERT_NE(ajuda, nullptr);
        EXPECT_EQ(ajuda->geometry(), QRect(580 - 5 - 102, 10, 102, 17));
        QTest::mouseClick(ajuda, Qt::LeftButton);
        abertos = shell.Abertos;
    }
    ASSERT_EQ(abertos.size(), 2u);
    for (const std::string& endereco : abertos)
        EXPECT_NE(endereco.find("&contexto=Cancelar Farmácia Popular"), std::string::npos) << endereco;
    EXPECT_TRUE(Caixas().empty());
}

} // namespace
