/*
 * Checks CarregarTraducaoQt through the labels of a QLineEdit's context menu. They are English
 * before, Portuguese while the returned translator lives, and English again once it is destroyed.
 * A qtbase_pt_BR.qm beside the executable is taken before Qt's own, and a search that finds no
 * file returns nullptr and leaves English.
 */
#include "app/TraducaoQt.h"
#include "data/PastaExecutavel.h"
#include "support/PastaTemporaria.h"
#include "util/TAoSair.h"

#include <QAction>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTranslator>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The texts of an edit's context menu, as a right click opens it, without accelerators and shortcuts.
std::vector<std::string> TextosMenu()
{
    QLineEdit edit;
    edit.setText("x");
    // Qt hands the caller ownership of this menu, so the unique_ptr frees it.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    std::vector<std::string> textos;
    for (const QAction* acao : menu->actions())
        if (!acao->isSeparator())
            textos.push_back(acao->text().section('\t', 0, 0).remove('&').toStdString());
    return textos;
}

const std::vector<std::string> Ingles = {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"};

TEST(TraducaoQt, QtsOwnTextsArePortugueseWhileTheTranslationIsLoaded)
{
    ASSERT_EQ(TextosMenu(), Ingles);
    {
        // The translation lasts only for this block; destroying the translator at its end is what
        // brings the English back.
        const std::unique_ptr<QTranslator> traducao = CarregarTraducaoQt();
        ASSERT_NE(traducao, nullptr);
        EXPECT_EQ(TextosMenu(),
            (std::vector<std::string> {
                "Desfazer", "Refazer", "Recortar", "Copiar", "Colar", "Excluir", "Selecionar tudo"}));
    }
    EXPECT_EQ(TextosMenu(), Ingles);
}

TEST(TraducaoQt, TheFileBesideTheExecutableComesFirstAndNoFileLeavesEnglish)
{
    // Beside the executable, a file of another language under the Brazilian name shows which one was taken.
    const teste::TPastaTemporaria executavel;
    ASSERT_TRUE(QFile::copy(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm",
        QString::fromStdString(executavel.Caminho() + "qtbase_pt_BR.qm")));
    DefinirPastaExecutavel(executavel.Caminho());
    // Resets the executable folder on every way out of the test, an early return from a failed
    // ASSERT included.
    const TAoSair restaurar([] { DefinirPastaExecutavel(""); });
    {
        const std::unique_ptr<QTranslator> traducao = CarregarTraducaoQt();
        ASSERT_NE(traducao, nullptr);
        EXPECT_EQ(TextosMenu().front(), "Rückgängig");
    }

    const teste::TPastaTemporaria vazia;
    // Only the given folder is searched; it is empty, so nothing loads.
    EXPECT_EQ(CarregarTraducaoQt({QString::fromStdString(vazia.Caminho())}), nullptr);
    EXPECT_EQ(TextosMenu(), Ingles);
}

} // namespace
