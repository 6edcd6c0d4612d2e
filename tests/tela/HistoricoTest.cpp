// The history of the cancellations sent, opened from the screen and driven with the keyboard alone.
#include "tela/TesteTela.h"

#include "cancel/UFHistoricoCancelamentos.h"
#include "data/PastaExecutavel.h"
#include "diario/TDiarioCancelamentos.h"
#include "support/Captura.h"
#include "util/TravaArquivo.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace teste;

class Historico : public TesteTela
{
protected:
    static TEnvioDiario Envio(const std::string& autorizacao, const std::string& momento)
    {
        TEnvioDiario e;
        e.Momento = momento;
        e.FilialCnpj = "11222333000181";
        e.UsuarioId = 1;
        e.UsuarioNome = "Ana Souza";
        e.Autorizacao = autorizacao;
        e.Produtos = {{Metformina, 120, std::nullopt, ""}, {Losartana, 30, std::nullopt, ""}};
        return e;
    }
    void Registrar(const std::string& autorizacao, const std::string& momento, TDesfechoDiario desfecho)
    {
        TDiarioCancelamentos diario(TDiarioCancelamentos::CaminhoPadrao());
        diario.RegistrarDesfecho(diario.RegistrarEnvio(Envio(autorizacao, momento)), desfecho);
    }
    // Opens the history with Alt+H and runs `operador` inside it once it is up (it is modal: what the operator
    // does in it runs from inside its own event loop); the window is closed afterwards however that ends.
    void NoHistorico(const std::function<void(QWidget*)>& operador)
    {
        bool feito = false;
        QTimer sonda;
        sonda.setInterval(20);
        QObject::connect(&sonda, &QTimer::timeout, [&] {
            QWidget* janela = QApplication::activeModalWidget();
            if (!janela || janela->objectName() != "FHistoricoCancelamentos" || !janela->isActiveWindow())
                return;
            sonda.stop();
            const auto fechar = qScopeGuard([janela, &feito] {
                janela->close();
                feito = true;
            });
            operador(janela);
        });
        sonda.start();
        Tecla(Qt::Key_H, Qt::AltModifier);
        EXPECT_EM_TEMPO(feito && !QApplication::activeModalWidget());
    }
};

TEST_F(Historico, ASendAnEarlierRunLeftWithoutAnswerIsToldOverTheScreenOnceWhenItOpens)
{
    {
        // That program ended during the call.
        TDiarioCancelamentos anterior(TDiarioCancelamentos::CaminhoPadrao());
        anterior.RegistrarEnvio(Envio("555000111", "2026-05-04T14:03:27-03:00"));
    }
    AbrirTela();
    ASSERT_EM_TEMPO(!Caixas().empty());
    EXPECT_EQ(Caixas()[0].Titulo, "Atenção...");
    EXPECT_NE(Caixas()[0].Texto.find("Autorização 555000111, enviada em 04/05/2026 14:03:27 por Ana Souza"),
        std::string::npos)
        << Caixas()[0].Texto;
    EXPECT_NE(Caixas()[0].Texto.find("O resultado é desconhecido"), std::string::npos);

    // The next start has nothing more to tell.
    AbrirTela();
    AteOcioso();
    AteOcioso();
    EXPECT_EQ(Caixas().size(), 1u);
}

TEST_F(Historico, OpensWithAltHFiltersWithEnterAndExportsFromItsButton)
{
    Registrar("123456789", "2026-04-30T10:00:00-03:00",
        {TSituacaoDiario::Aceito, "00E", "", "81", {{Metformina, {}, 120, ""}}});
    Registrar("987654321", "2026-05-02T11:00:00-03:00",
        {TSituacaoDiario::Recusado, "04E", "Autorização não encontrada.", "", {}});
    Registrar("123456789", "2026-05-03T12:00:00-03:00", {TSituacaoDiario::Falha, "", "Tempo esgotado.", "", {}});
    AbrirTela();
    const std::string csv = PastaExecutavel() + "exportado.csv";
    TFHistoricoCancelamentos::EscolherArquivo = [&](QWidget*, const QString&) { return QString::fromStdString(csv); };

    bool conferido = false;
    NoHistorico([&](QWidget* janela) {
        auto* grade = janela->findChild<QTableView*>("gridHistorico");
        auto* produtos = janela->findChild<QTableWidget*>("gridProdutosHistorico");
        // Newest first, the first row selected with its products below.
        ASSERT_EQ(grade->model()->rowCount(), 3);
        EXPECT_EQ(grade->model()->index(0, 0).data().toString(), "03/05/2026 12:00:00");
        EXPECT_EQ(grade->model()->index(1, 3).data().toString(), "Recusado");
        EXPECT_EQ(grade->model()->index(1, 5).data().toString(), "Autorização não encontrada.");
        EXPECT_EQ(produtos->rowCount(), 2);
        SalvarCaptura(*janela, "historico");

        // A period from the first filter, then the authorisation through its accelerator; Enter filters.
        Teclar("01/05/2026");
        Tecla(Qt::Key_U, Qt::AltModifier);
        Teclar("123456789");
        Tecla(Qt::Key_Return);
        ASSERT_EQ(grade->model()->rowCount(), 1)
            << janela->findChild<QLineEdit*>("EditDesde")->text().toStdString() << "|"
            << janela->findChild<QLineEdit*>("EditAutorizacao")->text().toStdString() << "|"
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "-");
        EXPECT_EQ(grade->model()->index(0, 3).data().toString(), "Falha no envio");

        // A date that is no day is refused, and the list stays.
        Tecla(Qt::Key_A, Qt::AltModifier);
        Teclar("31/04/2026");
        Tecla(Qt::Key_Return);
        ASSERT_FALSE(Caixas().empty());
        EXPECT_NE(Caixas().back().Texto.find("Data inválida em \"Até\""), std::string::npos);
        EXPECT_EQ(grade->model()->rowCount(), 1);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), "EditAte");
        Tecla(Qt::Key_A, Qt::ControlModifier);
        Tecla(Qt::Key_Backspace);
        Tecla(Qt::Key_Return);
        ASSERT_EQ(grade->model()->rowCount(), 1);

        // From the date edit to the export button, through the authorisation, the filter button and both grids.
        for (int i = 0; i < 5; ++i)
            Tecla(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget()->objectName(), "btnExportar");
        Tecla(Qt::Key_Space);
        EXPECT_NE(Caixas().back().Texto.find("Histórico exportado para"), std::string::npos) << Caixas().back().Texto;
        Tecla(Qt::Key_Escape);
        conferido = true;
    });
    EXPECT_TRUE(conferido);
    TFHistoricoCancelamentos::EscolherArquivo = nullptr;

    const std::string exportado = Pasta->Ler("exportado.csv");
    EXPECT_EQ(exportado.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(std::count(exportado.begin(), exportado.end(), '\n'), 2);
    EXPECT_NE(exportado.find("\r\n03/05/2026 12:00:00;Ana Souza;=\"123456789\";Falha no envio;;Tempo esgotado.;"),
        std::string::npos);
}

} // namespace

namespace {

TEST_F(Historico, AReversedPeriodIsRefusedAndAFailedExportSaysWhyInPortuguese)
{
    Registrar("123456789", "2026-05-02T11:00:00-03:00", {TSituacaoDiario::Aceito, "00E", "", "81", {}});
    AbrirTela();
    const std::string naoExiste = PastaExecutavel() + "nao-existe/h.csv";
    TFHistoricoCancelamentos::EscolherArquivo
        = [&](QWidget*, const QString&) { return QString::fromStdString(naoExiste); };
    const auto restaurar = qScopeGuard([] { TFHistoricoCancelamentos::EscolherArquivo = nullptr; });
    NoHistorico([&](QWidget* janela) {
        auto* grade = janela->findChild<QTableView*>("gridHistorico");
        ASSERT_EQ(grade->model()->rowCount(), 1);
        // The journal read is named.
        EXPECT_EQ(janela->findChild<QLabel*>("lblArquivoDiario")->text().toStdString(),
            "Diário: " + TDiarioCancelamentos::CaminhoPadrao());

        Teclar("03/05/2026");
        Tecla(Qt::Key_A, Qt::AltModifier);
        Teclar("01/05/2026");
        Tecla(Qt::Key_Return);
        ASSERT_FALSE(Caixas().empty());
        EXPECT_EQ(
            Caixas().back().Texto, "O período está invertido: \"Desde\" 03/05/2026 é depois de \"Até\" 01/05/2026.");
        EXPECT_EQ(grade->model()->rowCount(), 1);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), "EditDesde");

        // A button's accelerator clicks it a moment later, as the mouse would.
        Tecla(Qt::Key_C, Qt::AltModifier);
        EXPECT_EM_TEMPO(Caixas().back().Texto.starts_with("Não foi possível gravar"));
        EXPECT_EQ(
            Caixas().back().Texto, "Não foi possível gravar o arquivo \"" + naoExiste + "\": a pasta não existe.");
    });
}

TEST_F(Historico, AJournalThatCannotBeOpenedIsNamedWithItsReason)
{
    std::filesystem::create_directory(TDiarioCancelamentos::CaminhoPadrao());
    AbrirTela();
    Caixas().clear();
    NoHistorico([&](QWidget*) {
        ASSERT_FALSE(Caixas().empty());
        EXPECT_TRUE(Caixas()[0].Texto.starts_with("Não foi possível ler o diário de cancelamentos \""
            + TDiarioCancelamentos::CaminhoPadrao() + "\": o arquivo não pôde ser aberto"))
            << Caixas()[0].Texto;
    });
}

TEST_F(Historico, TheExportDialogBrowsingTheJournalsFolderLeavesThisProgramsCallUnderWay)
{
    AbrirTela();
    // A call of this program under way: its row "sent", its session held.
    TDiarioCancelamentos diario(TDiarioCancelamentos::CaminhoPadrao());
    diario.RegistrarEnvio(Envio("555000111", "2026-05-04T14:03:27-03:00"));
    const auto chamadaEmCurso = [] {
        // Another program, as it would look from the same workstation.
        const pid_t filho = fork();
        if (filho == 0) {
            TDiarioCancelamentos outro(TDiarioCancelamentos::CaminhoPadrao());
            const auto anterior = outro.UltimoCancelamentoEfetivo("11222333000181", "555000111");
            _exit(
                outro.MarcarEnviosInterrompidos().empty() && anterior && anterior->Situacao == TSituacaoDiario::Enviado
                    ? 0
                    : 1);
        }
        int estado = 0;
        waitpid(filho, &estado, 0);
        return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    };
    ASSERT_TRUE(chamadaEmCurso());

    // The real save dialog, showing the folder of the journal's files, then cancelled.
    TFHistoricoCancelamentos::PastaExportacao = QString::fromStdString(PastaExecutavel());
    NoHistorico([&](QWidget*) {
        bool listado = false;
        bool todos = false;
        QElapsedTimer desde;
        desde.start();
        QTimer sonda;
        sonda.setInterval(20);
        QObject::connect(&sonda, &QTimer::timeout, [&] {
            auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* modelo = dialogo ? dialogo->findChild<QFileSystemModel*>() : nullptr;
            if (!modelo)
                return;
            // Every file shown, not only the spreadsheets: the second type of file, chosen with the keys.
            if (auto* tipos = dialogo->findChild<QComboBox*>("fileTypeCombo"); tipos && !todos) {
                todos = true;
                tipos->setFocus();
                QTest::keyClick(tipos, Qt::Key_Down);
                return;
            }
            const QModelIndex pasta = modelo->index(QString::fromStdString(PastaExecutavel()));
            // Every file of the folder listed, with its icon and type, as the operator sees them.
            int vistos = 0;
            int diario = 0;
            for (int i = 0; i < modelo->rowCount(pasta); ++i) {
                const QModelIndex arquivo = modelo->index(i, 0, pasta);
                vistos += !modelo->data(arquivo, Qt::DecorationRole).isNull()
                    && !modelo->data(modelo->index(i, 2, pasta)).toString().isEmpty();
                diario += modelo->data(arquivo).toString().startsWith("diario_cancelamentos.db");
            }
            listado = diario >= 3 && vistos == modelo->rowCount(pasta);
            if (!listado && desde.elapsed() < 10000)
                return;
            sonda.stop();
            SalvarCaptura(*dialogo, "historico-exportar-pasta-do-diario");
            dialogo->reject();
        });
        sonda.start();
        // A button's accelerator clicks it a moment later, as the mouse would.
        Tecla(Qt::Key_C, Qt::AltModifier);
        EXPECT_EM_TEMPO(listado);
    });
    TFHistoricoCancelamentos::PastaExportacao.clear();
    EXPECT_TRUE(chamadaEmCurso());
    EXPECT_EQ(diario.Listar({}).at(0).Situacao, TSituacaoDiario::Enviado);
}

} // namespace
