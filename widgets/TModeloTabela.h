#pragma once

#include "data/TTabelaMemoria.h"

#include <QAbstractTableModel>
#include <QString>
#include <vector>

// A Qt table model over an in-memory table, for a data-aware grid: one column per field shown, with its
// title, width and whether the operator may edit it. Rows are the table's rows in order; the row being
// edited shows its edit buffer. Text typed into a cell goes to the field's set-text hook.
class TModeloTabela : public QAbstractTableModel, private ITabelaObservador
{
    Q_OBJECT
public:
    struct TColuna
    {
        int Campo;
        QString Titulo;
        int Largura;
        bool Editavel;
    };

    explicit TModeloTabela(TTabelaMemoria& tabela, QObject* parent = nullptr);
    ~TModeloTabela() override;

    void AdicionarColuna(const std::string& campo, const QString& titulo, int largura, bool editavel);
    const TColuna& Coluna(int coluna) const { return FColunas.at(coluna); }
    // The table's field shown in a column.
    const TCampoTabela& CampoDaColuna(int coluna) const;
    TTabelaMemoria* Tabela() const { return FTabela; }

    int rowCount(const QModelIndex& pai = QModelIndex()) const override;
    int columnCount(const QModelIndex& pai = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    // Moves the table to the row (posting the row left), edits it and hands the text to the field. A
    // failure is shown by the standard error display and leaves the cell as it was.
    bool setData(const QModelIndex& indice, const QVariant& valor, int papel = Qt::EditRole) override;

signals:
    // The table's current row moved (-1 when it is empty).
    void LinhaAtualMudou(int linha);

private:
    void AntesDeIncluirLinha(int linha) override;
    void LinhaIncluida(int linha) override;
    void AntesDeExcluirLinha(int linha) override;
    void LinhaExcluida(int linha) override;
    void AntesDeEsvaziar() override;
    void TabelaEsvaziada() override;
    void LinhaAlterada(int linha) override;
    void LinhaAtualAlterada(int linha) override;
    void TabelaDestruida() override;

    TTabelaMemoria* FTabela;
    std::vector<TColuna> FColunas;
};
