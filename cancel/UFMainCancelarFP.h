#pragma once

#include "cancel/IServicoEstorno.h"
#include "cancel/IVistaCancelamento.h"
#include "cancel/TCancelamento.h"
#include "cancel/TConsultasCancelamentoBanco.h"
#include "diario/TDiarioCancelamentos.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPainter;
class TModeloTabela;
class TPreAtendimentoFuncionalidade;
namespace Ui {
class FMainCancelarFP;
}
struct TDesfechoEnvio;

// The program's only main window: the cancellation screen. It shows the cancellation document (the operator,
// the authorisation and the products to cancel) through data-aware controls, routes the operator's keys, and
// shows what the document reports; the rules are the document's.
class TFMainCancelarFP : public QWidget, private IVistaCancelamento
{
    Q_OBJECT
public:
    // `servico` reaches the Farmácia Popular service; none means the branch's own, with the build's settings.
    explicit TFMainCancelarFP(std::unique_ptr<IServicoEstorno> servico = nullptr, QWidget* parent = nullptr);
    ~TFMainCancelarFP() override;

    static constexpr int LarguraCliente = 580;
    static constexpr int AlturaCliente = 508;

protected:
    // Key preview (the form sees keys before its controls), the digit-only edits and the clickable
    // pictures and labels.
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    // --- what the document asks of its view
    void EstadoAlterado() override;
    void Informar(const std::string& texto, const std::string& titulo) override;
    bool Confirmar(const std::string& texto, const std::string& titulo) override;
    void InicioEspera(const std::string& status) override;
    void FimEspera() override;

    void CriarComponentes();
    void FormCreate();

    // --- event handlers, named after their component and event
    bool FormKeyDown(QWidget* controle, QKeyEvent* evento);
    void AdicionarProdutoActionExecute();
    void EnviarCancelamentoActionExecute();
    void UltimoRetornoEnvioActionExecute();
    void OpcoesListUpdate();
    bool EditSoNumeroKeyPress(QKeyEvent* evento);
    void EditSoNumeroChange(QLineEdit* edit);
    void GridProdutosDrawColumnCell(
        QPainter& canvas, const QRect& retangulo, const QModelIndex& celula, bool selecionada);
    void gridProdutosMouseMove(int coluna, const QPoint& posicaoGlobal);
    void gridProdutosExit();
    void imgAlertaAutorizacaoClick();
    void btnHistoricoClick();

    // --- private operations
    void AtualizarBarraStatus();
    void ExibirDesfecho(const TDesfechoEnvio& desfecho);
    // `tecla` comes in as Tab, Backtab (or Tab with Shift) and goes out as TeclaConsumida, or as the move
    // the grid is to make (Tab on, Backtab back).
    void NavegarGrade(int& tecla, Qt::KeyboardModifiers shift);
    // An action runs only when its enabling rule, brought up to date first, allows it.
    void ExecutarAcao(QAction* acao, const std::function<void()>& executar);
    // Gives the focus to the next control in tab order, once a data-aware edit took its text.
    void FocarProximoControle();
    bool ClicouEm(QObject* objeto, QEvent* evento, const QWidget* alvo) const;

    static constexpr int TeclaConsumida = 0;

    // --- the document and what it reads through
    TConsultasCancelamentoBanco FConsultas;
    std::unique_ptr<IServicoEstorno> FServico;
    TDiarioCancelamentos FDiario {TDiarioCancelamentos::CaminhoPadrao()};
    TCancelamento FCancelamento;
    std::unique_ptr<TModeloTabela> FModeloProdutos; // after the document: goes before its tables
    TPreAtendimentoFuncionalidade* FFuncionalidade = nullptr; // owned by the form
    int FUltimaColunaHint = -1;
    QString FStatusAntesEspera;
    bool FCentralizada = false;
    bool FEnviosVerificados = false;

    std::unique_ptr<Ui::FMainCancelarFP> FUi; // the controls, laid out by the form file
    QLabel* PainelStatus = nullptr;
};
