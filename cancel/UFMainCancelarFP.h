#pragma once

#include "cancel/TFilial.h"
#include "data/TTabelaMemoria.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ConfirmacaoEstornoDTO;
class EstornoDTO;
class MedicamentoDTO;
class TTransporteHttps;
class QAction;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPainter;
class QPushButton;
class QStatusBar;
class TDBEdit;
class TGradeDados;
class TModeloTabela;
class TPreAtendimentoFuncionalidade;

// The program's only main window: the cancellation screen. The operator identifies himself by his user
// number, types the authorisation of the sale and lists the products (bar code and quantities) to cancel.
// The header lives in the one-row table cdsAutorizacao, the products in cdsProdutos; the screen validates
// as the operator types and reads the local database, and never writes to it.
class TFMainCancelarFP : public QWidget
{
    Q_OBJECT
public:
    explicit TFMainCancelarFP(QWidget* parent = nullptr);
    ~TFMainCancelarFP() override;

    static constexpr int LarguraCliente = 580;
    static constexpr int AlturaCliente = 508;

    // Applied to the transport of every send before the call (tests shorten its time-outs with it). Empty, the
    // endpoint makes the transport with the build's settings.
    static std::function<void(TTransporteHttps&)> AjustarTransporte;

protected:
    // Key preview (the form sees keys before its controls), the digit-only edits and the clickable
    // pictures and labels.
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void CriarComponentes();
    void CriarTabelas();
    void FormCreate();

    // --- event handlers, named after their component and event
    bool FormKeyDown(QWidget* controle, QKeyEvent* evento);
    bool cdsAutorizacaoUSUARIO_IDSetText(TCampoTabela& campo, const std::string& texto);
    bool cdsAutorizacaoAUTORIZACAOSetText(TCampoTabela& campo, const std::string& texto);
    void ExibirInconsistenciaUsuarioActionExecute();
    void AdicionarProdutoActionExecute();
    void RecuperarAutorizacaoActionExecute();
    // Sending the cancellation and showing its last result belong to the sending.
    void EnviarCancelamentoActionExecute();
    void UltimoRetornoEnvioActionExecute();
    void OpcoesListUpdate();
    bool EditSoNumeroKeyPress(QLineEdit* edit, QKeyEvent* evento);
    void EditSoNumeroChange(QLineEdit* edit);
    void cdsProdutosBeforePost();
    void cdsProdutosAfterPost();
    void cdsProdutosBeforeDelete();
    void cdsProdutosAfterDelete();
    bool cdsProdutosQUANTIDADESetText(TCampoTabela& campo, const std::string& texto);
    bool cdsProdutosQUANTIDADE_APRESENTACAOSetText(TCampoTabela& campo, const std::string& texto);
    void GridProdutosDrawColumnCell(
        QPainter& canvas, const QRect& retangulo, const QModelIndex& celula, bool selecionada);
    void gridProdutosMouseMove(int coluna, const QPoint& posicaoGlobal);
    void gridProdutosExit();
    void imgInconsistenciaUsuarioClick();
    void imgAlertaAutorizacaoClick();
    void LabelExcluirClick();
    void btnFecharClick();

    // --- private operations
    void AtualizarEstado();
    std::string MontarInconsistenciaUsuario(const std::string& cpf, const std::string& senhaFp) const;
    void AdicionarProduto(const std::string& barras, int quantidade);
    void RecuperarProdutos();
    // `tecla` comes in as Tab, Backtab (or Tab with Shift) and goes out as TeclaConsumida, or as the move
    // the grid is to make (Tab on, Backtab back).
    void NavegarGrade(int& tecla, Qt::KeyboardModifiers shift);
    void AtualizarBarraStatus();
    bool ExisteProdutoACancelar() const;

    // --- sending; the request and the credentials belong to the sender, the reply to the form
    // Takes what is pending in the header edits and the grid, as leaving them would. False when an edit was
    // refused, or when taking it changed the operator, the authorisation or the products: the operator is to
    // see the new state before anything is sent.
    bool ConfirmarEdicoesPendentes();
    // Every value of the header and of the products, to tell whether taking the edits changed them.
    std::vector<std::string> RetratoCancelamento() const;
    std::unique_ptr<EstornoDTO> MontarEstorno();
    void MontarMedicamentos(std::vector<std::unique_ptr<MedicamentoDTO>>& medicamentos);
    std::unique_ptr<ConfirmacaoEstornoDTO> EnviarEstorno();
    void ExibirRetorno(bool aposEnvio);
    void ExibirFalhaEnvio();
    void ExibirRetornoEstorno(bool aposEnvio);

    // An action runs only when its enabling rule, brought up to date first, allows it.
    void ExecutarAcao(QAction* acao, void (TFMainCancelarFP::*handler)());
    // Gives the focus to the next control in tab order, once a data-aware edit took its text.
    void FocarProximoControle();
    bool ClicouEm(QObject* objeto, QEvent* evento, const QWidget* alvo) const;

    static constexpr int TeclaConsumida = 0;

    // --- data
    std::unique_ptr<TTabelaMemoria> cdsAutorizacao;
    std::unique_ptr<TTabelaMemoria> cdsProdutos;
    std::unique_ptr<TModeloTabela> FModeloProdutos; // after the tables: goes before them
    TFilial FFilial;
    TPreAtendimentoFuncionalidade* FFuncionalidade = nullptr; // owned by the form
    int FUltimaColunaHint = -1;
    // Reply of the last call of the service that returned (owned by the form), and the message of the error
    // that ended the last send (empty after a call that returned). Filled by the sending.
    std::unique_ptr<ConfirmacaoEstornoDTO> FUltimoRetorno;
    std::string FUltimoErroEnvio;
    // Rows of cdsProdutos whose QUANTIDADE_DEVOLVER is above 0, kept by the post and delete hooks so that
    // the enabling rules never walk the list.
    int FProdutosACancelar = 0;
    bool FCentralizada = false;

    // --- components
    QLabel* TituloLabel = nullptr;
    QGroupBox* grpAutorizacao = nullptr;
    QLabel* lblUsuario = nullptr;
    TDBEdit* DBUsuarioId = nullptr;
    TDBEdit* DBUsuarioNome = nullptr;
    QLabel* imgInconsistenciaUsuario = nullptr;
    QPushButton* btnInconsistenciaUsuario = nullptr;
    QLabel* lblAutorizacao = nullptr;
    TDBEdit* DBAutorizacao = nullptr;
    QLabel* imgAlertaAutorizacao = nullptr;
    QPushButton* btnRecuperarAutorizacao = nullptr;
    QGroupBox* grpProdutos = nullptr;
    QLabel* lblBarras = nullptr;
    QLineEdit* EditBarras = nullptr;
    QLabel* lblQuantidade = nullptr;
    QLineEdit* EditQtde = nullptr;
    QPushButton* btnAdicionarProduto = nullptr;
    QLabel* lblBarrasInvalido = nullptr;
    QLabel* lblInformacao = nullptr;
    QLabel* lblCamposAlteraveis = nullptr;
    QLabel* shpCamposAlteraveis = nullptr;
    TGradeDados* gridProdutos = nullptr;
    QLabel* LabelExcluir = nullptr;
    QLabel* LabelExcluirSinal = nullptr;
    QLabel* lblQtdeApres = nullptr;
    QLabel* lblQtdeApresDescricao = nullptr;
    QPushButton* btnEnviarCancelamento = nullptr;
    QPushButton* btnUltimoEnvio = nullptr;
    QPushButton* btnFechar = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* PainelStatus = nullptr;

    // --- action list OpcoesList
    QAction* ExibirInconsistenciaUsuarioAction = nullptr;
    QAction* AdicionarProdutoAction = nullptr;
    QAction* RecuperarAutorizacaoAction = nullptr;
    QAction* EnviarCancelamentoAction = nullptr;
    QAction* UltimoRetornoEnvioAction = nullptr;
};
