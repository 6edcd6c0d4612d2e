#include "ui/TShellQt.h"

#include "util/Excecoes.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

void TShellQt::Abrir(const std::string& alvo)
{
    const QString texto = QString::fromStdString(alvo).trimmed();
    // An address with a scheme goes as it is; anything else is taken as a file path.
    const QUrl url = texto.contains("://") ? QUrl(texto, QUrl::TolerantMode)
                                           : QUrl::fromUserInput(texto, QDir::currentPath(), QUrl::AssumeLocalFile);
    if (texto.isEmpty() || !url.isValid())
        throw Exception("Endereço inválido: \"" + alvo + "\"");
    if (!QDesktopServices::openUrl(url))
        throw Exception("O sistema não conseguiu abrir \"" + alvo + "\"");
}
