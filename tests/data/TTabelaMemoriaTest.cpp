/*
 * Tests an in-memory table with a cursor and an edit buffer: Append, Edit, Post and Cancel, the
 * hooks around posting and deleting, the refusal switches and their guard, Locate with and without
 * an index, text conversion on fields, and observer notices. The fixture builds a table with a
 * 13-character text field and an integer field, and offers two helpers. One appends and posts a
 * row. The other reads the first column of every row by index. Each test drives the cursor and
 * checks counts, positions and states. Observer notices are recorded as short strings so their
 * exact order can be compared.
 */
#include "data/TTabelaMemoria.h"
#include "util/Excecoes.h"

#include <gtest/gtest.h>

namespace {

class TabelaMemoria : public ::testing::Test
{
protected:
    TabelaMemoria()
    {
        // The size 13 is what cuts the accented text in
        // SetTextoGoesThroughTheHookOrConvertsTheText down to 13 characters.
        tabela.AdicionarCampo("BARRAS", TTipoCampoTabela::Texto, 13);
        tabela.AdicionarCampo("QUANTIDADE", TTipoCampoTabela::Inteiro);
    }

    // ASSERT_TRUE inside a void helper only returns from the helper, so a refused Append makes the
    // test fail here without stopping the calling test.
    void Incluir(const std::string& barras, int qtde)
    {
        ASSERT_TRUE(tabela.Append());
        // The lower-case name works because FieldByName matches names regardless of case; an
        // unknown name throws EDatabaseError, as checked at the end of the text test.
        tabela.FieldByName("barras").SetAsString(barras);
        tabela.FieldByName("QUANTIDADE").SetAsInteger(qtde);
        tabela.Post();
    }

    std::vector<std::string> Barras()
    {
        std::vector<std::string> r;
        // Reads by zero-based row index and column 0 (BARRAS, the first field added) instead of
        // walking the cursor.
        for (int i = 0; i < tabela.RecordCount(); ++i)
            r.push_back(tabela.ValorNaLinha(i, 0).AsString());
        return r;
    }

    TTabelaMemoria tabela {"cdsTeste"};
};

// Records what the table told its observers, as a grid model would see it.
struct TGravador : ITabelaObservador
{
    // Each notice is stored as a marker and a zero-based row index: "antes+" and "+" surround an
    // insertion, "antes-" and "-" a deletion, "~" marks a changed row, "@" a new current row, and
    // "fim" the table's end.
    std::vector<std::string> Eventos;
    void AntesDeIncluirLinha(int l) override { Eventos.push_back("antes+" + std::to_string(l)); }
    void LinhaIncluida(int l) override { Eventos.push_back("+" + std::to_string(l)); }
    void AntesDeExcluirLinha(int l) override { Eventos.push_back("antes-" + std::to_string(l)); }
    void LinhaExcluida(int l) override { Eventos.push_back("-" + std::to_string(l)); }
    void LinhaAlterada(int l) override { Eventos.push_back("~" + std::to_string(l)); }
    void LinhaAtualAlterada(int l) override { Eventos.push_back("@" + std::to_string(l)); }
    void TabelaDestruida() override { Eventos.push_back("fim"); }
};

TEST_F(TabelaMemoria, AppendPostEditCancelKeepStoredValuesApartFromTheEditBuffer)
{
    Incluir("111", 1);
    Incluir("222", 2);
    EXPECT_EQ(tabela.RecordCount(), 2);
    // RecNo counts from 1, so after two appends the cursor is on row 2, while ValorNaLinha below
    // takes the zero-based index 0 for the first row.
    EXPECT_EQ(tabela.RecNo(), 2);

    tabela.First();
    ASSERT_TRUE(tabela.Edit());
    tabela.FieldByName("QUANTIDADE").SetAsInteger(9);
    EXPECT_EQ(tabela.FieldByName("QUANTIDADE").AsInteger(), 9);
    // While editing, ValorOriginal still gives the stored 1, whereas the field and the grid's view
    // give the buffer's 9.
    EXPECT_EQ(tabela.ValorOriginal("QUANTIDADE").AsInteger(), 1);
    EXPECT_EQ(tabela.ValorNaLinha(0, 1).AsInteger(), 9); // a grid shows the buffer
    tabela.Cancel();
    EXPECT_EQ(tabela.FieldByName("QUANTIDADE").AsInteger(), 1);

    // An append that is cancelled goes away and the cursor returns to the row it left.
    ASSERT_TRUE(tabela.Append());
    EXPECT_EQ(tabela.RecordCount(), 3);
    tabela.Cancel();
    EXPECT_EQ(tabela.RecordCount(), 2);
    // The cursor had been moved to row 1 by First, and the cancelled append returns it there
    // rather than to the last row.
    EXPECT_EQ(tabela.RecNo(), 1);

    // Edit on an empty table appends.
    TTabelaMemoria vazia("cdsVazia");
    vazia.AdicionarCampo("ID", TTipoCampoTabela::Inteiro);
    // With no row to edit, Edit starts an insertion whose fields are all null.
    ASSERT_TRUE(vazia.Edit());
    EXPECT_EQ(vazia.Estado(), TEstadoTabela::Insercao);
    EXPECT_TRUE(vazia.FieldByName("ID").IsNull());
}

TEST_F(TabelaMemoria, LeavingARowPostsItOrCancelsAnUntouchedAppend)
{
    std::vector<std::string> hooks;
    tabela.BeforePost = [&](TTabelaMemoria& t) {
        hooks.push_back("before " + t.FieldByName("BARRAS").AsString());
        // Multiplying by 10 inside BeforePost shows the hook works on the buffer before it is
        // stored: the 3 typed becomes the stored 30.
        t.FieldByName("QUANTIDADE").SetAsInteger(t.FieldByName("QUANTIDADE").AsInteger() * 10);
    };
    tabela.AfterPost = [&](TTabelaMemoria& t) { hooks.push_back("after " + std::to_string(t.RecNo())); };
    Incluir("111", 1);
    Incluir("222", 2);
    hooks.clear();

    tabela.First();
    tabela.Edit();
    tabela.FieldByName("QUANTIDADE").SetAsInteger(3);
    // Moving off an edited row posts it: the before hook sees the row's own BARRAS, and AfterPost
    // still reports RecNo 1, the row being left.
    tabela.Next();
    EXPECT_EQ((std::vector<std::string> {"before 111", "after 1"}), hooks);
    EXPECT_EQ(tabela.ValorNaLinha(0, 1).AsInteger(), 30);
    EXPECT_EQ(tabela.RecNo(), 2);

    hooks.clear();
    // An append with nothing typed is dropped when the cursor leaves it, with no post hooks and no
    // change in the count.
    tabela.Append();
    tabela.First();
    EXPECT_TRUE(hooks.empty());
    EXPECT_EQ(tabela.RecordCount(), 2);

    // A hook that throws stops the move and keeps the row in edition.
    tabela.BeforePost = [](TTabelaMemoria&) { throw Exception("recusado"); };
    tabela.Edit();
    tabela.FieldByName("QUANTIDADE").SetAsInteger(4);
    // The exception passes out of Next, the cursor stays on row 1, and the edit is kept so the
    // user can correct it.
    EXPECT_THROW(tabela.Next(), Exception);
    EXPECT_EQ(tabela.RecNo(), 1);
    EXPECT_EQ(tabela.Estado(), TEstadoTabela::Edicao);
}

TEST_F(TabelaMemoria, RefusalSwitchesStopAppendAndDeleteUntilAGuardLiftsThem)
{
    Incluir("111", 1);
    tabela.RecusarInclusao = true;
    tabela.RecusarExclusao = true;
    int apagados = 0;
    tabela.AfterDelete = [&](TTabelaMemoria&) { ++apagados; };

    // With the switches on, Append and Delete return false instead of throwing, leave the state in
    // browsing and never reach AfterDelete.
    EXPECT_FALSE(tabela.Append());
    EXPECT_FALSE(tabela.Delete());
    EXPECT_EQ(tabela.RecordCount(), 1);
    EXPECT_EQ(tabela.Estado(), TEstadoTabela::Navegacao);
    EXPECT_EQ(apagados, 0);

    try {
        // The guard lifts both refusals for its scope; the exception thrown afterwards checks that
        // they come back on unwinding, while the row already posted stays.
        TTabelaMemoria::TPermitirAlteracoes permitir(tabela);
        EXPECT_TRUE(tabela.Append());
        tabela.FieldByName("BARRAS").SetAsString("222");
        tabela.Post();
        throw Exception("falha no meio");
    } catch (const Exception&) {
    }
    EXPECT_TRUE(tabela.RecusarInclusao);
    EXPECT_TRUE(tabela.RecusarExclusao);
    EXPECT_EQ(tabela.RecordCount(), 2);

    {
        TTabelaMemoria::TPermitirAlteracoes permitir(tabela);
        EXPECT_TRUE(tabela.Delete()); // the last row: the cursor goes to the new last one
    }
    // Only the delete made under the guard reached AfterDelete.
    EXPECT_EQ(apagados, 1);
    EXPECT_EQ(Barras(), std::vector<std::string> {"111"});
    EXPECT_EQ(tabela.RecNo(), 1);
}

TEST_F(TabelaMemoria, LocateFindsTheFirstMatchWithOrWithoutAnIndexAndFollowsChanges)
{
    // The same checks run twice, once scanning and once through an index on BARRAS, so both paths
    // must give the same rows.
    for (bool indexado : {false, true}) {
        SCOPED_TRACE(indexado);
        TTabelaMemoria t("cdsLocate");
        t.AdicionarCampo("BARRAS", TTipoCampoTabela::Texto, 13);
        if (indexado)
            t.IndexarCampo("BARRAS");
        // "B" appears at rows 2 and 4, so Locate must stop at the first match.
        for (const char* b : {"A", "B", "C", "B"}) {
            t.Append();
            t.FieldByName("BARRAS").SetAsString(b);
            t.Post();
        }
        EXPECT_TRUE(t.Locate("BARRAS", "B"));
        EXPECT_EQ(t.RecNo(), 2);
        EXPECT_FALSE(t.Locate("BARRAS", "Z"));
        // A failed Locate leaves the cursor where the previous one put it.
        EXPECT_EQ(t.RecNo(), 2);

        t.Edit();
        t.FieldByName("BARRAS").SetAsString("Z");
        // Row 2 changes from "B" to "Z"; with an index, the index must follow the posted value, so
        // "B" is next found at row 4 and "Z" at row 2.
        t.Post();
        EXPECT_TRUE(t.Locate("BARRAS", "B"));
        EXPECT_EQ(t.RecNo(), 4);
        EXPECT_TRUE(t.Locate("BARRAS", "Z"));
        EXPECT_EQ(t.RecNo(), 2);

        t.First();
        // Deleting row 1 ("A") moves the remaining rows up one, so the "B" that was at row 4 is
        // now found at row 3.
        t.Delete(); // rows after the deleted one move up
        EXPECT_TRUE(t.Locate("BARRAS", "B"));
        EXPECT_EQ(t.RecNo(), 3);
        t.EmptyDataSet();
        EXPECT_FALSE(t.Locate("BARRAS", "B"));
    }
}

TEST_F(TabelaMemoria, SetTextoGoesThroughTheHookOrConvertsTheText)
{
    tabela.Append();
    TCampoTabela& qtde = tabela.FieldByName("QUANTIDADE");
    TCampoTabela& barras = tabela.FieldByName("BARRAS");

    // The surrounding spaces are dropped before the conversion; empty text sets the field to null,
    // and text that is not a number throws EConvertError.
    EXPECT_TRUE(qtde.SetTexto(" 42 "));
    EXPECT_EQ(qtde.AsInteger(), 42);
    EXPECT_TRUE(qtde.SetTexto(""));
    EXPECT_TRUE(qtde.IsNull());
    EXPECT_THROW(qtde.SetTexto("abc"), EConvertError);

    // Text fields keep their size in characters, not bytes.
    EXPECT_TRUE(barras.SetTexto("ÁÉÍÓÚ1234567890"));
    // Five accented letters and eight digits make 13 characters, although they take more than 13
    // bytes in UTF-8.
    EXPECT_EQ(barras.AsString(), "ÁÉÍÓÚ12345678");

    qtde.SetAsInteger(7);
    // Once set, the hook replaces the conversion: returning false refuses the text and leaves 7 in
    // place, and "-3" is raised to 1 by std::max.
    qtde.AoDefinirTexto = [](TCampoTabela& campo, const std::string& texto) {
        if (texto == "recusar")
            return false;
        campo.SetAsInteger(std::max(1, std::stoi(texto)));
        return true;
    };
    EXPECT_FALSE(qtde.SetTexto("recusar"));
    EXPECT_EQ(qtde.AsInteger(), 7);
    EXPECT_TRUE(qtde.SetTexto("-3"));
    EXPECT_EQ(qtde.AsInteger(), 1);

    tabela.Post();
    // After Post the table is back in browsing, so writing a field and posting again both throw
    // EInvalidOperation.
    EXPECT_THROW(qtde.SetAsInteger(2), EInvalidOperation);
    EXPECT_THROW(tabela.Post(), EInvalidOperation);
    EXPECT_THROW(tabela.FieldByName("NADA"), EDatabaseError);
}

TEST_F(TabelaMemoria, ObserversSeeChangesInOrderAndNoCursorMovesWhileFrozen)
{
    TGravador gravador;
    {
        TTabelaMemoria t("cdsObservada");
        t.AdicionarCampo("ID", TTipoCampoTabela::Inteiro);
        t.AdicionarObservador(&gravador);
        t.Append();
        t.FieldByName("ID").SetAsInteger(1);
        t.Post();
        t.Append();
        t.FieldByName("ID").SetAsInteger(2);
        t.Post();
        // Each append gives, in order: before insertion, insertion, the new row becoming current,
        // then two row-changed notices before the next append starts.
        EXPECT_EQ((std::vector<std::string> {"antes+0", "+0", "@0", "~0", "~0", "antes+1", "+1", "@1", "~1", "~1"}),
            gravador.Eventos);

        gravador.Eventos.clear();
        {
            // The saved position disables controls for its scope and brings the cursor back at its
            // end, so the whole walk to Eof goes unreported.
            TTabelaMemoria::TPosicaoGuardada posicao(t);
            EXPECT_TRUE(t.ControlsDisabled());
            for (t.First(); !t.Eof(); t.Next()) { }
        }
        // However far the walk went, the controls hear once, of the row it came back to.
        EXPECT_EQ(gravador.Eventos, std::vector<std::string> {"@1"});
        gravador.Eventos.clear();
        EXPECT_FALSE(t.ControlsDisabled());
        // Moves made while controls are disabled are not reported; enabling them reports the
        // current row once, here index 0.
        t.DisableControls();
        t.First();
        t.Next();
        t.First();
        t.EnableControls();
        EXPECT_EQ(gravador.Eventos, std::vector<std::string> {"@0"});

        gravador.Eventos.clear();
        // Deleting index 0 sends before-delete and delete, then "@0" as the next row takes index
        // 0.
        t.Delete();
        EXPECT_EQ((std::vector<std::string> {"antes-0", "-0", "@0"}), gravador.Eventos);
        gravador.Eventos.clear();
    }
    // The recorder is declared outside the inner scope, so it is still alive to hear "fim" when
    // the table is destroyed.
    EXPECT_EQ(gravador.Eventos, std::vector<std::string> {"fim"});
}

} // namespace
