/*
 * Sets a QPainter's brush and pen for the product grid's cells from $BBGGRR colour constants.
 */
#include "cancel/TColorGrid.h"

#include <QPainter>

QColor TColorGrid::Cor(int bbggrr)
{
    // The low byte is red and the high one blue, so 0x800000 becomes red 0, green 0, blue 128.
    return QColor(bbggrr & 0xFF, (bbggrr >> 8) & 0xFF, (bbggrr >> 16) & 0xFF);
}

void TColorGrid::PintarLinha(QPainter& canvas, bool selecionada, int numeroRegistro, const QColor& corJanela)
{
    if (selecionada) {
        canvas.setBrush(Cor(CorSelecao));
        canvas.setPen(Qt::white);
    } else {
        // Odd record numbers get the light colour; even ones, including 0, keep the window's.
        canvas.setBrush(numeroRegistro % 2 != 0 ? Cor(CorLinhaImpar) : corJanela);
        canvas.setPen(Qt::black);
    }
}

void TColorGrid::PintarCampoEditavel(QPainter& canvas, bool selecionada)
{
    canvas.setBrush(Cor(selecionada ? CorEditavelSelecionada : CorEditavel));
    canvas.setPen(Qt::black);
}
