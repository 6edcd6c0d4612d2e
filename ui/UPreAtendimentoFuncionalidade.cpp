/*
 * Attaches a support feature to a form. It has three parts: an optional clickable help picture
 * near the top right, a one-second notification timer started each time the form is shown, and
 * click handling that either simulates F1 or opens the support portal. All constructors funnel
 * into one parameter object: the form-only one passes no picture, and the control one uses the
 * control's top-level window as the form. The object is a QObject child of the form and watches it
 * through an event filter. The queued show handler starts the timer, and its timeout stops it and,
 * when a picture exists, raises the notification balloon anchored on that picture.
 */
#include "ui/UPreAtendimentoFuncionalidade.h"

#include "resources/Imagens.h"
#include "ui/ErroPadrao.h"
#include "ui/ImagemQt.h"
#include "ui/TRotuloClicavel.h"
#include "ui/UPreAtendimento.h"
#include "ui/UPreAtendimentoNotificacao.h"
#include "util/Excecoes.h"
#include "util/Texto.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <algorithm>

namespace {
// A window of its own, as opposed to a control that merely has no parent: QWidget itself, a dialog or a
// main window, or one of our classes derived from them.
bool EhFormulario(const QWidget* w)
{
    // Dialogs and main windows count at once. Otherwise the class chain is walked past every class
    // whose name does not start with 'Q', and the widget counts only if the first such class is
    // QWidget itself, so a QFrame or other Qt widget subclass does not.
    if (qobject_cast<const QDialog*>(w) || qobject_cast<const QMainWindow*>(w))
        return true;
    const QMetaObject* meta = w->metaObject();
    while (meta && meta->className()[0] != 'Q')
        meta = meta->superClass();
    return meta == &QWidget::staticMetaObject;
}

// Containers are searched further; labels, pictures and lines are not (they cannot hold the picture).
bool EhConteiner(const QWidget* w)
{
    // Labels are QFrames too, so they are excluded before the frame test. Frames drawn as
    // horizontal or vertical lines are excluded as well; any other frame or widget counts as a
    // container.
    if (qobject_cast<const QLabel*>(w))
        return false;
    if (const auto* frame = qobject_cast<const QFrame*>(w))
        return frame->frameShape() != QFrame::HLine && frame->frameShape() != QFrame::VLine;
    return true;
}

// The topmost enabled, not hidden child of `pai` that contains `ponto`.
QWidget* FilhoEm(QWidget* pai, QPoint ponto)
{
    const QObjectList& filhos = pai->children();
    // Walks the children from last to first because later siblings are stacked above earlier ones,
    // so the first hit is the topmost. Geometry is in pai's coordinates, like ponto.
    for (auto it = filhos.rbegin(); it != filhos.rend(); ++it) {
        auto* w = qobject_cast<QWidget*>(*it);
        if (!w || w->isWindow() || w->isHidden() || !w->isEnabledTo(pai))
            continue;
        if (w->geometry().contains(ponto))
            return w;
    }
    return nullptr;
}
} // namespace

// Passes no picture, no config and user id 0, so neither a picture nor a notification timer is
// created, only the show filter.
TPreAtendimentoFuncionalidade::TPreAtendimentoFuncionalidade(QWidget* form)
    : TPreAtendimentoFuncionalidade(std::make_shared<TConstrutorParam>(form, caiNenhum, nullptr, 0))
{
}

TPreAtendimentoFuncionalidade::TPreAtendimentoFuncionalidade(
    QWidget* controle, TImagemAjuda imagem, int usuarioId, int margemDireita, int margemTopo)
    : TPreAtendimentoFuncionalidade(ParamDoControle(controle, imagem, usuarioId, margemDireita, margemTopo))
{
}

TPreAtendimentoFuncionalidade::TPreAtendimentoFuncionalidade(IConstrutorParam param)
    : QObject(ValidarParam(param))
    , FUsuarioId(param->GetUsuarioId())
    , FForm(param->GetForm())
{
    setObjectName("PreAtendimentoFuncionalidade");
    if (param->GetControleImagem() != caiNenhum)
        CriarImagemAjuda(param->GetControleImagem(), param->GetConfigParent());
    InstalarOnShow();
}

QWidget* TPreAtendimentoFuncionalidade::ValidarParam(const IConstrutorParam& param)
{
    if (!param || !param->GetForm())
        throw EInvalidOperation("TPreAtendimentoFuncionalidade.Create - parâmetro sem Form");
    return param->GetForm();
}

IConstrutorParam TPreAtendimentoFuncionalidade::ParamDoControle(
    QWidget* controle, TImagemAjuda imagem, int usuarioId, int margemDireita, int margemTopo)
{
    // ParentForm throws when the control has no form window, before any parameter object is built.
    QWidget* form = ParentForm(controle);
    auto config = std::make_shared<TConstrutorConfigParent>(controle, QPoint(margemDireita, margemTopo));
    // The margins travel as a point: x is the right margin and y the top margin.
    return std::make_shared<TConstrutorParam>(form, ImagemAjudaParaControleAjudaImagem(imagem), config, usuarioId);
}

QWidget* TPreAtendimentoFuncionalidade::ParentForm(QWidget* controle)
{
    if (!controle)
        throw EInvalidOperation("TPreAtendimentoFuncionalidade.ParentForm - Controle '' sem TForm");
    QWidget* topo = controle->window();
    if (!EhFormulario(topo))
        throw EInvalidOperation("TPreAtendimentoFuncionalidade.ParentForm - Controle '"
            + controle->objectName().toStdString() + "' sem TForm");
    return topo;
}

TControleAjudaImagem TPreAtendimentoFuncionalidade::ImagemAjudaParaControleAjudaImagem(TImagemAjuda imagem)
{
    switch (imagem) {
    case iaTexto:
        return caiTexto;
    case iaIcone:
        return caiIcone;
    }
    // Reached only for a value other than iaTexto and iaIcone, since both listed cases return.
    throw EInvalidCast("TPreAtendimentoFuncionalidade.ImagemAjudaParaControleAjudaImagem - TImagemAjuda não mapeado");
}

void TPreAtendimentoFuncionalidade::CriarImagemAjuda(
    TControleAjudaImagem controle, const IConstrutorConfigParent& config)
{
    const QPixmap imagem = ImagemQt::PixmapDeTexto(controle == caiTexto ? Imagens::AjudaTexto : Imagens::AjudaIcone);
    const QSize tamanho = imagem.size();

    QWidget* parent = nullptr;
    QPoint posicao;
    if (config) {
        parent = config->GetParent();
        if (!parent)
            throw EInvalidOperation("TPreAtendimentoFuncionalidade.CriarImagemAjuda - ConfigParent sem Parent");
        // Right-aligned inside the given parent: a parent 300 wide, margins (8, 4) and a 24x24
        // picture put it at (268, 4).
        posicao = QPoint(parent->width() - config->GetMargens().x() - tamanho.width(), config->GetMargens().y());
    } else {
        // Without a config, the place is searched for from the form down through nested
        // containers.
        LocalizarPosicao(FForm, tamanho, parent, posicao);
    }

    // Owned by its parent widget. FImagem is what the timer and AbrirAtendimentoAoClicar later
    // test for null.
    FImagem = new TRotuloClicavel(parent);
    FImagem->setObjectName("ImagemAjuda");
    FImagem->setAlignment(Qt::AlignCenter);
    FImagem->setPixmap(imagem);
    FImagem->setGeometry(QRect(posicao, tamanho));
    FImagem->setToolTip(QStringLiteral("Precisa de ajuda?"));
    FImagem->AncorarDireita();
    FImagem->show();
    connect(FImagem, &TRotuloClicavel::Clicado, this, &TPreAtendimentoFuncionalidade::ImagemClicada);
}

void TPreAtendimentoFuncionalidade::LocalizarPosicao(
    QWidget* controle, QSize tamanho, QWidget*& parent, QPoint& posicao)
{
    QWidget* atual = controle;
    for (;;) {
        // Group boxes get a fixed margin of 7 by 11. Any other widget uses its contents-rect
        // offset, at least 1 pixel each way.
        QPoint margem(7, 11);
        if (!qobject_cast<QGroupBox*>(atual)) {
            const QRect cliente = atual->contentsRect();
            margem = QPoint(std::max(1, cliente.left()), std::max(1, cliente.top()));
        }
        // Example: a 400-wide panel with no frame margin and a 24x24 picture gives (375, 1), and
        // the probe point below it is (375, 25).
        const QPoint aqui(atual->width() - margem.x() - tamanho.width(), margem.y());
        // Whatever sits under the picture's lower-left corner: a container takes the picture instead.
        QWidget* filho = FilhoEm(atual, QPoint(aqui.x(), aqui.y() + tamanho.height()));
        // A container at that point takes over and the search repeats inside it, in its own
        // coordinates. Each pass goes one level deeper, so the loop ends at a widget with no
        // container there.
        if (filho && EhConteiner(filho)) {
            atual = filho;
            continue;
        }
        parent = atual;
        posicao = aqui;
        return;
    }
}

void TPreAtendimentoFuncionalidade::InstalarOnShow()
{
    // Without this filter eventFilter never sees the form's Show events, so the notification timer
    // would never start.
    FForm->installEventFilter(this);
    // Only a positive user id gets a timer; a zero or negative id means no notification is ever
    // raised. The timer is a child of the form.
    if (FUsuarioId > 0) {
        FTimerNotificacao = new QTimer(FForm);
        FTimerNotificacao->setObjectName("TimerNotificacao");
        FTimerNotificacao->setInterval(1000);
        connect(FTimerNotificacao, &QTimer::timeout, this, &TPreAtendimentoFuncionalidade::TimerNotificacaoTimer);
    }
}

bool TPreAtendimentoFuncionalidade::eventFilter(QObject* objeto, QEvent* evento)
{
    // Queued, so that the window's own show handling has run before the feature reacts.
    if (objeto == FForm && evento->type() == QEvent::Show && !evento->spontaneous())
        QMetaObject::invokeMethod(this, &TPreAtendimentoFuncionalidade::FormShowInterno, Qt::QueuedConnection);
    // The event is never consumed, so the form handles Show as usual.
    return QObject::eventFilter(objeto, evento);
}

void TPreAtendimentoFuncionalidade::FormShowInterno()
{
    // Without a timer, showing the form leads to nothing else here.
    if (FTimerNotificacao)
        FTimerNotificacao->start();
}

void TPreAtendimentoFuncionalidade::TimerNotificacaoTimer()
{
    // Stopping first makes the timer fire once per show. Each later non-spontaneous Show starts it
    // again and can raise another balloon.
    if (FTimerNotificacao)
        FTimerNotificacao->stop();
    if (!FImagem)
        return; // nothing to point the balloon at
    new TPreAtendimentoNotificacao(FForm, FImagem, FUsuarioId, TituloNotificacao, MensagemNotificacao);
}

void TPreAtendimentoFuncionalidade::SetContexto(const std::string& contexto)
{
    // Stored trimmed, so a context of only spaces counts as empty and GetContexto falls back to
    // the window title.
    FContexto = Texto::Trim(contexto);
}

std::string TPreAtendimentoFuncionalidade::GetContexto() const
{
    if (!FContexto.empty())
        return FContexto;
    // Leading digits of the title are dropped and the rest trimmed: "1203 Clientes" gives
    // "Clientes". A title made only of digits, or an empty one, gives an empty context.
    const std::string titulo = FForm->windowTitle().toStdString();
    const std::size_t inicio = titulo.find_first_not_of("0123456789");
    return inicio == std::string::npos ? std::string() : Texto::Trim(std::string_view(titulo).substr(inicio));
}

void TPreAtendimentoFuncionalidade::AbrirAtendimentoAoClicar()
{
    // Portal mode needs the picture, because a click on it is the only thing that triggers the
    // portal.
    if (!FImagem)
        throw EInvalidOperation("TPreAtendimentoFuncionalidade.AbrirAtendimentoAoClicar - sem imagem de ajuda");
    FAbrirAtendimentoAoClicar = true;
}

void TPreAtendimentoFuncionalidade::ImagemClicada()
{
    // Any std::exception from either path, including database errors from AbrirAtendimento, is
    // shown through MostrarExcecao instead of leaving the signal handler.
    try {
        if (FAbrirAtendimentoAoClicar)
            AbrirAtendimentoClick();
        else
            ImagemAjudaClick();
    } catch (const std::exception& e) {
        MostrarExcecao(e);
    }
}

void TPreAtendimentoFuncionalidade::ImagemAjudaClick()
{
    // F1 is posted to the focused widget of the active window, or to the window itself. The form
    // is used when no window is active, so the usual F1 help handling runs as if the key were
    // pressed. Qt takes ownership of posted events.
    QWidget* janela = QApplication::activeWindow();
    if (!janela)
        janela = FForm;
    QWidget* alvo = janela->focusWidget() ? janela->focusWidget() : janela;
    QCoreApplication::postEvent(alvo, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
    QCoreApplication::postEvent(alvo, new QKeyEvent(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier));
}

void TPreAtendimentoFuncionalidade::AbrirAtendimentoClick()
{
    // Uses the context as stored by SetContexto. An empty one leaves the context field out of the
    // address.
    TPreAtendimento::AbrirAtendimento(FContexto);
}
