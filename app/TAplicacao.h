#pragma once

#include <QApplication>

// The application object. An exception that escapes an event handler is shown to the operator by the
// standard error display, and the program goes on.
class TAplicacao : public QApplication
{
public:
    TAplicacao(int& argc, char** argv);
    bool notify(QObject* destino, QEvent* evento) override;
};
