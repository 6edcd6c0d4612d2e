/*
 * Shows a balloon notice once per operator, window and text, and records that it was seen. The
 * constructor starts a one-second timer; its tick checks mensagens_sistema and, if the notice is
 * new, points the balloon at the control and starts a 15-second timer whose tick hides it and
 * records the row. Records are keyed by operator id, the window's objectName and ChaveMensagem of
 * the text, so the lookup and the record must use the same three values.
 */
#include "ui/UPreAtendimentoNotificacao.h"

#include "data/UDmGerente.h"
#include "ui/TBalao.h"
#include "util/Texto.h"
#include "util/util.h"

#include <QEvent>
#include <QString>
#include <QTimer>
#include <QWidget>

// Both timers are children of this object and are destroyed with it; the balloon is owned through
// the unique_ptr.
TPreAtendimentoNotificacao::TPreAtendimentoNotificacao(
    QWidget* owner, QWidget* controle, int usuarioId, const std::string& titulo, const std::string& mensagem)
    : QObject(owner)
    , FForm(owner)
    , FControle(controle)
    , FUsuarioId(usuarioId)
    , FTitulo(titulo)
    , FMensagem(mensagem)
    , FTimerExibir(new QTimer(this))
    , FTimerOcultar(new QTimer(this))
    , FBalao(std::make_unique<TBalao>())
{
    setObjectName("PreAtendimentoNotificacao");
    FTimerExibir->setObjectName("TimerExibir");
    FTimerExibir->setInterval(1000);
    connect(FTimerExibir, &QTimer::timeout, this, &TPreAtendimentoNotificacao::TimerExibirTimer);
    FTimerOcultar->setObjectName("TimerOcultar");
    FTimerOcultar->setInterval(15000);
    connect(FTimerOcultar, &QTimer::timeout, this, &TPreAtendimentoNotificacao::TimerOcultarTimer);
    FTimerExibir->start();
    // The filter sees the window's Hide event; `owner` must not be null, since it is dereferenced
    // here.
    FForm->installEventFilter(this);
}

TPreAtendimentoNotificacao::~TPreAtendimentoNotificacao() = default;

void TPreAtendimentoNotificacao::TimerExibirTimer()
{
    // Stopped first, so each start gives a single tick, even when the notice is not shown.
    FTimerExibir->stop();
    // FControle is a QPointer, so a control destroyed meanwhile reads as null and the notice is
    // skipped.
    if (!FControle || !NaoExibida(FUsuarioId, FForm->objectName().toStdString(), FMensagem))
        return;
    // A point just right of the control's centre, in window coordinates: an 80x24 control gives
    // (41, 12) in the control, then mapped to the window.
    const QPoint ponto = FControle->mapTo(FForm, QPoint(FControle->width() / 2 + 1, FControle->height() / 2));
    FBalao->Mostrar(
        FForm, ponto, QString::fromStdString(FTitulo), QString::fromStdString(QuebrarTexto(FMensagem, 100)));
    // The hide timer starts only after a showing, so Registrar only records a notice the operator
    // could see.
    FTimerOcultar->start();
}

bool TPreAtendimentoNotificacao::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == FForm && evento->type() == QEvent::Hide) {
        FTimerExibir->stop();
        FTimerOcultar->stop();
        FBalao->Ocultar();
    }
    // The base filter returns false, so the Hide still reaches the window.
    return QObject::eventFilter(objeto, evento);
}

void TPreAtendimentoNotificacao::TimerOcultarTimer()
{
    FTimerOcultar->stop();
    FBalao->Ocultar();
    Registrar(FUsuarioId, FForm->objectName().toStdString(), FMensagem);
}

std::string TPreAtendimentoNotificacao::ChaveMensagem(const std::string& mensagem)
{
    // Lookup and record both go through this, so they compare the same key. A 60-character text
    // keeps 50 characters after the quotes are removed, then loses its trailing blanks.
    return Texto::TrimRight(Texto::PrimeirosCaracteres(RemoverAspas(mensagem), 50));
}

bool TPreAtendimentoNotificacao::NaoExibida(int usuarioId, const std::string& formulario, const std::string& mensagem)
{
    try {
        // Without the data module the notice is neither shown nor recorded.
        if (!dmGerente)
            return false;
        const TVariant total = dmGerente->ConsultarValor(
            " SELECT count(*)  FROM mensagens_sistema "
            " WHERE usuario_id = :usuario_id AND formulario = :formulario AND mensagem = :mensagem",
            0, {usuarioId, formulario, ChaveMensagem(mensagem)});
        return total.AsInteger() == 0;
    } catch (const std::exception&) {
        return false; // better no notice than a notice that may repeat or an error box
    }
}

bool TPreAtendimentoNotificacao::Registrar(int usuarioId, const std::string& formulario, const std::string& mensagem)
{
    try {
        if (!dmGerente)
            return false;
        dmGerente->ExecutarSql(" REPLACE INTO mensagens_sistema   (usuario_id, formulario, mensagem, data_hora) "
                               " VALUES(:usuario_id, :formulario, :mensagem, now())",
            {usuarioId, formulario, ChaveMensagem(mensagem)});
        return true;
    } catch (const std::exception&) {
        return false; // the notice comes back next time, which is harmless
    }
}

std::string TPreAtendimentoNotificacao::QuebrarTexto(const std::string& texto, int colunas)
{
    const QString entrada = QString::fromStdString(texto);
    QString saida;
    QString linha;
    // Holds the length of `linha` just after the break character, so that character stays at the
    // end of the first line.
    int ultimaQuebra = -1; // in `linha`, just after the last blank, hyphen or tab
    const auto fecharLinha = [&] {
        saida += linha;
        linha.clear();
        ultimaQuebra = -1;
    };
    for (qsizetype i = 0; i < entrada.size(); ++i) {
        const QChar c = entrada[i];
        if (c == '\r' || c == '\n') {
            // A break already in the text ends the line as it is.
            linha += c;
            // CR LF is kept together as one break.
            if (c == '\r' && i + 1 < entrada.size() && entrada[i + 1] == '\n')
                linha += entrada[++i];
            fecharLinha();
            continue;
        }
        linha += c;
        if (c == ' ' || c == '-' || c == '\t')
            ultimaQuebra = static_cast<int>(linha.size());
        // With colunas 10 and "abcd efgh ijk", the blank at size 10 sets ultimaQuebra to 10; "i"
        // makes size 11, so "abcd efgh " plus CR LF is emitted and "i" is carried over. A word
        // with no break point stays whole.
        if (linha.size() > colunas && ultimaQuebra > 0 && ultimaQuebra < linha.size()) {
            const QString resto = linha.mid(ultimaQuebra);
            linha.truncate(ultimaQuebra);
            linha += "\r\n";
            fecharLinha();
            linha = resto;
        }
    }
    // Flushes the last line; an empty text gives an empty string.
    fecharLinha();
    return saida.toStdString();
}
