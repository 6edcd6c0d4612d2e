#include "widgets/TBloqueioEntrada.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

TBloqueioEntrada::TBloqueioEntrada()
{
    qApp->installEventFilter(this);
}

TBloqueioEntrada::~TBloqueioEntrada()
{
    qApp->removeEventFilter(this);
}

bool TBloqueioEntrada::eventFilter(QObject* objeto, QEvent* evento)
{
    switch (evento->type()) {
    case QEvent::ShortcutOverride:
        // Accepted, the key goes to the widget as a key press (dropped below) and triggers no shortcut.
        evento->accept();
        return true;
    case QEvent::Close: {
        // Tooltips and popups close themselves as usual.
        const auto* janela = qobject_cast<QWidget*>(objeto);
        if (!janela || !janela->isWindow()
            || (janela->windowType() != Qt::Window && janela->windowType() != Qt::Dialog))
            return false;
        evento->ignore();
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}
