/*
 * Shows the program's message boxes with QMessageBox or, in test mode, records each one and
 * answers it without showing anything. One function-local TEstadoTeste holds the mode flag, the
 * queue of scripted answers and the list of boxes shown. AtivarModoTeste, ResponderProxima,
 * Mostradas and Limpar reach it through Teste, and Mostrar checks it before touching anything of
 * Qt. Limpar leaves the mode as it is.
 */
#include "util/TCaixaMensagem.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <deque>

namespace {
struct TEstadoTeste
{
    bool Ativo = false;
    std::deque<TRespostaCaixa> Respostas;
    std::vector<TCaixaMostrada> Mostradas;
};

TEstadoTeste& Teste()
{
    static TEstadoTeste estado;
    return estado;
}

QMessageBox::Icon IconeQt(TIconeCaixa icone)
{
    switch (icone) {
    case TIconeCaixa::Informacao:
        return QMessageBox::Information;
    case TIconeCaixa::Aviso:
        return QMessageBox::Warning;
    case TIconeCaixa::Erro:
        return QMessageBox::Critical;
    case TIconeCaixa::Pergunta:
        return QMessageBox::Question;
    }
    // Reached only by a value outside the four enumerators.
    return QMessageBox::NoIcon;
}

// Line breaks are stored as CR LF, as the operator texts are written; the box wants plain LF.
QString TextoExibido(const std::string& texto)
{
    return QString::fromStdString(texto).replace("\r\n", "\n");
}
} // namespace

TRespostaCaixa TCaixaMensagem::Mostrar(QWidget* dono, TIconeCaixa icone, const std::string& titulo,
    const std::string& texto, TBotoesCaixa botoes, TRespostaCaixa padrao)
{
    TEstadoTeste& teste = Teste();
    if (teste.Ativo) {
        teste.Mostradas.push_back({icone, titulo, texto, botoes, padrao});
        // With the queue empty the default answer is returned, as if the operator had pressed
        // Enter; the box is recorded either way.
        if (teste.Respostas.empty())
            return padrao;
        const TRespostaCaixa r = teste.Respostas.front();
        teste.Respostas.pop_front();
        return r;
    }

    if (!dono)
        dono = QApplication::activeWindow();
    // If no window is found here either, dono stays null and the box has no parent.
    if (!dono) {
        // No active window (the program is in the background): the first visible window owns the box.
        for (QWidget* janela : QApplication::topLevelWidgets())
            if (janela->isVisible() && janela->isWindow()) {
                dono = janela;
                break;
            }
    }
    // NoButton keeps the box to the buttons added below, with their Portuguese labels.
    QMessageBox caixa(IconeQt(icone), QString::fromStdString(titulo), TextoExibido(texto), QMessageBox::NoButton, dono);
    QPushButton* ok = nullptr;
    QPushButton* sim = nullptr;
    QPushButton* nao = nullptr;
    if (botoes == TBotoesCaixa::Ok) {
        ok = caixa.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        caixa.setDefaultButton(ok);
        caixa.setEscapeButton(ok);
    } else {
        // S and N answer, with or without Alt, as on the operator's own desktop.
        sim = caixa.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
        nao = caixa.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
        caixa.setDefaultButton(padrao == TRespostaCaixa::Sim ? sim : nao);
    }
    caixa.exec();
    const auto* clicado = caixa.clickedButton();
    // clickedButton is null when the box was closed without a button, and the pointers of the
    // other button set are null too. The null test keeps that case from matching them, so it ends
    // as Fechada.
    if (clicado && clicado == ok)
        return TRespostaCaixa::Ok;
    if (clicado && clicado == sim)
        return TRespostaCaixa::Sim;
    if (clicado && clicado == nao)
        return TRespostaCaixa::Nao;
    return TRespostaCaixa::Fechada;
}

void TCaixaMensagem::AtivarModoTeste(bool ativo)
{
    Teste().Ativo = ativo;
}

void TCaixaMensagem::ResponderProxima(TRespostaCaixa resposta)
{
    Teste().Respostas.push_back(resposta);
}

std::vector<TCaixaMostrada>& TCaixaMensagem::Mostradas()
{
    return Teste().Mostradas;
}

void TCaixaMensagem::Limpar()
{
    Teste().Respostas.clear();
    Teste().Mostradas.clear();
}
