#pragma once

#include "ui/UParamsMensagemGenerica.h"

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class TRotuloClicavel;

// What the generic message dialog showed the operator, as its test mode records it.
struct TMensagemExibida
{
    TTipoMensagem Tipo = tmNenhum;
    std::string Legenda; // the window caption the kind of message gives
    std::string Titulo;
    std::string Subtitulo;
    std::string Mensagem;
    int TempoEspera = 0; // seconds before the buttons can be used
    TArtigos Artigos;
    bool ExibirDuvida = true;
    std::string Contexto; // help context
    QWidget* Dono = nullptr; // to compare only: it may be gone by the time a test looks
};

// The generic modal message dialog: an icon for the kind of message, a bold heading, an optional second
// heading, the text, optional help-article lines, buttons that may wait a few seconds before they can be
// used. It sizes itself to what it shows, within the usable area of its owner's screen: a text taller than that
// scrolls, and the buttons stay in view.
class TfrmMensagemGenerica3 : public QDialog
{
    Q_OBJECT
public:
    // Modal results: 1 OK, 6 Yes, 7 No, 2 when closed from the title bar.
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;
    static constexpr int mrYes = 6;
    static constexpr int mrNo = 7;
    static constexpr int LarguraProjeto = 483;
    static constexpr int AlturaProjeto = 214;

    TfrmMensagemGenerica3(QWidget* owner, const std::string& contexto);

    // Shows the dialog for `param` and returns the operator's choice.
    static int Exibir(const IParamMsg& param);

    // Test mode: Exibir shows nothing. It records what the operator would have seen, runs the AoExibir action
    // with that record, and answers with the next scripted result or else with the button Enter would press
    // (mrOk; mrYes for a confirmation; mrCancel for a kind without buttons), so that no test blocks.
    static void AtivarModoTeste(bool ativo = true);
    static void ResponderProxima(int resultado);
    static std::vector<TMensagemExibida>& Mostradas();
    // Runs at the moment the dialog would be shown, so that a test can look at the screen behind it.
    static void AoExibir(std::function<void(const TMensagemExibida&)> acao);
    // Forgets the scripted results, the records and the AoExibir action.
    static void Limpar();

    // The end of the waiting time: the buttons become usable.
    void TimerTimer();

    // Closing from the title bar (or Alt+F4) gives mrCancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void FormCreate();
    void FormShow();
    void Configurar(const TParamMsg& param);
    void DefinirBotao(QPushButton* botao, const char* legenda, int resultado);
    void CriarLinhaArtigo(const TArtigo& artigo, QWidget* parent);
    void CriarLinhaLink(
        QWidget* linha, const std::string& descricao, const std::string& endereco, unsigned char tipoArtigo);
    void CriarLinhaImagem(
        QWidget* linha, const std::string& descricao, const std::string& endereco, const QFont* fonte);
    void ArtigoClick(const TRotuloClicavel* controle);
    // Lays the parts out for the client width FLargura, growing the panels to their contents, at most
    // `alturaMaxima` high: past that the message column scrolls.
    void Dispor(int alturaMaxima);
    // Lays the message column out at `largura` and returns the height its contents take.
    int DisporColuna(int largura);
    // Page Up/Down, Home and End scroll the message whichever button has the focus.
    bool RolarMensagem(const QKeyEvent& evento);

    std::string FContexto;
    int FLargura = LarguraProjeto;
    int FResultado1 = 0;
    int FResultado2 = 0;
    // The subtitle and the message as given; the labels may show them with extra break opportunities.
    QString FSubtitulo;
    QString FMensagem;

    QWidget* pnlImagem;
    QLabel* imgInformacao;
    QLabel* imgErro;
    QLabel* imgInterrogacao;
    QLabel* imgAlerta;
    QWidget* pnlRodape;
    QPushButton* Button1;
    QPushButton* Button2;
    QScrollArea* scrMensagem;
    QWidget* pnlMensagem;
    QWidget* pnlTitulo;
    QLabel* lblTitulo;
    QLabel* lblSubtitulo;
    QWidget* pnlCorpoMensagem;
    QWidget* Bevel1;
    QWidget* Shape1;
    QLabel* lblMensagem;
    QWidget* pnlArtigos;
    QWidget* pnlDuvida;
    QTimer* Timer;
};
