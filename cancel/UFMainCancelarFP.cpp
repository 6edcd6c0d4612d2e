#include "cancel/UFMainCancelarFP.h"

#include "app/TAplicacao.h"

#include <QFont>

TFMainCancelarFP::TFMainCancelarFP(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("FMainCancelarFP");
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(LarguraCliente, AlturaCliente);
    QFont fonte("Arial");
    fonte.setPointSize(9);
    setFont(fonte);
    // A failure while the window is being built is shown, and the window still opens.
    try {
        FormCreate();
    } catch (const std::exception& e) {
        TAplicacao::MostrarExcecao(e);
    }
}

void TFMainCancelarFP::FormCreate()
{
}
