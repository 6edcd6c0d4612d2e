#pragma once

#include <QColor>

class QPainter;

// Colours of the product grid's cells. Class methods only: they set the painter's brush (background) and
// pen (text) for the cell about to be drawn.
class TColorGrid
{
public:
    TColorGrid() = delete;

    // A selected cell is white on navy; the others are black on light blue in odd records and on the
    // window colour in even ones.
    static void PintarLinha(QPainter& canvas, bool selecionada, int numeroRegistro, const QColor& corJanela);
    // The columns the operator may edit: black on yellow, a stronger yellow when selected.
    static void PintarCampoEditavel(QPainter& canvas, bool selecionada);

    // A colour written $BBGGRR (blue, green, red from the high byte down), as the settings store it.
    static QColor Cor(int bbggrr);

    static constexpr int CorSelecao = 0x800000;
    static constexpr int CorLinhaImpar = 0xFED3BA;
    static constexpr int CorEditavelSelecionada = 0x71FBF8;
    static constexpr int CorEditavel = 0xBDFDFC;
};
