/*
 * Reports the first paint of any top-level widget once. An application-wide filter sees the paint
 * and removes itself. It then posts a zero-delay task that writes the window's object name, reads
 * standard input until it closes, and ends the process with _exit.
 */
#include "inicio/PrimeiraPintura.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <unistd.h>

namespace {
class TObservador : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        if (evento->type() == QEvent::Paint && alvo->isWidgetType() && static_cast<QWidget*>(alvo)->isWindow()) {
            qApp->removeEventFilter(this);
            // Posted, so that it runs once this paint and the flush of its picture are over.
            const QByteArray linha = alvo->objectName().toUtf8() + '\n';
            QTimer::singleShot(0, [linha] {
                if (write(STDOUT_FILENO, linha.data(), static_cast<std::size_t>(linha.size())) < 0)
                    _exit(1);
                char c;
                while (read(STDIN_FILENO, &c, 1) > 0) { }
                _exit(0);
            });
        }
        // Returns false so the paint still reaches the window.
        return false;
    }
};
} // namespace

void AvisarPrimeiraPintura()
{
    qApp->installEventFilter(new TObservador(qApp));
}
