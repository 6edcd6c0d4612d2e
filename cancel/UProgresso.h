#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

class QLabel;
class QProgressBar;

// The small always-on-top window shown while a long operation runs. At most one exists in the process;
// when it closes, the window that was active when it opened comes back to the front.
class TFProgresso : public QWidget
{
    Q_OBJECT
public:
    static constexpr int CodTela = 484;

    static void MostrarProgresso(const std::string& mensagem, const std::string& titulo);
    // Any error while closing is swallowed; with `processarMensagens`, pending events other than the operator's
    // input run afterwards.
    static void FecharProgresso(bool processarMensagens);
    // The window on screen, or null.
    static TFProgresso* Atual();

    ~TFProgresso() override;

private:
    TFProgresso();

    QLabel* Label1;
    QProgressBar* Gauge1;
    QPointer<QWidget> FJanelaAnterior;
};
