#include "widgets/TGradeDados.h"

#include "ui/ErroPadrao.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

namespace {
const QColor CorLinhaColuna(192, 192, 192);
constexpr int AlturaLinha = 18;
constexpr int MargemTexto = 2;
} // namespace

// Paints the cells through the grid's painting hook and makes the cell editors: integer fields take
// digits and a sign only, as the field itself would.
class TDelegadoGrade : public QStyledItemDelegate
{
public:
    explicit TDelegadoGrade(TGradeDados& grade)
        : QStyledItemDelegate(&grade)
        , FGrade(grade)
    {
    }

    QWidget* Editor() const { return FEditor; }
    // Whether the model refused the text of the last editor handed over since the mark was cleared.
    bool Recusado() const { return FRecusado; }
    void LimparRecusa() { FRecusado = false; }

    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override
    {
        p->save();
        const bool selecionada = indice == FGrade.currentIndex() && FGrade.TemFoco();
        p->setBrush(FGrade.palette().color(QPalette::Base));
        p->setPen(FGrade.palette().color(QPalette::Text));
        if (FGrade.AoDesenharCelula)
            FGrade.AoDesenharCelula(*p, opcao.rect, indice, selecionada);
        else
            FGrade.DesenharCelulaPadrao(*p, opcao.rect, indice);
        // Column lines only: a grid of this kind draws no line between rows.
        p->setPen(CorLinhaColuna);
        p->drawLine(opcao.rect.topRight(), opcao.rect.bottomRight());
        p->restore();
    }

    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex& indice) const override
    {
        auto* editor = new QLineEdit(pai);
        editor->setObjectName("EditorCelula");
        editor->setFrame(false);
        if (FGrade.Modelo() && FGrade.Modelo()->CampoDaColuna(indice.column()).Tipo() == TTipoCampoTabela::Inteiro) {
            editor->setValidator(new QRegularExpressionValidator(QRegularExpression("[-+0-9]*"), editor));
            editor->setAlignment(Qt::AlignRight);
        }
        FEditor = editor;
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* modelo, const QModelIndex& indice) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (!edit)
            QStyledItemDelegate::setModelData(editor, modelo, indice);
        else if (!modelo->setData(indice, edit->text(), Qt::EditRole))
            FRecusado = true;
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& opcao, const QModelIndex&) const override
    {
        editor->setGeometry(opcao.rect.adjusted(0, 0, -1, 0));
    }

private:
    TGradeDados& FGrade;
    mutable QPointer<QWidget> FEditor;
    mutable bool FRecusado = false;
};

TGradeDados::TGradeDados(QWidget* parent)
    : QTableView(parent)
    , FDelegado(new TDelegadoGrade(*this))
{
    setItemDelegate(FDelegado);
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setTabKeyNavigation(true);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(AlturaLinha);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setFixedHeight(AlturaLinha + 1);
    horizontalHeader()->viewport()->setMouseTracking(true);
    horizontalHeader()->viewport()->installEventFilter(this);
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
    connect(qApp, &QApplication::focusChanged, this, &TGradeDados::FocoMudou);
}

TGradeDados::~TGradeDados() = default;

void TGradeDados::DefinirModelo(TModeloTabela* modelo)
{
    FModelo = modelo;
    setModel(modelo);
    if (!modelo)
        return;
    // A column's width leaves out the line drawn at its right.
    for (int c = 0; c < modelo->columnCount(); ++c)
        horizontalHeader()->resizeSection(c, modelo->Coluna(c).Largura + 1);
    connect(modelo, &TModeloTabela::LinhaAtualMudou, this, &TGradeDados::SincronizarLinhaAtual);
    if (Tabela() && Tabela()->LinhaAtual() >= 0)
        SincronizarLinhaAtual(Tabela()->LinhaAtual());
}

void TGradeDados::DefinirCorTitulos(const QColor& cor)
{
    if (cor == FCorTitulos)
        return;
    FCorTitulos = cor;
    horizontalHeader()->setStyleSheet(QString("QHeaderView::section { background-color: %1; color: white; "
                                              "border: none; border-right: 1px solid %2; padding-left: %3px; }")
                                          .arg(cor.name(), CorLinhaColuna.name())
                                          .arg(MargemTexto));
}

bool TGradeDados::Contem(const QWidget* w) const
{
    return w && (w == this || isAncestorOf(w));
}

bool TGradeDados::TemFoco() const
{
    return Contem(QApplication::focusWidget());
}

int TGradeDados::ColunaSelecionada() const
{
    return currentIndex().isValid() ? currentIndex().column() : 0;
}

bool TGradeDados::ConfirmarEdicao()
{
    QWidget* editor = FDelegado->Editor();
    if (!editor || state() != QAbstractItemView::EditingState)
        return true;
    FDelegado->LimparRecusa();
    commitData(editor);
    const bool aceito = !FDelegado->Recusado();
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return aceito;
}

void TGradeDados::MoverCelula(bool avancar)
{
    ConfirmarEdicao();
    const QModelIndex destino = moveCursor(avancar ? MoveNext : MovePrevious, Qt::NoModifier);
    if (destino.isValid())
        setCurrentIndex(destino);
}

void TGradeDados::DesenharCelulaPadrao(QPainter& p, const QRect& retangulo, const QModelIndex& indice) const
{
    p.fillRect(retangulo, p.brush());
    const auto alinhamento = Qt::Alignment(indice.data(Qt::TextAlignmentRole).toInt());
    const QRect area = retangulo.adjusted(MargemTexto, 0, -MargemTexto - 1, 0);
    p.save();
    p.setClipRect(area);
    p.drawText(area, static_cast<int>(alinhamento), indice.data(Qt::DisplayRole).toString());
    p.restore();
}

void TGradeDados::SincronizarLinhaAtual(int linha)
{
    if (!FModelo || linha < 0 || linha >= FModelo->rowCount())
        return;
    const QModelIndex destino = FModelo->index(linha, ColunaSelecionada());
    if (destino == currentIndex())
        return;
    FSincronizando = true;
    selectionModel()->setCurrentIndex(destino, QItemSelectionModel::NoUpdate);
    FSincronizando = false;
}

void TGradeDados::currentChanged(const QModelIndex& atual, const QModelIndex& anterior)
{
    // The base commits an editor left open on the previous cell, so that row gets its text first.
    QTableView::currentChanged(atual, anterior);
    viewport()->update();
    TTabelaMemoria* tabela = Tabela();
    if (FSincronizando || !tabela || !atual.isValid() || atual.row() == tabela->LinhaAtual())
        return;
    try {
        tabela->IrPara(atual.row());
    } catch (const std::exception& e) {
        MostrarExcecao(e);
    }
    // The row left could not be posted: the selection stays with the table.
    if (tabela->LinhaAtual() != atual.row())
        QMetaObject::invokeMethod(
            this, [this, tabela] { SincronizarLinhaAtual(tabela->LinhaAtual()); }, Qt::QueuedConnection);
}

void TGradeDados::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint dica)
{
    // A box shown while the editor's text was handed over (a refused value) takes the activation from the window,
    // which still means to give its focus back to the editor. The editor goes away meanwhile, and the window, active
    // again, would give the focus to its first control: it goes to the grid instead, on the cell just edited.
    const bool focoNoEditor = editor && window()->focusWidget() == editor;
    QTableView::closeEditor(editor, dica);
    if (focoNoEditor && window()->focusWidget() != this)
        setFocus(Qt::OtherFocusReason);
}

void TGradeDados::keyPressEvent(QKeyEvent* evento)
{
    // Escape on a row being edited gives its stored values back.
    if (evento->key() == Qt::Key_Escape && state() != QAbstractItemView::EditingState && Tabela()
        && Tabela()->EmEdicao()) {
        Tabela()->Cancel();
        evento->accept();
        return;
    }
    QTableView::keyPressEvent(evento);
}

void TGradeDados::mouseMoveEvent(QMouseEvent* evento)
{
    const QPoint p = evento->position().toPoint();
    emit MouseSobreColuna(columnAt(p.x()), evento->globalPosition().toPoint());
    QTableView::mouseMoveEvent(evento);
}

bool TGradeDados::eventFilter(QObject* objeto, QEvent* evento)
{
    // The title row is part of the grid for the column hints.
    if (objeto == horizontalHeader()->viewport() && evento->type() == QEvent::MouseMove) {
        const auto* mouse = static_cast<QMouseEvent*>(evento);
        emit MouseSobreColuna(
            horizontalHeader()->logicalIndexAt(mouse->position().toPoint().x()), mouse->globalPosition().toPoint());
    }
    return QTableView::eventFilter(objeto, evento);
}

void TGradeDados::focusInEvent(QFocusEvent* evento)
{
    QTableView::focusInEvent(evento);
    viewport()->update();
}

void TGradeDados::focusOutEvent(QFocusEvent* evento)
{
    QTableView::focusOutEvent(evento);
    viewport()->update();
}

void TGradeDados::FocoMudou(QWidget* anterior, QWidget* atual)
{
    if (Contem(anterior) && atual && !Contem(atual) && atual->window() == window())
        emit Saiu();
}
