#pragma once

#include "ui/UPreAtendimentoFuncionalidadeTypes.h"

#include <QObject>
#include <QSize>
#include <string>

class QTimer;
class TRotuloClicavel;

// The caller's choice of help picture.
enum TImagemAjuda : unsigned char
{
    iaTexto = 0,
    iaIcone = 1
};

// Self-help of a screen: a help picture in its top-right corner, the help context that names the screen on
// the support portal, and, for a known operator, a balloon shown once to announce that F1 opens help. It is
// owned by the window it serves.
//
// A click on the picture sends F1 to the focused widget of the active window (as a key press would), so that
// the screen's own F1 handling runs; after AbrirAtendimentoAoClicar it opens the portal directly.
class TPreAtendimentoFuncionalidade : public QObject
{
    Q_OBJECT
public:
    // For `form` alone: no picture, no notice.
    explicit TPreAtendimentoFuncionalidade(QWidget* form);
    // For the window of `controle`, with the picture in `controle`, `margemDireita` from its right edge and
    // `margemTopo` from its top.
    TPreAtendimentoFuncionalidade(
        QWidget* controle, TImagemAjuda imagem, int usuarioId, int margemDireita, int margemTopo);
    explicit TPreAtendimentoFuncionalidade(IConstrutorParam param);

    // Stored without blanks and control characters at either end.
    void SetContexto(const std::string& contexto);
    // The stored context, or else the window caption without its leading digits.
    std::string GetContexto() const;
    // From now on a click on the help picture opens the portal. Fails when there is no picture.
    void AbrirAtendimentoAoClicar();

    // The window at the top of `controle`'s parent chain; fails when that is not a window of its own.
    static QWidget* ParentForm(QWidget* controle);
    static TControleAjudaImagem ImagemAjudaParaControleAjudaImagem(TImagemAjuda imagem);

    // The help picture, or null.
    TRotuloClicavel* Imagem() const { return FImagem; }
    // The timer that raises the one-time notice after each showing; null without an operator.
    QTimer* TimerNotificacao() const { return FTimerNotificacao; }

    void TimerNotificacaoTimer();
    void ImagemAjudaClick();
    void AbrirAtendimentoClick();

    static constexpr const char* TituloNotificacao = "Esta tela possui sistema de auto ajuda.";
    static constexpr const char* MensagemNotificacao
        = "Agora você pode obter ajuda e artigos relacionados ao pressionar F1.";

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    static QWidget* ValidarParam(const IConstrutorParam& param);
    static IConstrutorParam ParamDoControle(
        QWidget* controle, TImagemAjuda imagem, int usuarioId, int margemDireita, int margemTopo);
    void CriarImagemAjuda(TControleAjudaImagem controle, const IConstrutorConfigParent& config);
    // Automatic placement: the innermost container under the form's top-right corner, and the position in it.
    static void LocalizarPosicao(QWidget* controle, QSize tamanho, QWidget*& parent, QPoint& posicao);
    void InstalarOnShow();
    void FormShowInterno();
    void ImagemClicada();

    int FUsuarioId;
    QWidget* FForm;
    QTimer* FTimerNotificacao = nullptr;
    TRotuloClicavel* FImagem = nullptr;
    std::string FContexto;
    bool FAbrirAtendimentoAoClicar = false;
};
