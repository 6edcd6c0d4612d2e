#include "widgets/TBloqueioEntrada.h"

#include <QApplication>
#include <QEvent>
#include <QInputMethod>
#include <QWidget>

TBloqueioEntrada::TBloqueioEntrada()
{
    qApp->installEventFilter(this);
}

TBloqueioEntrada::~TBloqueioEntrada()
{
    // A composition begun during the hold (a dead key) would otherwise be finished by the next key and land
    // afterwards. Whatever the input method commits on being reset is still dropped here.
    QGuiApplication::inputMethod()->reset();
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
    // Touchpad pinches and swipes, and gestures read from touches.
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    // An input method's text, composed or committed, reaches an edit without a key press. Its queries go on:
    // they only read (where the caret is, the text around it), and unanswered they would give the input method a
    // wrong picture of the edit.
    case QEvent::InputMethod:
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // Refused, so that the drag shows it cannot drop here and its source keeps what it dragged. A drag that
        // leaves is let through: it only takes the drop caret away.
        evento->ignore();
        return true;
    default:
        return false;
    }
}
