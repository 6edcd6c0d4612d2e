// The history of the cancellations sent, opened from the screen and driven with the keyboard alone.
#include "tela/TesteTela.h"

#include "cancel/UFHistoricoCancelamentos.h"
#include "data/PastaExecutavel.h"
#include "diario/TDiarioCancelamentos.h"
#include "support/Captura.h"

#include <QScopeGuard>
#include <QTableWidget>
#include <QTimer>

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
    // The window is modal: what the operator does in it runs once it is up, from inside its own event loop.
    QTimer sonda;
    sonda.setInterval(20);
    QObject::connect(&sonda, &QTimer::timeout, [&] {
        QWidget* janela = QApplication::activeModalWidget();
        if (!janela || janela->objectName() != "FHistoricoCancelamentos" || !janela->isActiveWindow())
            return;
        sonda.stop();
        // However the checks end, the window goes, so that the test goes on.
        const auto fechar = qScopeGuard([janela] { janela->close(); });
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
    sonda.start();
    Tecla(Qt::Key_H, Qt::AltModifier);
    EXPECT_EM_TEMPO(conferido && !QApplication::activeModalWidget());
    TFHistoricoCancelamentos::EscolherArquivo = nullptr;

    const std::string exportado = Pasta->Ler("exportado.csv");
    EXPECT_EQ(exportado.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(std::count(exportado.begin(), exportado.end(), '\n'), 2);
    EXPECT_NE(exportado.find("\r\n03/05/2026 12:00:00;Ana Souza;123456789;Falha no envio;;Tempo esgotado.;"),
        std::string::npos);
}

} // namespace
