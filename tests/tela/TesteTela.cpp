/*
 * Base fixture for the screen tests, built on the database fixture. SetUp fixes the thousands
 * separator, clears the recorded message boxes and installs the test dialog; TearDown undoes these
 * in reverse order. AbrirTela builds the main window with a cancellation service whose transport
 * reads the fixture's timeout and failure switch. Keys always go to the focused widget, and the
 * cell readers use the product grid, so both require AbrirTela. AteOcioso waits until the event
 * loop has nothing left to do.
 */
#include "tela/TesteTela.h"

#include "cancel/TServicoEstorno.h"
#include "service/TTransporteHttps.h"
#include "util/Excecoes.h"
#include "util/SeparadorMilhar.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>

namespace teste {

void TesteTela::SetUp()
{
    TesteComBanco::SetUp();
    DefinirSeparadorMilhar(".");
    TCaixaMensagem::Limpar();
    Dialogo = std::make_unique<TDialogoEmTeste>();
}

void TesteTela::TearDown()
{
    tela.reset();
    Dialogo.reset();
    TCaixaMensagem::Limpar();
    DefinirSeparadorMilhar(std::nullopt);
    TesteComBanco::TearDown();
}

void TesteTela::AbrirTela()
{
    // The old window is destroyed first, so a test that opens the screen twice, as a restart,
    // never has two at once.
    tela.reset();
    // The factory captures this, so TempoTotalMs and FalharSemMensagem are read each time it is
    // called, not when AbrirTela runs.
    tela = std::make_unique<TFMainCancelarFP>(std::make_unique<TServicoEstorno>([this] {
        auto t = std::make_unique<TTransporteHttps>();
        t->TempoTotalMs = TempoTotalMs;
        if (FalharSemMensagem)
            t->AntesEnviar = [](const std::string&, std::string&) { throw Exception(""); };
        return t;
    }));
    tela->show();
    tela->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tela.get()));
    // grade is set only here, so Celula, Linhas and ClicarCelula must come after AbrirTela.
    grade = W<QTableView>("gridProdutos");
}

void TesteTela::Teclar(const QString& texto)
{
    // Each character is sent as its Latin-1 code, which suits the digits and slashes typed here.
    for (QChar c : texto)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

void TesteTela::Tecla(Qt::Key tecla, Qt::KeyboardModifiers mod)
{
    QTest::keyClick(QApplication::focusWidget(), tecla, mod);
}

void TesteTela::Preencher(const char* edit, const QString& texto)
{
    QLineEdit* e = Edit(edit);
    e->setFocus();
    // Selecting everything first makes the typed text replace the old value before Return confirms
    // it.
    e->selectAll();
    Teclar(texto);
    Tecla(Qt::Key_Return);
}

void TesteTela::AdicionarProduto(const QString& barras, const QString& qtde)
{
    Edit("EditBarras")->setFocus();
    Teclar(barras);
    Edit("EditQtde")->setFocus();
    Edit("EditQtde")->selectAll();
    Teclar(qtde);
    Tecla(Qt::Key_Return);
}

void TesteTela::ClicarCelula(int linha, int coluna)
{
    grade->setFocus();
    const QModelIndex i = grade->model()->index(linha, coluna);
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(i).center());
    ASSERT_EQ(grade->currentIndex(), i);
}

QString TesteTela::Celula(int linha, int coluna) const
{
    return grade->model()->index(linha, coluna).data().toString();
}

std::vector<std::string> TesteTela::Linhas() const
{
    std::vector<std::string> r;
    for (int l = 0; l < grade->model()->rowCount(); ++l) {
        QStringList celulas;
        for (int c = 0; c < grade->model()->columnCount(); ++c)
            celulas << Celula(l, c);
        // A row with cells "7891" and "Metformina" becomes "7891|Metformina".
        r.push_back(celulas.join('|').toStdString());
    }
    return r;
}

std::vector<std::string> TesteTela::Tela()
{
    std::vector<std::string> r;
    for (const char* nome : {"DBUsuarioId", "DBUsuarioNome", "DBAutorizacao"})
        r.push_back(Edit(nome)->text().toStdString());
    for (const std::string& linha : Linhas())
        r.push_back(linha);
    return r;
}

void TesteTela::AteOcioso()
{
    // A local loop, as the program's own: it blocks when no event is left, and that is the moment sought.
    QEventLoop laco;
    bool ocioso = false;
    // aboutToBlock fires when the dispatcher finds no pending event and is about to wait.
    const QMetaObject::Connection c
        = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] {
              ocioso = true;
              laco.quit();
          });
    // If the loop never goes idle, this timer ends it after EsperaMaximaMs with ocioso still
    // false.
    QTimer::singleShot(EsperaMaximaMs, &laco, &QEventLoop::quit);
    laco.exec();
    // Disconnecting keeps later idle moments in other loops from touching these locals once they
    // are gone.
    QObject::disconnect(c);
    EXPECT_TRUE(ocioso) << "the event loop never went idle";
}

} // namespace teste
