#include "app/TAplicacao.h"

#include "ui/ErroPadrao.h"

#include <QFont>

TAplicacao::TAplicacao(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // The task-bar text. Not the display name: Qt would append that to every window caption.
    setApplicationName(QString::fromUtf8(TituloAplicacao));
    // The screens are drawn for Arial 9 points; fontconfig maps it to the metric-compatible Liberation Sans.
    setFont(QFont(QStringLiteral("Arial"), 9));
}

bool TAplicacao::notify(QObject* destino, QEvent* evento)
{
    try {
        return QApplication::notify(destino, evento);
    } catch (const std::exception& e) {
        MostrarExcecao(e);
    }
    return false;
}
