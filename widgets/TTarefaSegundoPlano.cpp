#include "widgets/TTarefaSegundoPlano.h"

#include "widgets/TBloqueioEntrada.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>

void TTarefaSegundoPlano::Executar(const std::function<void()>& tarefa)
{
    QEventLoop espera;
    std::exception_ptr erro;
    std::atomic<bool> terminou {false};
    // The window that started the call must still be there when the call comes back.
    const TBloqueioEntrada bloqueio;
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
