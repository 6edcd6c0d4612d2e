/*
 * Tries qtbase_pt_BR in each folder in turn and installs the first translator that both loads and
 * installs.
 */
#include "app/TraducaoQt.h"

#include "data/PastaExecutavel.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QStringList PastasTraducaoQt()
{
    return {QString::fromStdString(PastaExecutavel()), QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

std::unique_ptr<QTranslator> CarregarTraducaoQt(const QStringList& pastas)
{
    auto traducao = std::make_unique<QTranslator>();
    for (const QString& pasta : pastas)
        if (traducao->load(QStringLiteral("qtbase_pt_BR"), pasta)
            && QCoreApplication::installTranslator(traducao.get()))
            return traducao;
    // One translator object serves every attempt; when none succeeds it is freed here.
    return nullptr;
}
