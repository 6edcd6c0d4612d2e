#include "widgets/TTarefaSegundoPlano.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QWidget>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>

namespace {

// Drops the operator's input to every window while installed. A close request is refused too: the window that
// started the call must still be there when the call comes back.
class TFiltroEntrada : public QObject
{
public:
    TFiltroEntrada() { qApp->installEventFilter(this); }
    ~TFiltroEntrada() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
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
};

} // namespace

void TTarefaSegundoPlano::Executar(const std::function<void()>& tarefa)
{
    QEventLoop espera;
    std::exception_ptr erro;
    std::atomic<bool> terminou {false};
    const TFiltroEntrada filtro;
    // The event that ends the wait (a local loop quits on it) is made here and only handed over by the task's
    // thread; the queue takes it when it is posted.
    auto fim = std::make_unique<QEvent>(QEvent::Quit);
    std::thread trabalhador([&] {
        try {
            tarefa();
        } catch (...) {
            erro = std::current_exception();
        }
        terminou = true;
        // Processed by the loop below even when it arrives before the loop runs.
        QCoreApplication::postEvent(&espera, fim.release());
    });
    // The loop also ends when the application is told to quit; the task is then waited for without events. It
    // cannot run for ever: the transport bounds the call's time.
    if (!terminou)
        espera.exec();
    trabalhador.join();
    if (erro)
        std::rethrow_exception(erro);
}
