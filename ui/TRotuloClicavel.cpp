/*
 * Turns a label into a clickable control: a left press marks it, a left release still inside emits
 * Clicado, and AncorarDireita follows the parent's resizes through an event filter on it.
 */
#include "ui/TRotuloClicavel.h"

#include <QEvent>
#include <QMouseEvent>

TRotuloClicavel::TRotuloClicavel(QWidget* parent)
    : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void TRotuloClicavel::AncorarDireita()
{
    // Without a parent there is no edge to follow.
    if (!parentWidget())
        return;
    FAncorado = true;
    // Parent 500 wide, label at x 400 and 60 wide: distance 40; a parent grown to 600 then moves
    // it to x 500.
    FDistanciaDireita = parentWidget()->width() - x() - width();
    parentWidget()->installEventFilter(this);
}

void TRotuloClicavel::mousePressEvent(QMouseEvent* evento)
{
    if (evento->button() == Qt::LeftButton) {
        FPressionado = true;
        evento->accept();
        return;
    }
    QLabel::mousePressEvent(evento);
}

void TRotuloClicavel::mouseReleaseEvent(QMouseEvent* evento)
{
    // A click is a press and a release on the picture, as with a button.
    const bool clique
        = FPressionado && evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint());
    FPressionado = false;
    if (clique) {
        evento->accept();
        emit Clicado();
        return;
    }
    QLabel::mouseReleaseEvent(evento);
}

bool TRotuloClicavel::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == parentWidget() && evento->type() == QEvent::Resize && FAncorado)
        move(parentWidget()->width() - FDistanciaDireita - width(), y());
    // The event goes on to the base class, so the parent still handles its own resize.
    return QLabel::eventFilter(objeto, evento);
}
