#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>

class QTimer;
class QWidget;
class TBalao;

// A balloon notice shown once per operator, screen and text: about a second after it is created it points
// at a control of the window, unless the operator has seen it there already; after 15 seconds in view it is
// hidden and remembered in mensagens_sistema. Owned by the window. When the window goes away before the time
// is over, the balloon goes with it and nothing is remembered, so that the notice comes back next time.
class TPreAtendimentoNotificacao : public QObject
{
    Q_OBJECT
public:
    TPreAtendimentoNotificacao(
        QWidget* owner, QWidget* controle, int usuarioId, const std::string& titulo, const std::string& mensagem);
    ~TPreAtendimentoNotificacao() override;

    // True when no row records this notice for the operator and screen; a database error gives false.
    static bool NaoExibida(int usuarioId, const std::string& formulario, const std::string& mensagem);
    // Records the notice as seen; a database error gives false and is not reported.
    static bool Registrar(int usuarioId, const std::string& formulario, const std::string& mensagem);
    // The stored key of a notice text: without quotes, its first 50 characters, no trailing blanks.
    static std::string ChaveMensagem(const std::string& mensagem);
    // Breaks `texto` at blanks, hyphens and tabs so that no line is longer than `colunas` characters where a
    // break is possible; lines are joined by CR LF.
    static std::string QuebrarTexto(const std::string& texto, int colunas);

    void TimerExibirTimer();
    void TimerOcultarTimer();

    TBalao* Balao() const { return FBalao.get(); }
    QTimer* TimerExibir() const { return FTimerExibir; }
    QTimer* TimerOcultar() const { return FTimerOcultar; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* FForm;
    QPointer<QWidget> FControle;
    int FUsuarioId;
    std::string FTitulo;
    std::string FMensagem;
    QTimer* FTimerExibir;
    QTimer* FTimerOcultar;
    std::unique_ptr<TBalao> FBalao;
};
