#pragma once

#include "data/TTabelaMemoria.h"

#include <QLineEdit>
#include <string>

// An edit bound to a field of an in-memory table. It shows the field of the current row and, when the
// operator changed its text, hands that text to the field (its set-text hook decides) on leaving. A text
// the field refuses, or one whose handling fails, is not taken: the row keeps its former values and the
// edit keeps the focus with the typed text selected.
class TDBEdit : public QLineEdit, private ITabelaObservador
{
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent = nullptr);
    ~TDBEdit() override;

    // A text field also limits the typing to its size.
    void Vincular(TTabelaMemoria& tabela, const std::string& campo);

    // Hands a changed text to the field and posts the row. False when it was refused or failed (a failure
    // is shown by the standard error display); the typed text is then left selected.
    bool Confirmar();

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;
    bool focusNextPrevChild(bool proximo) override;

private:
    void LinhaAlterada(int) override { Atualizar(); }
    void LinhaAtualAlterada(int) override { Atualizar(); }
    void TabelaEsvaziada() override { Atualizar(); }
    void TabelaDestruida() override;
    void Atualizar();
    TCampoTabela* Campo() const;

    TTabelaMemoria* FTabela = nullptr;
    std::string FCampo;
    bool FConfirmando = false;
};
