/*
 * Shows a dialog that lists the cancellations recorded in a TDiarioCancelamentos journal, filtered
 * by a period and an authorisation the operator types. TModeloHistorico holds the rows returned by
 * the journal's Listar and builds each cell's text only when the view asks for it. Filtrar checks
 * the typed filter, stores it in FFiltro and reloads both the rows and the journal's occurrences.
 * Moving the grid's current row asks the journal for that row's products and fills the lower
 * table. Exportar writes a CSV from FFiltro, so it follows the last filter applied rather than
 * what is typed now; every journal read goes through LerDiario, and each entry point from the UI
 * runs inside Proteger.
 */
#include "cancel/UFHistoricoCancelamentos.h"

#include "data/PastaExecutavel.h"
#include "diario/CsvDiario.h"
#include "diario/MomentoDiario.h"
#include "diario/TDiarioCancelamentos.h"
#include "ui/ErroPadrao.h"
#include "util/Arquivo.h"
#include "util/Mensagens.h"
#include "util/MotivoErroArquivo.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cerrno>
#include <sstream>

// The rows listed, without their products; texts made when a cell is painted, so that a long journal opens at
// the speed of its query.
class TModeloHistorico : public QAbstractTableModel
{
public:
    // Their count is the model's column count; data() maps columns 0 to 4 by position and sends
    // any other column to the service message.
    static constexpr const char* Titulos[]
        = {"Data e hora", "Operador", "Autorização", "Desfecho", "Código", "Mensagem do serviço"};

    // Replacing all rows inside a model reset makes the view drop its current index and selection;
    // Filtrar chooses the new current row afterwards.
    void Definir(std::vector<TLinhaDiario> linhas)
    {
        beginResetModel();
        FLinhas = std::move(linhas);
        endResetModel();
    }
    const std::vector<TLinhaDiario>& Linhas() const { return FLinhas; }

    // A flat table: any valid parent has no children.
    int rowCount(const QModelIndex& pai) const override { return pai.isValid() ? 0 : static_cast<int>(FLinhas.size()); }
    int columnCount(const QModelIndex& pai) const override
    {
        return pai.isValid() ? 0 : static_cast<int>(std::size(Titulos));
    }
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override
    {
        if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0
            && secao < static_cast<int>(std::size(Titulos)))
            return QString::fromUtf8(Titulos[secao]);
        return {};
    }
    // Display and tooltip get the same full text, so hovering over a cut-off cell shows all of it.
    QVariant data(const QModelIndex& celula, int papel) const override
    {
        if (papel != Qt::DisplayRole && papel != Qt::ToolTipRole)
            return {};
        // The row is not checked here; the view asks only for rows below rowCount.
        const TLinhaDiario& e = FLinhas[static_cast<std::size_t>(celula.row())];
        switch (celula.column()) {
        case 0:
            return QString::fromStdString(DataHoraBrasileira(e.Momento));
        case 1:
            return QString::fromStdString(e.UsuarioNome);
        case 2:
            return QString::fromStdString(e.Autorizacao);
        case 3:
            return QString::fromUtf8(TextoSituacao(e.Situacao));
        case 4:
            return QString::fromStdString(e.Codigo);
        default:
            return QString::fromStdString(e.Mensagem);
        }
    }

private:
    std::vector<TLinhaDiario> FLinhas;
};

namespace {

// The label's accelerator moves the focus to parceiro.
QLabel* Rotulo(const char* texto, QWidget* parceiro, QWidget* pai)
{
    auto* rotulo = new QLabel(QString::fromUtf8(texto), pai);
    rotulo->setBuddy(parceiro);
    return rotulo;
}

// Without auto-default, a focused button does not take Enter, so Enter keeps reaching the dialog's
// default button, Filtrar.
QPushButton* Botao(const char* nome, const char* texto, QWidget* pai)
{
    auto* botao = new QPushButton(QString::fromUtf8(texto), pai);
    botao->setObjectName(nome);
    botao->setAutoDefault(false);
    return botao;
}

// The validator lets through any run of digits and slashes up to 10 characters; whether that is a
// real date is judged later, in FiltroDigitado.
QLineEdit* EditData(const char* nome, QWidget* pai)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setPlaceholderText("dd/mm/aaaa");
    edit->setMaxLength(10);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9/]*"), edit));
    edit->setFixedWidth(90);
    return edit;
}

} // namespace

// FModelo is created in the initialiser list, so it exists before CriarComponentes hands it to the
// grid. The first Filtrar runs with empty edits, so the whole journal is listed, and a failure is
// shown while the dialog still opens.
TFHistoricoCancelamentos::TFHistoricoCancelamentos(TDiarioCancelamentos& diario, QWidget* parent)
    : QDialog(parent)
    , FDiario(diario)
    , FModelo(std::make_unique<TModeloHistorico>())
{
    setObjectName("FHistoricoCancelamentos");
    setWindowTitle(QString::fromUtf8("Histórico de cancelamentos enviados"));
    CriarComponentes();
    resize(900, 560);
    Proteger([this] { Filtrar(); });
}

// FModelo, a member, is destroyed after this body but before the QDialog base deletes the child
// grid.
TFHistoricoCancelamentos::~TFHistoricoCancelamentos()
{
    // The views go before the model they show.
    FGrade->setModel(nullptr);
}

void TFHistoricoCancelamentos::CriarComponentes()
{
    // Shows the journal's occurrences in red; it stays hidden until Filtrar finds at least one.
    FOcorrencias = new QLabel(this);
    FOcorrencias->setObjectName("lblOcorrencias");
    FOcorrencias->setWordWrap(true);
    FOcorrencias->setStyleSheet("color: #b00000;");
    FOcorrencias->hide();
    // Where the journal is read from: beside the program, or on this machine when the program's folder is on the
    // network.
    FArquivo = new QLabel(QString::fromUtf8("Diário: %1").arg(QString::fromStdString(FDiario.Caminho())), this);
    FArquivo->setObjectName("lblArquivoDiario");
    FArquivo->setTextInteractionFlags(Qt::TextSelectableByMouse);

    FDesde = EditData("EditDesde", this);
    FAte = EditData("EditAte", this);
    // Digits only, up to 20; an empty text sets no authorisation filter.
    FAutorizacao = new QLineEdit(this);
    FAutorizacao->setObjectName("EditAutorizacao");
    FAutorizacao->setMaxLength(20);
    FAutorizacao->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), FAutorizacao));
    QPushButton* filtrar = Botao("btnFiltrar", "&Filtrar", this);
    // Enter in any filter filters.
    filtrar->setDefault(true);
    FQuantidade = new QLabel(this);
    FQuantidade->setObjectName("lblQuantidade");

    auto* filtros = new QHBoxLayout;
    filtros->addWidget(Rotulo("&Desde:", FDesde, this));
    filtros->addWidget(FDesde);
    filtros->addWidget(Rotulo("&Até:", FAte, this));
    filtros->addWidget(FAte);
    filtros->addWidget(Rotulo("A&utorização:", FAutorizacao, this));
    filtros->addWidget(FAutorizacao, 1);
    filtros->addWidget(filtrar);

    FGrade = new QTableView(this);
    FGrade->setObjectName("gridHistorico");
    // The dialog owns the model through FModelo; the view only points at it.
    FGrade->setModel(FModelo.get());
    FGrade->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrade->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrade->setTabKeyNavigation(false);
    FGrade->verticalHeader()->hide();
    // Fixed row heights: a long journal is never measured row by row.
    FGrade->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row gets the font's height plus 6 pixels.
    FGrade->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // These five widths cover columns 0 to 4; the sixth column, the message, stretches to fill the
    // rest.
    const int larguras[] = {125, 150, 110, 150, 55};
    for (int c = 0; c < static_cast<int>(std::size(larguras)); ++c)
        FGrade->setColumnWidth(c, larguras[c]);
    FGrade->horizontalHeader()->setStretchLastSection(true);
    // Filtrar's selectRow also fires this signal, so the first row's products load right after
    // each filter.
    connect(FGrade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this] { Proteger([this] { MostrarProdutos(); }); });
    auto* rotuloGrade = Rotulo("Ca&ncelamentos enviados:", FGrade, this);

    // The four columns match the four texts built per product in MostrarProdutos.
    FProdutos = new QTableWidget(0, 4, this);
    FProdutos->setObjectName("gridProdutosHistorico");
    FProdutos->setHorizontalHeaderLabels({"Barras", "Qtde enviada", "Qtde cancelada", QString::fromUtf8("Observação")});
    FProdutos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FProdutos->setTabKeyNavigation(false);
    FProdutos->verticalHeader()->hide();
    FProdutos->setColumnWidth(0, 120);
    FProdutos->horizontalHeader()->setStretchLastSection(true);
    FProdutos->setMaximumHeight(130);
    auto* rotuloProdutos = Rotulo("&Produtos do cancelamento selecionado:", FProdutos, this);

    QPushButton* exportar = Botao("btnExportar", "Exportar &CSV...", this);
    QPushButton* fechar = Botao("btnFecharHistorico", "F&echar", this);
    connect(filtrar, &QPushButton::clicked, this, [this] { Proteger([this] { Filtrar(); }); });
    connect(exportar, &QPushButton::clicked, this, [this] { Proteger([this] { Exportar(); }); });
    // Esc rejects the dialog as well, through QDialog.
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(FQuantidade, 1);
    botoes->addWidget(exportar);
    botoes->addWidget(fechar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FOcorrencias);
    layout->addLayout(filtros);
    layout->addWidget(rotuloGrade);
    layout->addWidget(FGrade, 1);
    layout->addWidget(rotuloProdutos);
    layout->addWidget(FProdutos);
    layout->addLayout(botoes);
    layout->addWidget(FArquivo);
    // The tab order follows the screen from top to bottom: filters, Filtrar, both grids, then the
    // buttons.
    setTabOrder(FDesde, FAte);
    setTabOrder(FAte, FAutorizacao);
    setTabOrder(FAutorizacao, filtrar);
    setTabOrder(filtrar, FGrade);
    setTabOrder(FGrade, FProdutos);
    setTabOrder(FProdutos, exportar);
    setTabOrder(exportar, fechar);
    FDesde->setFocus();
}

std::optional<TFiltroDiario> TFHistoricoCancelamentos::FiltroDigitado()
{
    // An empty date edit leaves its bound empty, which means no limit on that side.
    TFiltroDiario filtro;
    for (auto [edit, data, nome] :
        {std::tuple {FDesde, &filtro.Desde, "Desde"}, std::tuple {FAte, &filtro.Ate, "Até"}}) {
        const std::string texto = edit->text().trimmed().toStdString();
        if (texto.empty())
            continue;
        *data = DataBrasileiraParaIso(texto);
        // DataBrasileiraParaIso gives an empty text when the day typed is not a date.
        if (data->empty()) {
            Avisar(std::string("Data inválida em \"") + nome + "\": \"" + texto + "\". Informe o dia como dd/mm/aaaa.");
            edit->setFocus();
            edit->selectAll();
            return std::nullopt;
        }
    }
    // Both bounds are compared as strings; for year-month-day text, string order is date order.
    if (!filtro.Desde.empty() && !filtro.Ate.empty() && filtro.Desde > filtro.Ate) {
        Avisar("O período está invertido: \"Desde\" " + FDesde->text().trimmed().toStdString() + " é depois de \"Até\" "
            + FAte->text().trimmed().toStdString() + ".");
        FDesde->setFocus();
        FDesde->selectAll();
        return std::nullopt;
    }
    // The text is taken untrimmed; the validator already keeps it to digits.
    filtro.Autorizacao = FAutorizacao->text().toStdString();
    return filtro;
}

// The result type is whatever the reading returns. Only EDiarioError is caught and thrown again
// with the journal's path in front; any other exception passes through unchanged.
template <class F> auto TFHistoricoCancelamentos::LerDiario(F leitura) -> decltype(leitura())
{
    try {
        return leitura();
    } catch (const EDiarioError& e) {
        throw EDiarioError("Não foi possível ler o diário de cancelamentos \"" + FDiario.Caminho() + "\": " + e.what());
    }
}

bool TFHistoricoCancelamentos::Filtrar()
{
    const std::optional<TFiltroDiario> filtro = FiltroDigitado();
    if (!filtro)
        return false;
    // Stored before reading, so Exportar uses this filter even if the reading below fails.
    FFiltro = *filtro;
    FModelo->Definir(LerDiario([this] { return FDiario.Listar(FFiltro); }));
    const std::vector<std::string> ocorrencias = LerDiario([this] { return FDiario.Ocorrencias(); });
    QString texto;
    for (const std::string& o : ocorrencias)
        texto += (texto.isEmpty() ? "" : "\n") + QString::fromStdString(o);
    FOcorrencias->setText(texto);
    FOcorrencias->setVisible(!texto.isEmpty());
    const std::size_t n = FModelo->Linhas().size();
    // One row reads in the singular; zero or more than one read in the plural.
    FQuantidade->setText(
        n == 1 ? QString::fromUtf8("1 cancelamento listado") : QString::fromUtf8("%1 cancelamentos listados").arg(n));
    // Choosing row 0 fires currentRowChanged, which loads its products; an empty list fires
    // nothing, so the products table is cleared here.
    if (n > 0)
        FGrade->selectRow(0);
    else
        MostrarProdutos();
    return true;
}

void TFHistoricoCancelamentos::MostrarProdutos()
{
    // Cleared first, so no current row, or a failed reading, leaves the table empty rather than
    // showing the previous row's products.
    FProdutos->setRowCount(0);
    const int linha = FGrade->currentIndex().row();
    if (linha < 0 || linha >= static_cast<int>(FModelo->Linhas().size()))
        return;
    // The products are asked for by the row's Id, not by its position.
    const long long id = FModelo->Linhas()[static_cast<std::size_t>(linha)].Id;
    const std::vector<TProdutoDiario> produtos = LerDiario([&] { return FDiario.Produtos(id); });
    FProdutos->setRowCount(static_cast<int>(produtos.size()));
    for (int i = 0; i < static_cast<int>(produtos.size()); ++i) {
        const TProdutoDiario& p = produtos[static_cast<std::size_t>(i)];
        // A missing quantity shows as an empty cell. QtEstornada is written with the Brazilian
        // locale, using a decimal comma, while Quantidade uses QString::number.
        const QString textos[]
            = {QString::fromStdString(p.Barras), p.Quantidade ? QString::number(*p.Quantidade) : QString(),
                p.QtEstornada ? QLocale(QLocale::Portuguese, QLocale::Brazil).toString(*p.QtEstornada) : QString(),
                QString::fromStdString(p.Observacao)};
        for (int c = 0; c < 4; ++c)
            FProdutos->setItem(i, c, new QTableWidgetItem(textos[c]));
    }
}

// Asks for a file, builds the whole CSV in memory and only then writes it. It returns false when
// the operator cancels or the file cannot be written, and the operator is told why.
bool TFHistoricoCancelamentos::Exportar()
{
    // Never the program's own folder at first: the journal's files are there, and the user's documents are where
    // a file to send on is looked for.
    if (PastaExportacao.isEmpty())
        PastaExportacao = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString sugestao = QDir(PastaExportacao).filePath("historico_cancelamentos.csv");
    // When EscolherArquivo is set, it takes the place of the save dialog.
    const QString escolhido = EscolherArquivo ? EscolherArquivo(this, sugestao)
                                              : QFileDialog::getSaveFileName(this, "Exportar histórico", sugestao,
                                                  QString::fromUtf8("Planilha CSV (*.csv);;Todos os arquivos (*)"));
    if (escolhido.isEmpty())
        return false;
    // The chosen folder is offered on the next export.
    PastaExportacao = QFileInfo(escolhido).absolutePath();
    std::ostringstream csv;
    // The journal is read before the file is opened, so a failed reading creates no file.
    EscreverCsvDiario(csv, LerDiario([this] { return FDiario.Consultar(FFiltro, true); }));
    const std::string caminho = escolhido.toStdString();
    const std::string conteudo = csv.str();
    // The reason is that of the call that failed: opening, writing, or closing (which may write the last part).
    int erro = 0;
    // Only the first failure is kept, using errno when it is set and EIO otherwise. For example,
    // if fwrite fails with ENOSPC and fclose then fails too, erro stays ENOSPC.
    const auto falhou = [&erro] { erro = erro ? erro : errno ? errno : EIO; };
    // Cleared so that a stale errno from earlier work is not reported as this export's reason.
    errno = 0;
    // Binary mode writes the CSV's bytes as they are, with no translation of line ends.
    std::FILE* arquivo = AbrirArquivo(caminho, "wb");
    if (!arquivo) {
        falhou();
    } else {
        if (std::fwrite(conteudo.data(), 1, conteudo.size(), arquivo) != conteudo.size())
            falhou();
        // The file is closed even after a failed write, and a close that fails counts as a
        // failure.
        if (std::fclose(arquivo) != 0)
            falhou();
    }
    if (erro != 0) {
        Avisar("Não foi possível gravar o arquivo \"" + caminho + "\": " + MotivoErroArquivo(erro) + ".");
        return false;
    }
    Informar("Histórico exportado para \"" + caminho + "\".", "Informação...");
    return true;
}
