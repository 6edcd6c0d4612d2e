#pragma once

#include "widgets/TModeloTabela.h"

#include <QColor>
#include <QPointer>
#include <QTableView>
#include <functional>

class TDelegadoGrade;

// A data-aware grid over an in-memory table: its selected row is the table's current row (either side
// may move it), a cell typed into puts the row in edition, and painting of every cell can be taken over.
// Column lines only, no row indicator, titles in a colour of their own.
class TGradeDados : public QTableView
{
    Q_OBJECT
public:
    explicit TGradeDados(QWidget* parent = nullptr);
    ~TGradeDados() override;

    // Shows the model's columns with their widths.
    void DefinirModelo(TModeloTabela* modelo);
    TModeloTabela* Modelo() const { return FModelo; }
    TTabelaMemoria* Tabela() const { return FModelo ? FModelo->Tabela() : nullptr; }

    // Background of the title row; the titles are written in white. Setting the colour the row already has
    // costs nothing: a style sheet is parsed and applied anew each time it is set.
    void DefinirCorTitulos(const QColor& cor);

    // The grid itself or its cell editor has the focus.
    bool TemFoco() const;
    // Column of the selected cell, counted from 0 (0 when none is selected).
    int ColunaSelecionada() const;
    // Hands the text of an open cell editor to the table and closes the editor. False when the table refused the
    // text: the cell shows its former value.
    bool ConfirmarEdicao();
    // Moves the selected cell one on (to the next row after the last column) or one back, as Tab and
    // Shift+Tab do.
    void MoverCelula(bool avancar);
    // The standard drawing of a cell: fills it with the painter's brush and writes its text with the
    // painter's pen.
    void DesenharCelulaPadrao(QPainter& p, const QRect& retangulo, const QModelIndex& indice) const;

    // Paints one cell: sets the painter's brush and pen and draws. Without it, cells are drawn in the
    // window colours.
    std::function<void(QPainter&, const QRect&, const QModelIndex&, bool selecionada)> AoDesenharCelula;

signals:
    // The focus went from the grid (or its editor) to another control of the same window.
    void Saiu();
    // The mouse pointer moved over the grid: the column under it (-1 for none) and where, on the screen.
    void MouseSobreColuna(int coluna, const QPoint& posicaoGlobal);

protected:
    void currentChanged(const QModelIndex& atual, const QModelIndex& anterior) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint dica) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    friend class TDelegadoGrade;
    void SincronizarLinhaAtual(int linha);
    void FocoMudou(QWidget* anterior, QWidget* atual);
    bool Contem(const QWidget* w) const;

    QPointer<TModeloTabela> FModelo;
    TDelegadoGrade* FDelegado;
    QColor FCorTitulos; // invalid until set
    bool FSincronizando = false;
};
