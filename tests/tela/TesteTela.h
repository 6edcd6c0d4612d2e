#pragma once

#include "cancel/UFMainCancelarFP.h"
#include "support/BancoTeste.h"
#include "support/DialogoEmTeste.h"
#include "support/Espera.h"
#include "util/TCaixaMensagem.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace teste {

inline const char* const Losartana = "7891000100103";
inline const char* const Metformina = "7891000100110";
inline const char* const Sinvastatina = "7891000100127";
inline const char* const Desconhecido = "7891000100134"; // valid check digit, in no table

// The cancellation screen on a fresh database, driven as the operator drives it: keys into whatever has the
// focus, clicks on cells. Message boxes and the message dialog are in test mode: recorded and answered.
class TesteTela : public TesteComBanco
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new screen (the one before goes away); its sends never wait for the build's two minutes.
    void AbrirTela();

    template <class T = QWidget> T* W(const char* nome)
    {
        T* w = tela->findChild<T*>(nome);
        if (!w)
            ADD_FAILURE() << "no widget " << nome;
        return w;
    }
    QLineEdit* Edit(const char* nome) { return W<QLineEdit>(nome); }
    QPushButton* Botao(const char* nome) { return W<QPushButton>(nome); }

    // Keys typed into whatever has the focus, one by one.
    static void Teclar(const QString& texto);
    static void Tecla(Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier);
    // Types into an edit and leaves it with Enter.
    void Preencher(const char* edit, const QString& texto);
    // The search strip: the code, the quantity and Enter.
    void AdicionarProduto(const QString& barras, const QString& qtde);
    void ClicarCelula(int linha, int coluna);
    QString Celula(int linha, int coluna) const;
    // Every row of the grid as "barras|produto|qtde|apres|cancelar".
    std::vector<std::string> Linhas() const;
    // The header's edits (user, name, authorisation) and then every row.
    std::vector<std::string> Tela();
    // Waits until the event loop has gone idle once, as it does between the operator's keys: the actions and
    // the status bar are then up to date.
    static void AteOcioso();

    static std::vector<TCaixaMostrada>& Caixas() { return TCaixaMensagem::Mostradas(); }
    static std::vector<TMensagemExibida>& Dialogos() { return TDialogoEmTeste::Mostradas(); }

    long TempoTotalMs = 10000; // of every send's transport
    bool FalharSemMensagem = false; // every send fails before it leaves, with an empty message
    std::unique_ptr<TDialogoEmTeste> Dialogo;
    std::unique_ptr<TFMainCancelarFP> tela;
    QTableView* grade = nullptr;
};

} // namespace teste
