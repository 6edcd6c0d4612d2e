#pragma once

#include <QStringList>
#include <memory>

class QTranslator;

// Qt's own texts (an edit's context menu, the standard dialogs) in Brazilian Portuguese, as the operators'
// desktop shows its own.

// Where the translation file is looked for, in order: beside the executable, so that the program's folder can
// carry it, then Qt's translations folder.
QStringList PastasTraducaoQt();

// Installs the first translation file found in `pastas` in the application while the object lives. Null when
// none was found: Qt's texts stay in English and nothing else changes.
std::unique_ptr<QTranslator> CarregarTraducaoQt(const QStringList& pastas = PastasTraducaoQt());
