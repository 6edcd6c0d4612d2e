/*
 * Shows an in-memory table to Qt views as a flat model whose columns are a chosen list of fields.
 * As the table's observer, it turns each before/after notification into Qt's paired begin/end
 * calls, so every Antes call must be followed by its matching one. Edits go through the table: the
 * row is made current, put in edition and handed the text.
 */
#include "widgets/TModeloTabela.h"

#include "ui/ErroPadrao.h"

TModeloTabela::TModeloTabela(TTabelaMemoria& tabela, QObject* parent)
    : QAbstractTableModel(parent)
    , FTabela(&tabela)
{
    // The destructor deregisters only while FTabela is set, which TabelaDestruida clears.
    FTabela->AdicionarObservador(this);
}

TModeloTabela::~TModeloTabela()
{
    if (FTabela)
        FTabela->RemoverObservador(this);
}

void TModeloTabela::AdicionarColuna(const std::string& campo, const QString& titulo, int largura, bool editavel)
{
    // The column keeps the field's index, resolved once here, rather than its name.
    const int indice = FTabela->FieldByName(campo).Indice();
    const int coluna = static_cast<int>(FColunas.size());
    beginInsertColumns(QModelIndex(), coluna, coluna);
    FColunas.push_back({indice, titulo, largura, editavel});
    endInsertColumns();
}

const TCampoTabela& TModeloTabela::CampoDaColuna(int coluna) const
{
    return FTabela->Campo(FColunas.at(coluna).Campo);
}

int TModeloTabela::rowCount(const QModelIndex& pai) const
{
    return pai.isValid() || !FTabela ? 0 : FTabela->RecordCount();
}

int TModeloTabela::columnCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : static_cast<int>(FColunas.size());
}

QVariant TModeloTabela::data(const QModelIndex& indice, int papel) const
{
    // A row at or past RecordCount gets an empty value instead of a read beyond the rows.
    if (!FTabela || !indice.isValid() || indice.row() >= FTabela->RecordCount())
        return {};
    const TColuna& coluna = FColunas.at(indice.column());
    switch (papel) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return QString::fromStdString(FTabela->ValorNaLinha(indice.row(), coluna.Campo).AsString());
    case Qt::TextAlignmentRole:
        // Numbers line up on the right, as a data grid shows them.
        return FTabela->Campo(coluna.Campo).Tipo() == TTipoCampoTabela::Inteiro
            ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
            : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TModeloTabela::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao != Qt::Horizontal || secao < 0 || secao >= columnCount())
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    if (papel == Qt::DisplayRole)
        return FColunas[secao].Titulo;
    if (papel == Qt::TextAlignmentRole)
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags TModeloTabela::flags(const QModelIndex& indice) const
{
    if (!indice.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (FColunas.at(indice.column()).Editavel)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TModeloTabela::setData(const QModelIndex& indice, const QVariant& valor, int papel)
{
    if (!FTabela || papel != Qt::EditRole || !indice.isValid() || !FColunas.at(indice.column()).Editavel)
        return false;
    try {
        // If the move does not take effect or Edit refuses, the text is refused and the field is
        // left untouched.
        FTabela->IrPara(indice.row());
        if (FTabela->LinhaAtual() != indice.row() || !FTabela->Edit())
            return false;
        return FTabela->Campo(FColunas[indice.column()].Campo).SetTexto(valor.toString().toStdString());
    } catch (const std::exception& e) {
        // The error is shown here and becomes a plain refusal, because setData can only answer
        // true or false.
        MostrarExcecao(e);
        return false;
    }
}

void TModeloTabela::AntesDeIncluirLinha(int linha)
{
    beginInsertRows(QModelIndex(), linha, linha);
}

void TModeloTabela::LinhaIncluida(int)
{
    endInsertRows();
}

void TModeloTabela::AntesDeExcluirLinha(int linha)
{
    beginRemoveRows(QModelIndex(), linha, linha);
}

void TModeloTabela::LinhaExcluida(int)
{
    endRemoveRows();
}

void TModeloTabela::AntesDeEsvaziar()
{
    beginResetModel();
}

void TModeloTabela::TabelaEsvaziada()
{
    endResetModel();
}

void TModeloTabela::LinhaAlterada(int linha)
{
    // Repaints every column of the row, and with no columns there is no valid index to emit.
    if (linha >= 0 && !FColunas.empty())
        emit dataChanged(index(linha, 0), index(linha, columnCount() - 1));
}

void TModeloTabela::LinhaAtualAlterada(int linha)
{
    emit LinhaAtualMudou(linha);
}

void TModeloTabela::TabelaDestruida()
{
    // FTabela is cleared inside the reset, so that views asking again afterwards see zero rows.
    beginResetModel();
    FTabela = nullptr;
    endResetModel();
}
