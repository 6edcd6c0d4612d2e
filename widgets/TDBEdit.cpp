#include "widgets/TDBEdit.h"

#include "ui/ErroPadrao.h"

#include <QKeyEvent>
#include <QTimer>
#include <exception>

TDBEdit::TDBEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

TDBEdit::~TDBEdit()
{
    if (FTabela)
        FTabela->RemoverObservador(this);
}

void TDBEdit::Vincular(TTabelaMemoria& tabela, const std::string& campo)
{
    if (FTabela)
        FTabela->RemoverObservador(this);
    FTabela = &tabela;
    FCampo = campo;
    FTabela->AdicionarObservador(this);
    if (const TCampoTabela* c = Campo(); c && c->Tipo() == TTipoCampoTabela::Texto && c->Tamanho() > 0)
        setMaxLength(static_cast<int>(c->Tamanho()));
    Atualizar();
}

TCampoTabela* TDBEdit::Campo() const
{
    return FTabela ? FTabela->FindField(FCampo) : nullptr;
}

void TDBEdit::TabelaDestruida()
{
    FTabela = nullptr;
}

void TDBEdit::Atualizar()
{
    // While its own text is being handed over, the edit is refreshed once at the end.
    if (FConfirmando)
        return;
    const TCampoTabela* c = Campo();
    const QString valor = c ? QString::fromStdString(c->Texto()) : QString();
    // The same text is left alone, so that the caret and selection stay where the operator put them.
    if (text() != valor)
        setText(valor);
    setModified(false);
}

bool TDBEdit::Confirmar()
{
    TCampoTabela* c = Campo();
    if (!c || isReadOnly() || !isModified())
        return true;
    const bool navegando = !FTabela->EmEdicao();
    bool aceito = false;
    std::exception_ptr falha;
    // The typed text stays in the edit until the field has taken it.
    FConfirmando = true;
    try {
        aceito = FTabela->Edit() && c->SetTexto(text().toStdString());
        if (aceito && FTabela->EmEdicao())
            FTabela->Post();
    } catch (...) {
        falha = std::current_exception();
    }
    if ((!aceito || falha) && navegando && FTabela->EmEdicao()) {
        try {
            FTabela->Cancel();
        } catch (...) {
            if (!falha)
                falha = std::current_exception();
        }
    }
    FConfirmando = false;
    if (aceito && !falha) {
        Atualizar();
        return true;
    }
    selectAll();
    if (falha) {
        try {
            std::rethrow_exception(falha);
        } catch (const std::exception& e) {
            MostrarExcecao(e);
        }
    }
    return false;
}

void TDBEdit::keyPressEvent(QKeyEvent* evento)
{
    const TCampoTabela* c = Campo();
    // Escape gives the field's value back.
    if (evento->key() == Qt::Key_Escape && c && isModified()) {
        Atualizar();
        selectAll();
        evento->accept();
        return;
    }
    // An integer field takes digits and a sign only; control keys go on.
    const QString texto = evento->text();
    if (c && c->Tipo() == TTipoCampoTabela::Inteiro && texto.size() == 1 && texto[0] >= QChar(' ')
        && !QString("+-0123456789").contains(texto[0])) {
        evento->accept();
        return;
    }
    QLineEdit::keyPressEvent(evento);
}

bool TDBEdit::focusNextPrevChild(bool proximo)
{
    if (!Confirmar())
        return true;
    return QLineEdit::focusNextPrevChild(proximo);
}

void TDBEdit::focusOutEvent(QFocusEvent* evento)
{
    QLineEdit::focusOutEvent(evento);
    // A message box or another window taking over is not leaving the edit.
    if (evento->reason() == Qt::ActiveWindowFocusReason || evento->reason() == Qt::PopupFocusReason)
        return;
    if (!Confirmar())
        QTimer::singleShot(0, this, [this] {
            setFocus(Qt::OtherFocusReason);
            selectAll();
        });
}
