/*
 * Holds rows in memory with a current row, one edit buffer shared by all fields, and optional
 * per-field indexes, and reports each change to registered observers. Edit copies the current row
 * into the buffer, and Append adds an empty row at the end. Post writes the buffer back and
 * reindexes; Cancel drops it. Every move first settles a pending edit through CheckBrowseMode.
 */
#include "data/TTabelaMemoria.h"

#include "util/Excecoes.h"
#include "util/Texto.h"

#include <algorithm>
#include <climits>

// ---------------------------------------------------------------- TCampoTabela

TCampoTabela::TCampoTabela(
    TTabelaMemoria& tabela, std::string nome, TTipoCampoTabela tipo, std::size_t tamanho, int indice)
    : FTabela(tabela)
    , FNome(std::move(nome))
    , FTipo(tipo)
    , FTamanho(tamanho)
    , FIndice(indice)
{
}

TVariant TCampoTabela::Valor() const
{
    // With no current row and no edit there is nothing to read; while editing or inserting, the
    // buffer answers.
    if (!FTabela.EmEdicao() && FTabela.FAtual < 0)
        return TVariant();
    return FTabela.ValoresAtuais()[FIndice];
}

int TCampoTabela::AsInteger() const
{
    return static_cast<int>(Valor().AsInteger());
}

std::string TCampoTabela::AsString() const
{
    return Valor().AsString();
}

std::string TCampoTabela::Texto() const
{
    return Valor().AsString();
}

// Shapes a value to the field. Null passes unchanged, and integer fields parse trimmed text or
// take the integer form. Other fields keep text cut to FTamanho characters when that is above
// zero, so with 3, "abcde" becomes "abc".
TVariant TCampoTabela::Converter(const TVariant& valor) const
{
    if (valor.IsNull())
        return valor;
    if (FTipo == TTipoCampoTabela::Inteiro) {
        if (valor.IsString())
            return TVariant(Texto::StrToInt(Texto::Trim(valor.AsString())));
        return TVariant(valor.AsInteger());
    }
    const std::string texto = valor.AsString();
    if (FTamanho > 0 && Texto::ContarCaracteres(texto) > FTamanho)
        return TVariant(Texto::PrimeirosCaracteres(texto, FTamanho));
    return TVariant(texto);
}

void TCampoTabela::SetValor(const TVariant& valor)
{
    FTabela.ExigirEdicao("SetValor");
    FTabela.DefinirValor(FIndice, Converter(valor));
}

bool TCampoTabela::SetTexto(const std::string& texto)
{
    FTabela.ExigirEdicao("SetTexto");
    // A handler in AoDefinirTexto replaces the default conversion, and its result is returned.
    if (AoDefinirTexto)
        return AoDefinirTexto(*this, texto);
    if (FTipo == TTipoCampoTabela::Inteiro && Texto::Trim(texto).empty())
        Clear();
    else
        SetValor(TVariant(texto));
    return true;
}

// ---------------------------------------------------------------- TTabelaMemoria

TTabelaMemoria::TTabelaMemoria(std::string nome)
    : FNome(std::move(nome))
{
}

TTabelaMemoria::~TTabelaMemoria()
{
    // Iterates a copy, so an observer that unregisters itself during the notice cannot disturb the
    // loop.
    const auto observadores = FObservadores;
    for (ITabelaObservador* o : observadores)
        o->TabelaDestruida();
}

TCampoTabela& TTabelaMemoria::AdicionarCampo(const std::string& nome, TTipoCampoTabela tipo, std::size_t tamanho)
{
    // Fields are added only before any row exists and under an unused name, compared without
    // letter case. Each field's index is its position in every row and in the buffer.
    if (!FLinhas.empty() || FindField(nome))
        throw EInvalidOperation(
            "TTabelaMemoria.AdicionarCampo - Campo '" + nome + "' não pode ser criado em '" + FNome + "'");
    FCampos.push_back(
        std::unique_ptr<TCampoTabela>(new TCampoTabela(*this, nome, tipo, tamanho, static_cast<int>(FCampos.size()))));
    FBuffer.emplace_back();
    return *FCampos.back();
}

TCampoTabela* TTabelaMemoria::FindField(const std::string& nome)
{
    for (auto& c : FCampos)
        if (Texto::IguaisSemCaixa(c->Nome(), nome))
            return c.get();
    return nullptr;
}

TCampoTabela& TTabelaMemoria::FieldByName(const std::string& nome)
{
    if (TCampoTabela* c = FindField(nome))
        return *c;
    throw EDatabaseError(FNome + ": Campo '" + nome + "' não encontrado");
}

const TCampoTabela& TTabelaMemoria::FieldByName(const std::string& nome) const
{
    return const_cast<TTabelaMemoria*>(this)->FieldByName(nome);
}

void TTabelaMemoria::IndexarCampo(const std::string& nome)
{
    const int campo = FieldByName(nome).Indice();
    if (FIndices.count(campo))
        return;
    // operator[] creates the empty index, then rows already present are added, so a field can be
    // indexed late.
    FIndices[campo];
    for (auto& linha : FLinhas)
        IndexarLinha(*linha);
}

// ---------------------------------------------------------------- values

std::vector<TVariant>& TTabelaMemoria::ValoresAtuais()
{
    // Outside editing, at throws when there is no current row, as when FAtual is -1.
    return EmEdicao() ? FBuffer : FLinhas.at(FAtual)->Valores;
}

const std::vector<TVariant>& TTabelaMemoria::ValoresAtuais() const
{
    return EmEdicao() ? FBuffer : FLinhas.at(FAtual)->Valores;
}

TVariant TTabelaMemoria::ValorNaLinha(int linha, int campo) const
{
    if (linha == FAtual && EmEdicao())
        return FBuffer.at(campo);
    return FLinhas.at(linha)->Valores.at(campo);
}

TVariant TTabelaMemoria::ValorOriginal(const std::string& campo) const
{
    const int indice = FieldByName(campo).Indice();
    // Returns the stored value only, ignoring unposted changes; null with no current row.
    return FAtual < 0 ? TVariant() : FLinhas[FAtual]->Valores[indice];
}

void TTabelaMemoria::ExigirEdicao(const char* metodo) const
{
    if (!EmEdicao())
        throw EInvalidOperation(
            std::string("TTabelaMemoria.") + metodo + " - Tabela '" + FNome + "' não está em edição ou inclusão");
}

void TTabelaMemoria::DefinirValor(int campo, const TVariant& valor)
{
    FBuffer[campo] = valor;
    // Marks the buffer changed, so CheckBrowseMode posts an insertion instead of cancelling it.
    FModificada = true;
    const int linha = FAtual;
    Avisar([linha](ITabelaObservador& o) { o.LinhaAlterada(linha); });
}

// ---------------------------------------------------------------- index

namespace {
// Keys are the string form of a value, so values with the same text share a key.
std::string Chave(const TVariant& valor)
{
    return valor.AsString();
}
} // namespace

void TTabelaMemoria::IndexarLinha(TLinha& linha)
{
    // Nulls are never indexed; Locate finds a null by scanning rows.
    for (auto& [campo, indice] : FIndices)
        if (!linha.Valores[campo].IsNull())
            indice.emplace(Chave(linha.Valores[campo]), &linha);
}

void TTabelaMemoria::DesindexarLinha(TLinha& linha)
{
    // Keys come from the row's current values, so this must run before they change, as in Post.
    // Only this row's entry is removed, not other rows with the same key.
    for (auto& [campo, indice] : FIndices) {
        if (linha.Valores[campo].IsNull())
            continue;
        auto [ini, fim] = indice.equal_range(Chave(linha.Valores[campo]));
        for (auto it = ini; it != fim; ++it)
            if (it->second == &linha) {
                indice.erase(it);
                break;
            }
    }
}

// ---------------------------------------------------------------- navigation

void TTabelaMemoria::AvisarLinhaAtual()
{
    // While controls are disabled the notice is only marked, and EnableControls later sends one
    // for all moves.
    if (ControlsDisabled()) {
        FCursorMovidoCongelado = true;
        return;
    }
    const int linha = FAtual;
    Avisar([linha](ITabelaObservador& o) { o.LinhaAtualAlterada(linha); });
}

void TTabelaMemoria::MoverPara(int linha)
{
    if (linha == FAtual && EmEdicao())
        return;
    // Settling may cancel an insertion and remove its row, so the count is read only afterwards.
    CheckBrowseMode();
    if (IsEmpty())
        return;
    // Out-of-range targets clamp to the ends: with 3 rows, 7 becomes 2 and -4 becomes 0. Observers
    // hear only of real changes.
    linha = std::clamp(linha, 0, RecordCount() - 1);
    if (linha != FAtual) {
        FAtual = linha;
        AvisarLinhaAtual();
    }
}

void TTabelaMemoria::First()
{
    CheckBrowseMode();
    if (!IsEmpty())
        MoverPara(0);
    FBof = true;
    FEof = IsEmpty();
}

void TTabelaMemoria::Last()
{
    CheckBrowseMode();
    if (!IsEmpty())
        MoverPara(RecordCount() - 1);
    FEof = true;
    FBof = IsEmpty();
}

void TTabelaMemoria::Next()
{
    CheckBrowseMode();
    // At the last row, or when empty with FAtual at -1, Next only sets Eof and stays put.
    if (FAtual + 1 < RecordCount()) {
        MoverPara(FAtual + 1);
        FBof = FEof = false;
    } else {
        FEof = true;
    }
}

void TTabelaMemoria::Prior()
{
    CheckBrowseMode();
    if (FAtual > 0) {
        MoverPara(FAtual - 1);
        FBof = FEof = false;
    } else {
        FBof = true;
    }
}

void TTabelaMemoria::IrPara(int linha)
{
    if (IsEmpty())
        return;
    MoverPara(linha);
    FBof = FEof = false;
}

bool TTabelaMemoria::Locate(const std::string& campo, const TVariant& valor)
{
    CheckBrowseMode();
    const TCampoTabela& c = FieldByName(campo);
    // Converted as the field would store it, so text "5" finds integer 5.
    const TVariant procurado = c.Converter(valor);
    int encontrada = -1;
    const auto indice = FIndices.find(c.Indice());
    // With an index, the matching row with the lowest position wins. Without one, or for null,
    // rows are scanned in order and the first equal value wins.
    if (indice != FIndices.end() && !procurado.IsNull()) {
        auto [ini, fim] = indice->second.equal_range(Chave(procurado));
        for (auto it = ini; it != fim; ++it)
            if (encontrada < 0 || it->second->Posicao < encontrada)
                encontrada = it->second->Posicao;
    } else {
        for (const auto& linha : FLinhas)
            if (linha->Valores[c.Indice()] == procurado) {
                encontrada = linha->Posicao;
                break;
            }
    }
    if (encontrada < 0)
        return false;
    IrPara(encontrada);
    return true;
}

// ---------------------------------------------------------------- editing

void TTabelaMemoria::MudarEstado(TEstadoTabela estado)
{
    if (estado == FEstado)
        return;
    FEstado = estado;
    Avisar([estado](ITabelaObservador& o) { o.EstadoAlterado(estado); });
}

bool TTabelaMemoria::Edit()
{
    if (EmEdicao())
        return true;
    // An empty table starts an insertion instead, which fails when RecusarInclusao is set.
    if (IsEmpty())
        return Append();
    FBuffer = FLinhas[FAtual]->Valores;
    FModificada = false;
    MudarEstado(TEstadoTabela::Edicao);
    return true;
}

bool TTabelaMemoria::Append()
{
    // Checked before any pending edit is settled, so a refused Append changes nothing.
    if (RecusarInclusao)
        return false;
    CheckBrowseMode();
    const int nova = RecordCount();
    auto linha = std::make_unique<TLinha>();
    linha->Valores.resize(FCampos.size());
    linha->Posicao = nova;
    Avisar([nova](ITabelaObservador& o) { o.AntesDeIncluirLinha(nova); });
    // The row is stored at once with null values and is indexed only when posted.
    FLinhas.push_back(std::move(linha));
    Avisar([nova](ITabelaObservador& o) { o.LinhaIncluida(nova); });
    FLinhaAntesInclusao = FAtual;
    FAtual = nova;
    FBof = FEof = false;
    FBuffer.assign(FCampos.size(), TVariant());
    // With nothing set, the next move cancels this insertion rather than posting an empty row.
    FModificada = false;
    MudarEstado(TEstadoTabela::Insercao);
    AvisarLinhaAtual();
    return true;
}

void TTabelaMemoria::Post()
{
    ExigirEdicao("Post");
    // Runs before anything changes; if it throws, the table stays in editing with the buffer
    // intact.
    if (BeforePost)
        BeforePost(*this);
    TLinha& linha = *FLinhas[FAtual];
    DesindexarLinha(linha);
    linha.Valores = FBuffer;
    IndexarLinha(linha);
    FModificada = false;
    MudarEstado(TEstadoTabela::Navegacao);
    const int atual = FAtual;
    Avisar([atual](ITabelaObservador& o) { o.LinhaAlterada(atual); });
    if (AfterPost)
        AfterPost(*this);
}

void TTabelaMemoria::Cancel()
{
    if (!EmEdicao())
        return;
    const bool inclusao = FEstado == TEstadoTabela::Insercao;
    FModificada = false;
    MudarEstado(TEstadoTabela::Navegacao);
    // For an insertion, the placeholder row is removed and the row current before it comes back,
    // clamped to the rows left, or -1 if none remain. For an edit, the buffer is just dropped and
    // observers redraw the stored values.
    if (inclusao) {
        RemoverLinha(FAtual);
        FAtual = IsEmpty() ? -1 : std::clamp(FLinhaAntesInclusao, 0, RecordCount() - 1);
        AvisarLinhaAtual();
    } else {
        const int atual = FAtual;
        Avisar([atual](ITabelaObservador& o) { o.LinhaAlterada(atual); });
    }
    if (AfterCancel)
        AfterCancel(*this);
}

void TTabelaMemoria::CheckBrowseMode()
{
    // An edit is always posted; an insertion is posted only if some value was set, and is
    // cancelled otherwise.
    if (FEstado == TEstadoTabela::Edicao || (FEstado == TEstadoTabela::Insercao && FModificada))
        Post();
    else if (FEstado == TEstadoTabela::Insercao)
        Cancel();
}

void TTabelaMemoria::RemoverLinha(int linha)
{
    Avisar([linha](ITabelaObservador& o) { o.AntesDeExcluirLinha(linha); });
    DesindexarLinha(*FLinhas[linha]);
    FLinhas.erase(FLinhas.begin() + linha);
    // Later rows move up one place and are renumbered; callers set the current row.
    for (int i = linha; i < RecordCount(); ++i)
        FLinhas[i]->Posicao = i;
    Avisar([linha](ITabelaObservador& o) { o.LinhaExcluida(linha); });
}

bool TTabelaMemoria::Delete()
{
    // Deleting an unposted insertion just cancels it.
    if (FEstado == TEstadoTabela::Insercao) {
        Cancel();
        return true;
    }
    if (RecusarExclusao || IsEmpty())
        return false;
    if (BeforeDelete)
        BeforeDelete(*this);
    // A pending edit is dropped, not posted, before the row goes.
    FModificada = false;
    MudarEstado(TEstadoTabela::Navegacao);
    RemoverLinha(FAtual);
    // The next row slides into place, or the new last row becomes current if the deleted one was
    // last. With 3 rows, deleting row 2 leaves row 1; deleting the only row leaves -1.
    FAtual = std::min(FAtual, RecordCount() - 1);
    FEof = FBof = IsEmpty();
    AvisarLinhaAtual();
    if (AfterDelete)
        AfterDelete(*this);
    return true;
}

void TTabelaMemoria::EmptyDataSet()
{
    // A pending edit is discarded; indexed fields stay indexed, with their indexes emptied.
    FModificada = false;
    MudarEstado(TEstadoTabela::Navegacao);
    Avisar([](ITabelaObservador& o) { o.AntesDeEsvaziar(); });
    FLinhas.clear();
    for (auto& [campo, indice] : FIndices)
        indice.clear();
    FAtual = -1;
    FEof = FBof = true;
    Avisar([](ITabelaObservador& o) { o.TabelaEsvaziada(); });
    AvisarLinhaAtual();
}

// ---------------------------------------------------------------- controls

void TTabelaMemoria::DisableControls()
{
    // Calls nest: notices resume only once every DisableControls is matched, and an extra
    // EnableControls is ignored.
    ++FCongelamentos;
}

void TTabelaMemoria::EnableControls()
{
    if (FCongelamentos == 0)
        return;
    if (--FCongelamentos == 0 && FCursorMovidoCongelado) {
        FCursorMovidoCongelado = false;
        AvisarLinhaAtual();
    }
}

void TTabelaMemoria::AdicionarObservador(ITabelaObservador* observador)
{
    if (std::find(FObservadores.begin(), FObservadores.end(), observador) == FObservadores.end())
        FObservadores.push_back(observador);
}

void TTabelaMemoria::RemoverObservador(ITabelaObservador* observador)
{
    std::erase(FObservadores, observador);
}

// ---------------------------------------------------------------- guards

TTabelaMemoria::TPermitirAlteracoes::TPermitirAlteracoes(TTabelaMemoria& tabela)
    : FTabela(tabela)
    , FInclusao(tabela.RecusarInclusao)
    , FExclusao(tabela.RecusarExclusao)
{
    // Refusals are lifted while the guard lives and restored from the saved flags.
    FTabela.RecusarInclusao = false;
    FTabela.RecusarExclusao = false;
}

TTabelaMemoria::TPermitirAlteracoes::~TPermitirAlteracoes()
{
    FTabela.RecusarInclusao = FInclusao;
    FTabela.RecusarExclusao = FExclusao;
}

TTabelaMemoria::TPosicaoGuardada::TPosicaoGuardada(TTabelaMemoria& tabela)
    : FTabela(tabela)
    , FLinha(tabela.LinhaAtual())
{
    // Notices stay frozen until the destructor, so current-row changes in between reach observers
    // as at most one notice.
    FTabela.DisableControls();
}

TTabelaMemoria::TPosicaoGuardada::~TPosicaoGuardada()
{
    // Only a browsing table is moved back: returning must not post or fail here.
    if (!FTabela.EmEdicao() && FLinha >= 0 && FLinha < FTabela.RecordCount() && FLinha != FTabela.FAtual) {
        FTabela.FAtual = FLinha;
        FTabela.AvisarLinhaAtual();
    }
    FTabela.EnableControls();
}
