#pragma once

#include "data/TVariant.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TTabelaMemoria;

enum class TTipoCampoTabela
{
    Inteiro,
    Texto
};

enum class TEstadoTabela
{
    Navegacao, // browsing: the current row shows its stored values
    Edicao, // the current row is being changed in the edit buffer
    Insercao // a new row, appended at the end, is being filled in the edit buffer
};

// Told of every change of a table, in the order a Qt model needs: "Antes" before the rows change, the
// other one after.
class ITabelaObservador
{
public:
    virtual ~ITabelaObservador() = default;
    virtual void AntesDeIncluirLinha(int /*linha*/) { }
    virtual void LinhaIncluida(int /*linha*/) { }
    virtual void AntesDeExcluirLinha(int /*linha*/) { }
    virtual void LinhaExcluida(int /*linha*/) { }
    virtual void AntesDeEsvaziar() { }
    virtual void TabelaEsvaziada() { }
    // Values of a row changed (in the edit buffer or on post or cancel).
    virtual void LinhaAlterada(int /*linha*/) { }
    // The current row moved. Not told while controls are disabled; told once, with the row the cursor ended
    // on, when they are enabled again after it moved.
    virtual void LinhaAtualAlterada(int /*linha*/) { }
    virtual void EstadoAlterado(TEstadoTabela /*estado*/) { }
    // The table is going away: forget it.
    virtual void TabelaDestruida() { }
};

// One column of a table. Reads and writes go to the table's current row (its edit buffer while it is being
// edited or inserted).
class TCampoTabela
{
public:
    const std::string& Nome() const { return FNome; }
    TTipoCampoTabela Tipo() const { return FTipo; }
    // Characters a text field keeps; 0 for other types.
    std::size_t Tamanho() const { return FTamanho; }
    int Indice() const { return FIndice; }

    TVariant Valor() const;
    bool IsNull() const { return Valor().IsNull(); }
    int AsInteger() const;
    std::string AsString() const;
    // The value as the operator sees it: decimal for integers, empty for null.
    std::string Texto() const;

    // Need the table in edit or insert state. A text is cut to the field's size; an integer field converts
    // text with StrToInt.
    void SetValor(const TVariant& valor);
    void SetAsInteger(int valor) { SetValor(TVariant(valor)); }
    void SetAsString(const std::string& valor) { SetValor(TVariant(valor)); }
    void Clear() { SetValor(TVariant()); }

    // What the operator typed for the field: the set-text hook when there is one, otherwise empty text
    // clears the field and anything else is converted. False when the hook refused the text, which then
    // changes nothing.
    bool SetTexto(const std::string& texto);

    // Set-text hook: receives the field and the typed text and stores what it decides; answering false
    // refuses the text silently.
    std::function<bool(TCampoTabela&, const std::string&)> AoDefinirTexto;

private:
    friend class TTabelaMemoria;
    TCampoTabela(TTabelaMemoria& tabela, std::string nome, TTipoCampoTabela tipo, std::size_t tamanho, int indice);
    TVariant Converter(const TVariant& valor) const;

    TTabelaMemoria& FTabela;
    std::string FNome;
    TTipoCampoTabela FTipo;
    std::size_t FTamanho;
    int FIndice;
};

// A small in-memory table: typed fields, rows kept in order, a current row, edit/append/post/cancel/delete
// with before/after hooks, set-text hooks on fields, refusal switches for inserts and deletes, and a freeze
// count for the controls that show it. Leaving a row that is being edited posts it first (or cancels an
// append nothing was typed into), as a data-aware grid expects.
class TTabelaMemoria
{
public:
    explicit TTabelaMemoria(std::string nome);
    ~TTabelaMemoria();
    TTabelaMemoria(const TTabelaMemoria&) = delete;
    TTabelaMemoria& operator=(const TTabelaMemoria&) = delete;

    const std::string& Nome() const { return FNome; }

    // Fields are defined before the first row exists. `tamanho` is the size of a text field in characters.
    TCampoTabela& AdicionarCampo(const std::string& nome, TTipoCampoTabela tipo, std::size_t tamanho = 0);
    int QuantidadeCampos() const { return static_cast<int>(FCampos.size()); }
    TCampoTabela& Campo(int indice) { return *FCampos.at(indice); }
    const TCampoTabela& Campo(int indice) const { return *FCampos.at(indice); }
    // Letter case of the name does not matter; an unknown name fails with EDatabaseError.
    TCampoTabela& FieldByName(const std::string& nome);
    const TCampoTabela& FieldByName(const std::string& nome) const;
    TCampoTabela* FindField(const std::string& nome);

    // Keeps a hash index over a field so that Locate on it does not walk the rows.
    void IndexarCampo(const std::string& nome);

    // --- rows and the current row
    int RecordCount() const { return static_cast<int>(FLinhas.size()); }
    bool IsEmpty() const { return FLinhas.empty(); }
    // Position of the current row counted from 0; -1 when the table is empty.
    int LinhaAtual() const { return FAtual; }
    // The current row counted from 1, as a grid numbers records; 0 when the table is empty.
    int RecNo() const { return FAtual + 1; }
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    void First();
    void Last();
    void Next();
    void Prior();
    // Moves to the row at `linha` (from 0), kept within the rows.
    void IrPara(int linha);
    // Moves to the first row whose field `campo` holds `valor`; false (and no move) when there is none.
    bool Locate(const std::string& campo, const TVariant& valor);

    // Value of a field in any row, as a grid shows it: the edit buffer for the row being edited.
    TVariant ValorNaLinha(int linha, int campo) const;
    // Value of a field of the current row as stored, ignoring the edit buffer (null for a row being
    // appended).
    TVariant ValorOriginal(const std::string& campo) const;

    // --- editing
    TEstadoTabela Estado() const { return FEstado; }
    bool EmEdicao() const { return FEstado != TEstadoTabela::Navegacao; }
    // Some field was set since Edit or Append.
    bool Modificada() const { return FModificada; }
    // Edit on an empty table appends instead. False when that append was refused.
    bool Edit();
    // Adds a row at the end and makes it current, in insert state. False, with nothing changed, while
    // inserts are refused.
    bool Append();
    void Post();
    void Cancel();
    // Deletes the current row (a row being appended is cancelled instead). False, with nothing changed,
    // while deletes are refused or when the table is empty.
    bool Delete();
    // Drops every row at once, without the delete hooks.
    void EmptyDataSet();
    // Posts a row being edited, or cancels an append into which nothing was typed.
    void CheckBrowseMode();

    // Refusal switches: while on, Append and Delete do nothing and answer false.
    bool RecusarInclusao = false;
    bool RecusarExclusao = false;

    // Hooks. A hook that throws stops the operation that called it.
    std::function<void(TTabelaMemoria&)> BeforePost;
    std::function<void(TTabelaMemoria&)> AfterPost;
    std::function<void(TTabelaMemoria&)> BeforeDelete;
    std::function<void(TTabelaMemoria&)> AfterDelete;
    std::function<void(TTabelaMemoria&)> AfterCancel;

    // Freeze count: while above 0, the controls are not told of cursor moves (rows added, changed or removed
    // are still told, so that a model stays consistent).
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FCongelamentos > 0; }

    void AdicionarObservador(ITabelaObservador* observador);
    void RemoverObservador(ITabelaObservador* observador);

    // Switches the insert and delete refusals off for its lifetime and puts back what they were.
    class TPermitirAlteracoes
    {
    public:
        explicit TPermitirAlteracoes(TTabelaMemoria& tabela);
        ~TPermitirAlteracoes();
        TPermitirAlteracoes(const TPermitirAlteracoes&) = delete;
        TPermitirAlteracoes& operator=(const TPermitirAlteracoes&) = delete;

    private:
        TTabelaMemoria& FTabela;
        bool FInclusao;
        bool FExclusao;
    };

    // Freezes the controls and remembers the current row; on leaving returns to that row (when it still
    // exists) and unfreezes, whatever happened in between.
    class TPosicaoGuardada
    {
    public:
        explicit TPosicaoGuardada(TTabelaMemoria& tabela);
        ~TPosicaoGuardada();
        TPosicaoGuardada(const TPosicaoGuardada&) = delete;
        TPosicaoGuardada& operator=(const TPosicaoGuardada&) = delete;

    private:
        TTabelaMemoria& FTabela;
        int FLinha;
    };

private:
    friend class TCampoTabela;

    struct TLinha
    {
        std::vector<TVariant> Valores;
        int Posicao = 0;
    };
    // Index of one field: text of the value (null values are not indexed) to the rows holding it.
    using TIndice = std::unordered_multimap<std::string, TLinha*>;

    std::vector<TVariant>& ValoresAtuais();
    const std::vector<TVariant>& ValoresAtuais() const;
    void DefinirValor(int campo, const TVariant& valor);
    void ExigirEdicao(const char* metodo) const;
    void MudarEstado(TEstadoTabela estado);
    void MoverPara(int linha);
    void AvisarLinhaAtual();
    void IndexarLinha(TLinha& linha);
    void DesindexarLinha(TLinha& linha);
    void RemoverLinha(int linha);
    template <class F> void Avisar(F&& f)
    {
        for (ITabelaObservador* o : FObservadores)
            f(*o);
    }

    std::string FNome;
    std::vector<std::unique_ptr<TCampoTabela>> FCampos;
    std::vector<std::unique_ptr<TLinha>> FLinhas;
    std::unordered_map<int, TIndice> FIndices; // by field
    std::vector<TVariant> FBuffer; // the edit buffer of the current row
    int FAtual = -1;
    bool FEof = true;
    bool FBof = true;
    TEstadoTabela FEstado = TEstadoTabela::Navegacao;
    bool FModificada = false;
    int FLinhaAntesInclusao = -1;
    int FCongelamentos = 0;
    bool FCursorMovidoCongelado = false;
    std::vector<ITabelaObservador*> FObservadores;
};
