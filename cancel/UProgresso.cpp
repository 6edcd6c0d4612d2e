/*
 * Keeps at most one progress window in Instancia: MostrarProgresso creates it on the first call
 * and rewrites its title and text on later calls, and FecharProgresso deletes it. Its destructor
 * clears Instancia and raises the window that was active when it was built.
 */
#include "cancel/UProgresso.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace {
TFProgresso* Instancia = nullptr;

constexpr int Borda = 5;
constexpr int LarguraCliente = 338;
constexpr int AlturaCliente = 52;

// The window that should come back when the progress window goes: the active one, else the main one.
QWidget* JanelaAtiva()
{
    if (QWidget* ativa = QApplication::activeWindow())
        return ativa;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow())
            return w;
    return nullptr;
}
} // namespace

TFProgresso::TFProgresso()
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("FProgresso");
    setWindowTitle(QString::number(CodTela) + " Progresso");
    // Client area plus a border on each side: 338 + 2 × 5 = 348 wide by 52 + 2 × 5 = 62 high.
    setFixedSize(LarguraCliente + 2 * Borda, AlturaCliente + 2 * Borda);
    // Captured once, when the window is built, not on later MostrarProgresso calls; the QPointer
    // turns null if that window is destroyed meanwhile, so the destructor then skips it.
    FJanelaAnterior = JanelaAtiva();

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    Label1->setGeometry(Borda, Borda, LarguraCliente, 21);

    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName("Gauge1");
    Gauge1->setGeometry(Borda, Borda + 21, LarguraCliente, 28);

    if (const QScreen* tela = QApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

TFProgresso::~TFProgresso()
{
    if (Instancia == this)
        Instancia = nullptr;
    if (FJanelaAnterior) {
        FJanelaAnterior->raise();
        FJanelaAnterior->activateWindow();
    }
}

TFProgresso* TFProgresso::Atual()
{
    return Instancia;
}

void TFProgresso::MostrarProgresso(const std::string& mensagem, const std::string& titulo)
{
    if (!Instancia)
        Instancia = new TFProgresso();
    Instancia->setWindowTitle(QString::fromStdString(titulo));
    // This mode shows no gauge: the bold label grows to 50 pixels high and fills the client area
    // on its own.
    Instancia->Gauge1->hide();
    QFont fonte = Instancia->Label1->font();
    fonte.setBold(true);
    fonte.setPointSize(13);
    Instancia->Label1->setFont(fonte);
    Instancia->Label1->setText(QString::fromStdString(mensagem));
    Instancia->Label1->setFixedHeight(50);
    Instancia->show();
    Instancia->raise();
    Instancia->activateWindow();
    // Painted, but the operator's input waits: what the caller checked before must not change under it.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFProgresso::FecharProgresso(bool processarMensagens)
{
    try {
        // The destructor already clears Instancia and raises the earlier window; with no window
        // open this deletes null and does nothing.
        delete Instancia;
        Instancia = nullptr;
        if (processarMensagens)
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } catch (...) {
        // Closing a progress window must never turn a finished operation into a failure.
    }
}
