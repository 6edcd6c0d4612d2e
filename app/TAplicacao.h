#pragma once

#include <QApplication>
#include <exception>

// The application object. An exception that escapes an event handler is shown to the operator in an
// error box with its message, and the program goes on.
class TAplicacao : public QApplication
{
public:
    TAplicacao(int& argc, char** argv);
    bool notify(QObject* destino, QEvent* evento) override;

    // The standard error display: error icon, the application title as caption, the message ended by ".".
    static void MostrarExcecao(const std::exception& e);

    static constexpr const char* Titulo = "Cancelar vendas Farmácia Popular";
};
