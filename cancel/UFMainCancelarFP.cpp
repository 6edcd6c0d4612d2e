/*
 * Runs the window where the operator identifies a sale's authorisation and user, lists the
 * products to cancel and sends the cancellation through an IServicoEstorno. FCancelamento, built
 * with the service, the form itself and the journal FDiario, owns the data sets and decides what
 * may be added or sent; the form binds its controls to those data sets and copies that state into
 * the enabling of its actions in EstadoAlterado. Enabling that depends on typed text is recomputed
 * each time the event loop goes idle, in OpcoesListUpdate, and again in ExecutarAcao just before
 * an action runs. Keys for this window arrive through an event filter installed on the whole
 * application, which routes them to FormKeyDown, grid navigation and the digit-only filter of
 * three edits.
 */
#include "cancel/UFMainCancelarFP.h"

#include "ui_UFMainCancelarFP.h"

#include "cancel/TColorGrid.h"
#include "cancel/TServicoEstorno.h"
#include "cancel/UFHistoricoCancelamentos.h"
#include "cancel/UProgresso.h"
#include "data/TIniFile.h"
#include "data/UConfigSistemaKYM.h"
#include "resources/Imagens.h"
#include "ui/ErroPadrao.h"
#include "ui/ImagemQt.h"
#include "ui/UConstantesKym.h"
#include "ui/UMensagemGenerica3.h"
#include "ui/UParamsMensagemGenerica.h"
#include "ui/UPreAtendimento.h"
#include "ui/UPreAtendimentoFuncionalidade.h"
#include "util/Mensagens.h"
#include "util/util.h"
#include "widgets/TBloqueioEntrada.h"
#include "widgets/TDBEdit.h"
#include "widgets/TGradeDados.h"
#include "widgets/TModeloTabela.h"
#include "widgets/TTarefaSegundoPlano.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

namespace {

const char* const TituloInformacao = "Informação...";
// Written with CR LF: TextoDica converts it for the tooltip, while a click on the picture shows it
// as it is.
const char* const HintAlertaAutorizacao
    = "Autorização encontrada em sua base de dados.\r\nCaso queira utiliza o botão \"Recuperar Produtos\" para "
      "trazer automaticamento os produtos.";
// The default colour of the grid's titles, used as well when the ini value is negative.
constexpr int CorTitulosPadrao = 0x804000;
// Positions that follow the order of AdicionarColuna in the constructor, where 2 is QUANTIDADE and
// 3 is QUANTIDADE_APRESENTACAO; they are painted as editable and they bound grid navigation.
constexpr int ColunaQuantidade = 2;
constexpr int ColunaQuantidadeApresentacao = 3;

QString Q(const std::string& texto)
{
    return QString::fromStdString(texto);
}

std::string S(const QString& texto)
{
    return texto.toStdString();
}

// Hints are written with CR LF; a tooltip wants plain line feeds.
QString TextoDica(const std::string& texto)
{
    return Q(texto).replace("\r\n", "\n");
}

// A size of zero or less keeps the base font's size.
QFont Fonte(const QFont& base, int pixels, bool negrito, bool italico)
{
    QFont f(base);
    if (pixels > 0)
        f.setPixelSize(pixels);
    f.setBold(negrito);
    f.setItalic(italico);
    return f;
}

// Binds a button to an action the way an action list does: caption, hint and enabling follow the action,
// and a click executes it.
void VincularAcao(QPushButton* botao, QAction* acao)
{
    // Runs once now, and again each time the action changes.
    auto sincronizar = [botao, acao] {
        botao->setText(acao->text());
        botao->setToolTip(acao->toolTip());
        botao->setEnabled(acao->isEnabled());
    };
    sincronizar();
    QObject::connect(acao, &QAction::changed, botao, sincronizar);
    // A click only triggers the action, so each action's triggered handler decides whether
    // anything runs.
    QObject::connect(botao, &QPushButton::clicked, acao, &QAction::trigger);
}

} // namespace

// ---------------------------------------------------------------- creation

TFMainCancelarFP::TFMainCancelarFP(std::unique_ptr<IServicoEstorno> servico, QWidget* parent)
    : QWidget(parent)
    , FServico(servico ? std::move(servico) : std::make_unique<TServicoEstorno>())
    , FCancelamento(FConsultas, *FServico, *this, &FDiario)
    , FUi(std::make_unique<Ui::FMainCancelarFP>())
{
    // Fixed size with only minimise and close, so the window cannot be resized.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(LarguraCliente, AlturaCliente);
    QFont fonte("Arial");
    fonte.setPointSize(9);
    setFont(fonte);
    // The model reads the products data set of FCancelamento; the order of the columns added here
    // fixes the indexes used for painting and navigation.
    FModeloProdutos = std::make_unique<TModeloTabela>(FCancelamento.cdsProdutos());
    FModeloProdutos->AdicionarColuna("BARRAS", "Barras", 97, false);
    FModeloProdutos->AdicionarColuna("PRODUTO", "Produto", 230, false);
    FModeloProdutos->AdicionarColuna("QUANTIDADE", "Qtde", 32, true);
    FModeloProdutos->AdicionarColuna("QUANTIDADE_APRESENTACAO", "Qtde Apres.", 67, true);
    FModeloProdutos->AdicionarColuna("QUANTIDADE_DEVOLVER", "Qtde Cancelar", 86, false);
    CriarComponentes();
    // A filter on the application sees the events of every widget; eventFilter keeps only those of
    // this window.
    qApp->installEventFilter(this);
    // Idle time: the action list brings its enabling rules and the status bar up to date.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
        [this] { Proteger([this] { OpcoesListUpdate(); }); });
    // A failure while the window is being built is shown, and the window still opens.
    Proteger([this] { FormCreate(); });
}

TFMainCancelarFP::~TFMainCancelarFP()
{
    // Removed first, so no event reaches the form while it is being destroyed.
    qApp->removeEventFilter(this);
    // The document goes before the controls do: from here on no control may call back into the form.
    FUi->gridProdutos->disconnect(this);
    FUi->gridProdutos->AoDesenharCelula = nullptr;
}

void TFMainCancelarFP::CriarComponentes()
{
    // Creates every FUi widget; all the lines below rely on them.
    FUi->setupUi(this);
    // What the form file cannot say: fonts in pixels, pictures, colours taken from elsewhere, bindings.
    const QFont fonte = font();
    FUi->TituloLabel->setFont(Fonte(fonte, 19, true, false));
    for (QPushButton* b : {FUi->btnInconsistenciaUsuario, FUi->btnRecuperarAutorizacao})
        b->setFont(Fonte(fonte, 11, false, true));
    // The user's name gets the button colour as its background, so it looks read-only.
    QPalette paletaSomenteLeitura = FUi->DBUsuarioNome->palette();
    paletaSomenteLeitura.setColor(QPalette::Base, paletaSomenteLeitura.color(QPalette::Button));
    FUi->DBUsuarioNome->setPalette(paletaSomenteLeitura);
    FUi->imgInconsistenciaUsuario->setPixmap(ImagemQt::PixmapDeTexto(Imagens::Aviso18));
    FUi->imgAlertaAutorizacao->setPixmap(ImagemQt::PixmapDeTexto(Imagens::Alerta18));
    FUi->imgAlertaAutorizacao->setToolTip(TextoDica(HintAlertaAutorizacao));
    FUi->shpCamposAlteraveis->setStyleSheet(
        QString("background-color: %1; border: 1px solid black;").arg(TColorGrid::Cor(TColorGrid::CorEditavel).name()));
    // The panel's text is set by AtualizarBarraStatus and swapped during waits by InicioEspera and
    // FimEspera.
    PainelStatus = new QLabel(FUi->StatusBar);
    PainelStatus->setObjectName("PainelStatus");
    PainelStatus->setFixedWidth(200);
    PainelStatus->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    FUi->StatusBar->addWidget(PainelStatus);

    // The edits read and write these fields of the authorisation data set.
    FUi->DBUsuarioId->Vincular(FCancelamento.cdsAutorizacao(), "USUARIO_ID");
    FUi->DBUsuarioNome->Vincular(FCancelamento.cdsAutorizacao(), "USUARIO_NOME");
    FUi->DBAutorizacao->Vincular(FCancelamento.cdsAutorizacao(), "AUTORIZACAO");
    FUi->gridProdutos->DefinirModelo(FModeloProdutos.get());
    FUi->gridProdutos->DefinirCorTitulos(TColorGrid::Cor(CorTitulosPadrao));
    FUi->gridProdutos->AoDesenharCelula
        = [this](QPainter& canvas, const QRect& r, const QModelIndex& celula, bool selecionada) {
              GridProdutosDrawColumnCell(canvas, r, celula, selecionada);
          };
    // Leaving the grid posts the row that is being edited.
    connect(FUi->gridProdutos, &TGradeDados::Saiu, this, [this] { Proteger([this] { gridProdutosExit(); }); });
    connect(FUi->gridProdutos, &TGradeDados::MouseSobreColuna, this,
        [this](int coluna, const QPoint& p) { Proteger([&] { gridProdutosMouseMove(coluna, p); }); });

    // --- action list OpcoesList, with the buttons bound to it
    VincularAcao(FUi->btnInconsistenciaUsuario, FUi->ExibirInconsistenciaUsuarioAction);
    VincularAcao(FUi->btnRecuperarAutorizacao, FUi->RecuperarAutorizacaoAction);
    VincularAcao(FUi->btnAdicionarProduto, FUi->AdicionarProdutoAction);
    VincularAcao(FUi->btnEnviarCancelamento, FUi->EnviarCancelamentoAction);
    VincularAcao(FUi->btnUltimoEnvio, FUi->UltimoRetornoEnvioAction);
    connect(FUi->ExibirInconsistenciaUsuarioAction, &QAction::triggered, this, [this] {
        ExecutarAcao(FUi->ExibirInconsistenciaUsuarioAction, [this] { Avisar(FCancelamento.Inconsistencia()); });
    });
    connect(FUi->AdicionarProdutoAction, &QAction::triggered, this,
        [this] { ExecutarAcao(FUi->AdicionarProdutoAction, [this] { AdicionarProdutoActionExecute(); }); });
    connect(FUi->RecuperarAutorizacaoAction, &QAction::triggered, this,
        [this] { ExecutarAcao(FUi->RecuperarAutorizacaoAction, [this] { FCancelamento.RecuperarProdutos(); }); });
    // The send judges its enabling itself, once what is pending on the screen has been taken. Its button takes
    // no focus on a click, so that a pending edit is taken by the send (which stops when that changes the
    // screen) and not, unseen, by the focus change.
    connect(FUi->EnviarCancelamentoAction, &QAction::triggered, this,
        [this] { Proteger([this] { EnviarCancelamentoActionExecute(); }); });
    connect(FUi->UltimoRetornoEnvioAction, &QAction::triggered, this,
        [this] { ExecutarAcao(FUi->UltimoRetornoEnvioAction, [this] { UltimoRetornoEnvioActionExecute(); }); });
    connect(FUi->btnFechar, &QPushButton::clicked, this, &QWidget::close);
    connect(FUi->btnHistorico, &QPushButton::clicked, this, [this] { Proteger([this] { btnHistoricoClick(); }); });

    // Two layers keep these edits to digits: the key filter drops typed characters, and this
    // handler strips anything that arrives by paste.
    for (QLineEdit* e : {static_cast<QLineEdit*>(FUi->DBAutorizacao), FUi->EditBarras, FUi->EditQtde})
        connect(e, &QLineEdit::textChanged, this, [this, e] { EditSoNumeroChange(e); });
    // Mouse moves reach every control, for the column hints and the status bar.
    for (QWidget* w : findChildren<QWidget*>())
        w->setMouseTracking(true);
}

void TFMainCancelarFP::FormCreate()
{
    // Runs inside Proteger: if loading the branch fails, every later step here is skipped,
    // including creating FFuncionalidade, which F1 allows for.
    FCancelamento.CarregarFilial(TConfigSistemaKYM::FilialIdInteiro());
    const TFilial& filial = FCancelamento.Filial();
    setWindowTitle(Q(S(windowTitle()) + " Filial: " + filial.Nome + " - CNPJ: " + filial.Cgc));
    // Starting at -1, no column has a hint yet, so the first move over any column shows its hint.
    FUltimaColunaHint = -1;
    FUi->DBUsuarioId->setToolTip(
        Q("Usuário do Sistema " + TConstantesKymClass::NomeSistema() + " cadastrado na Farmácia Popular"));
    // A negative value names a colour of the desktop scheme of the other system, which has no meaning here.
    const int cor = TIniFile(TConfigSistemaKYM::ArquivoIni()).ReadInteger("venda", "cor", CorTitulosPadrao);
    // A negative value falls back to the default colour.
    FUi->gridProdutos->DefinirCorTitulos(TColorGrid::Cor(cor >= 0 ? cor : CorTitulosPadrao));
    // Sets the first enabling of the actions from the empty document.
    EstadoAlterado();
    FFuncionalidade = new TPreAtendimentoFuncionalidade(this, iaTexto, 0, 5, 10);
    FFuncionalidade->SetContexto("Cancelar Farmácia Popular");
    FFuncionalidade->AbrirAtendimentoAoClicar();
}

void TFMainCancelarFP::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    // screen() can be null before the window is placed; the window is centred only on its first
    // show.
    if (!FCentralizada && screen()) {
        FCentralizada = true;
        QRect r = frameGeometry();
        r.moveCenter(screen()->availableGeometry().center());
        move(r.topLeft());
    }
    // Sends that an earlier run left without an answer are told once, over the window.
    if (!FEnviosVerificados) {
        FEnviosVerificados = true;
        // A zero-delay timer runs the check after the show has finished, so its messages appear
        // over the visible window.
        QTimer::singleShot(0, this, [this] { Proteger([this] { FCancelamento.VerificarEnviosInterrompidos(); }); });
    }
}

// ---------------------------------------------------------------- what the document asks

void TFMainCancelarFP::EstadoAlterado()
{
    // Three things follow from the document: the inconsistency controls, the local-sale controls
    // and the send.
    const std::string inconsistencia = FCancelamento.Inconsistencia();
    const bool haInconsistencia = !inconsistencia.empty();
    FUi->ExibirInconsistenciaUsuarioAction->setEnabled(haInconsistencia);
    FUi->imgInconsistenciaUsuario->setVisible(haInconsistencia);
    FUi->btnInconsistenciaUsuario->setVisible(haInconsistencia);
    FUi->imgInconsistenciaUsuario->setToolTip(TextoDica(inconsistencia));

    const bool vendaLocal = FCancelamento.VendaLocal();
    FUi->RecuperarAutorizacaoAction->setEnabled(vendaLocal);
    FUi->imgAlertaAutorizacao->setVisible(vendaLocal);
    FUi->btnRecuperarAutorizacao->setVisible(vendaLocal);

    // PodeEnviar decides whether the send can be chosen; the send checks again itself when it
    // runs.
    FUi->EnviarCancelamentoAction->setEnabled(FCancelamento.PodeEnviar());
}

void TFMainCancelarFP::Informar(const std::string& texto, const std::string& titulo)
{
    ::Informar(texto, titulo);
}

bool TFMainCancelarFP::Confirmar(const std::string& texto, const std::string& titulo)
{
    return ::Confirmar(texto, false, titulo);
}

// Must be paired with FimEspera: the previous status text is saved once, so a nested call would
// overwrite it, and each override cursor set here needs one restore.
void TFMainCancelarFP::InicioEspera(const std::string& status)
{
    FStatusAntesEspera = PainelStatus->text();
    PainelStatus->setText(Q(status));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The status text is painted before the look-up blocks.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFMainCancelarFP::FimEspera()
{
    QApplication::restoreOverrideCursor();
    PainelStatus->setText(FStatusAntesEspera);
}

// ---------------------------------------------------------------- idle updates and actions

void TFMainCancelarFP::OpcoesListUpdate()
{
    // Runs every time the event loop goes idle, so only cheap checks belong here.
    const std::string barras = S(FUi->EditBarras->text());
    const bool invalido = TCancelamento::BarrasInvalido(barras);
    // isHidden equal to invalido means the label shows the wrong state; visibility is changed only
    // then, not on every idle pass.
    if (FUi->lblBarrasInvalido->isHidden() == invalido)
        FUi->lblBarrasInvalido->setVisible(invalido);
    // Whether a product can be added depends only on the barcode typed.
    FUi->AdicionarProdutoAction->setEnabled(TCancelamento::PodeAdicionarBarras(barras));
    FUi->UltimoRetornoEnvioAction->setEnabled(FCancelamento.HaUltimoRetorno());
    AtualizarBarraStatus();
}

void TFMainCancelarFP::AtualizarBarraStatus()
{
    // The hint of the windowed control under the pointer; labels and pictures are not windowed, so their
    // parent's hint counts.
    const QPoint ponteiro = mapFromGlobal(QCursor::pos());
    QString texto;
    if (isVisible() && rect().contains(ponteiro)) {
        QWidget* controle = childAt(ponteiro);
        // Walks up past labels, unnamed widgets and Qt's own inner widgets, named with "qt_". For
        // example, the grid's viewport leads to the grid, whose column hint then shows.
        while (controle
            && (qobject_cast<QLabel*>(controle) || controle->objectName().isEmpty()
                || controle->objectName().startsWith("qt_")))
            controle = controle->parentWidget();
        // The hint is indented by three spaces; with the pointer outside the window, the text
        // stays empty.
        texto = "   " + (controle ? controle : this)->toolTip();
    }
    // Set only when the text differs, since this runs on every idle pass.
    if (PainelStatus->text() != texto)
        PainelStatus->setText(texto);
}

// A click or accelerator can come before the next idle update, so the enabling is worked out again
// first. Add and last-return use the OpcoesListUpdate rules and the rest use EstadoAlterado; an
// action that turns out disabled does nothing.
void TFMainCancelarFP::ExecutarAcao(QAction* acao, const std::function<void()>& executar)
{
    Proteger([&] {
        if (acao == FUi->AdicionarProdutoAction || acao == FUi->UltimoRetornoEnvioAction)
            OpcoesListUpdate();
        else
            EstadoAlterado();
        if (acao->isEnabled())
            executar();
    });
}

void TFMainCancelarFP::AdicionarProdutoActionExecute()
{
    FCancelamento.AdicionarProdutoDigitado(S(FUi->EditBarras->text()), S(FUi->EditQtde->text()));
    FUi->EditBarras->clear();
    // After each add, the quantity goes back to 1 and the barcode is selected, ready for the next
    // scan.
    FUi->EditQtde->setText("1");
    FUi->EditBarras->setFocus();
    FUi->EditBarras->selectAll();
}

void TFMainCancelarFP::imgAlertaAutorizacaoClick()
{
    ::Informar(HintAlertaAutorizacao, TituloInformacao);
}

void TFMainCancelarFP::btnHistoricoClick()
{
    // A modal dialog on the stack that reads the same journal this form writes to.
    TFHistoricoCancelamentos historico(FDiario, this);
    historico.exec();
}

void TFMainCancelarFP::gridProdutosExit()
{
    // The cell editor's text goes to the row first, then a row still being edited is posted.
    FUi->gridProdutos->ConfirmarEdicao();
    if (FCancelamento.cdsProdutos().EmEdicao())
        FCancelamento.cdsProdutos().Post();
}

// ---------------------------------------------------------------- sending

void TFMainCancelarFP::EnviarCancelamentoActionExecute()
{
    // What is typed but not yet taken counts: an accelerator or a click on the button leaves the focus where
    // it was, so no edit has been left. A cell's text goes to its row first.
    FUi->gridProdutos->ConfirmarEdicao();
    // Whether the two edits are confirmed is judged by ConfirmarPendencias. EstadoAlterado runs
    // either way, so the enabling shows whatever was taken even when the send stops.
    const bool confirmado = FCancelamento.ConfirmarPendencias(
        [this] { return FUi->DBUsuarioId->Confirmar() && FUi->DBAutorizacao->Confirmar(); });
    EstadoAlterado();
    if (!confirmado)
        return;

    // The button is disabled by hand while the action keeps its state; both paths below set it
    // back to match the action.
    FUi->btnEnviarCancelamento->setEnabled(false);
    std::optional<TDesfechoEnvio> desfecho;
    {
        // From here until the outcome is shown, keys and clicks typed ahead (a delete answered, an Enter in
        // the search strip) are dropped: what is sent is what was checked.
        const TBloqueioEntrada bloqueio;
        TFProgresso::MostrarProgresso("Enviando cancelamento", "Aguarde...");
        try {
            // The service call runs through TTarefaSegundoPlano::Executar; an empty outcome means
            // there is nothing to show.
            desfecho = FCancelamento.Enviar(TTarefaSegundoPlano::Executar);
        } catch (...) {
            // The progress is closed and the button restored before the exception goes on to
            // Proteger.
            TFProgresso::FecharProgresso(true);
            FUi->btnEnviarCancelamento->setEnabled(FUi->EnviarCancelamentoAction->isEnabled());
            throw;
        }
        TFProgresso::FecharProgresso(true);
    }
    if (desfecho)
        ExibirDesfecho(*desfecho);
    FUi->btnEnviarCancelamento->setEnabled(FUi->EnviarCancelamentoAction->isEnabled());
}

void TFMainCancelarFP::UltimoRetornoEnvioActionExecute()
{
    if (const std::optional<TDesfechoEnvio> desfecho = FCancelamento.UltimoDesfecho(false))
        ExibirDesfecho(*desfecho);
}

void TFMainCancelarFP::ExibirDesfecho(const TDesfechoEnvio& desfecho)
{
    // Passed as a shared pointer to the message window; the text also carries the outcome's
    // warnings, through MensagemComAvisos.
    auto param = std::make_shared<TParamMsg>();
    param->SetTipo(desfecho.Tipo);
    param->SetTitulo(desfecho.Titulo);
    param->SetSubtitulo(desfecho.Subtitulo);
    param->SetMensagem(MensagemComAvisos(desfecho));
    param->SetTempoEspera(desfecho.TempoEspera);
    TfrmMensagemGenerica3::Exibir(param);
}

// ---------------------------------------------------------------- grid painting and hints

void TFMainCancelarFP::GridProdutosDrawColumnCell(
    QPainter& canvas, const QRect& retangulo, const QModelIndex& celula, bool selecionada)
{
    // The row's background is painted first, using the 1-based row number, then the quantity
    // columns get the editable colour, and the standard text is drawn on top last.
    TColorGrid::PintarLinha(canvas, selecionada, celula.row() + 1, FUi->gridProdutos->palette().color(QPalette::Base));
    if (celula.column() == ColunaQuantidade || celula.column() == ColunaQuantidadeApresentacao)
        TColorGrid::PintarCampoEditavel(canvas, selecionada);
    FUi->gridProdutos->DesenharCelulaPadrao(canvas, retangulo, celula);
}

void TFMainCancelarFP::gridProdutosMouseMove(int coluna, const QPoint& posicaoGlobal)
{
    // The hint changes only when the pointer moves to another column; -1 means it has left the
    // columns.
    if (coluna == FUltimaColunaHint)
        return;
    FUltimaColunaHint = coluna;
    if (coluna < 0) {
        FUi->gridProdutos->setToolTip(QString());
        QToolTip::hideText();
        return;
    }
    // The hint is chosen by field name, so moving a column keeps its hint; an unknown field shows
    // its title.
    const std::string campo = FModeloProdutos->CampoDaColuna(coluna).Nome();
    QString dica;
    if (campo == "BARRAS")
        dica = "Barras do produto que será cancelado";
    else if (campo == "PRODUTO")
        dica = "Produto que será cancelado";
    else if (campo == "QUANTIDADE_APRESENTACAO")
        dica = "Quantidade em Comprimidos/mL/Und. de cada Cartela/Frasco/Ampola ou Pacote.";
    else if (campo == "QUANTIDADE")
        dica = "Quantidade da Cartela/Frasco/Ampola ou Pacote.";
    else if (campo == "QUANTIDADE_DEVOLVER")
        dica = "Quantidade que será enviada no cancelamento";
    else
        dica = FModeloProdutos->Coluna(coluna).Titulo;
    FUi->gridProdutos->setToolTip(dica);
    // Shown at once, without waiting for the usual tooltip delay.
    QToolTip::showText(posicaoGlobal, dica, FUi->gridProdutos);
}

// ---------------------------------------------------------------- keyboard

bool TFMainCancelarFP::eventFilter(QObject* objeto, QEvent* evento)
{
    // The filter on the application sees every object; only widgets of this window are handled.
    if (!objeto->isWidgetType())
        return false;
    auto* controle = static_cast<QWidget*>(objeto);
    if (controle->window() != this)
        return false;
    switch (evento->type()) {
    case QEvent::KeyPress: {
        // A key ignored by a control travels up to its parents; the form sees it once, first.
        QWidget* foco = QApplication::focusWidget();
        // Each ancestor that a key reaches has that key skipped here, so it is handled once, when
        // it is delivered to the focus widget itself.
        if (foco && controle != foco && controle->isAncestorOf(foco))
            return false;
        auto* tecla = static_cast<QKeyEvent*>(evento);
        bool consumida = false;
        // A failure in FormKeyDown is shown and leaves consumida false, so the key carries on as
        // if unhandled.
        Proteger([&] { consumida = FormKeyDown(controle, tecla); });
        if (consumida)
            return true;
        // Returning true drops the key; that is how non-digits are kept out of these three edits.
        if (controle == FUi->DBAutorizacao || controle == FUi->EditBarras || controle == FUi->EditQtde)
            return EditSoNumeroKeyPress(tecla);
        return false;
    }
    case QEvent::MouseButtonRelease:
        // Clicks on labels and pictures are taken on release; false lets the event continue as
        // usual.
        if (ClicouEm(objeto, evento, FUi->imgInconsistenciaUsuario))
            FUi->ExibirInconsistenciaUsuarioAction->trigger();
        else if (ClicouEm(objeto, evento, FUi->imgAlertaAutorizacao))
            Proteger([this] { imgAlertaAutorizacaoClick(); });
        else if (ClicouEm(objeto, evento, FUi->LabelExcluir) || ClicouEm(objeto, evento, FUi->LabelExcluirSinal))
            Proteger([this] { FCancelamento.ExcluirProdutoAtual(); });
        return false;
    default:
        return false;
    }
}

// True only for a left-button release that falls inside the target, so a press dragged off the
// target and released elsewhere does not count.
bool TFMainCancelarFP::ClicouEm(QObject* objeto, QEvent* evento, const QWidget* alvo) const
{
    const auto* mouse = static_cast<QMouseEvent*>(evento);
    return objeto == alvo && mouse->button() == Qt::LeftButton && alvo->rect().contains(mouse->position().toPoint());
}

bool TFMainCancelarFP::FormKeyDown(QWidget* controle, QKeyEvent* evento)
{
    const int tecla = evento->key();
    const bool naGrade = controle == FUi->gridProdutos || FUi->gridProdutos->isAncestorOf(controle);
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;

    if (naGrade && (tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab || enter)) {
        // Enter, with or without Shift, moves on like Tab.
        int movimento = enter ? static_cast<int>(Qt::Key_Tab) : tecla;
        NavegarGrade(movimento, enter ? Qt::NoModifier : evento->modifiers());
        if (movimento == Qt::Key_Tab || movimento == Qt::Key_Backtab)
            FUi->gridProdutos->MoverCelula(movimento == Qt::Key_Tab);
        return true;
    }
    if (enter) {
        // Enter in the quantity adds the product when it can. Otherwise it goes back to a barcode
        // that is typed but refused, or moves on when no barcode is typed.
        if (controle == FUi->EditQtde) {
            OpcoesListUpdate();
            if (FUi->AdicionarProdutoAction->isEnabled()) {
                FUi->AdicionarProdutoAction->trigger();
            } else if (!FUi->EditBarras->text().trimmed().isEmpty()) {
                FUi->EditBarras->setFocus();
                FUi->EditBarras->selectAll();
            } else {
                FocarProximoControle();
            }
        } else {
            FocarProximoControle();
        }
        return true;
    }
    // The keypad minus deletes the selected product while the grid itself has the focus; in the cell
    // editor it is typed as a sign.
    if (tecla == Qt::Key_Minus && (evento->modifiers() & Qt::KeypadModifier) && controle == FUi->gridProdutos) {
        FCancelamento.ExcluirProdutoAtual();
        return true;
    }
    if (tecla == Qt::Key_F1) {
        // The context is empty when FormCreate failed before FFuncionalidade was created.
        TPreAtendimento::AbrirAtendimento(FFuncionalidade ? FFuncionalidade->GetContexto() : std::string());
        return true;
    }
    return false;
}

// tecla is both read and written: on return it holds Backtab or Tab to move the cell, or
// TeclaConsumida when the grid must not move.
void TFMainCancelarFP::NavegarGrade(int& tecla, Qt::KeyboardModifiers shift)
{
    const bool voltar = tecla == Qt::Key_Backtab || (shift & Qt::ShiftModifier);
    // What was typed in a cell reaches the row before the row is judged. A text refused keeps the cell, as a refused
    // value keeps its edit: the operator types it again where it was.
    if (!FUi->gridProdutos->ConfirmarEdicao()) {
        tecla = TeclaConsumida;
        return;
    }
    TTabelaMemoria& t = FCancelamento.cdsProdutos();
    const int coluna = FUi->gridProdutos->ColunaSelecionada();
    // Going back: an empty table or the first row's leftmost columns leave for EditQtde, and a row
    // still being edited is posted in place, keeping the cell.
    if (voltar) {
        if (t.IsEmpty()) {
            tecla = TeclaConsumida;
            FUi->EditQtde->setFocus(Qt::BacktabFocusReason);
        } else if (coluna <= ColunaQuantidade && t.EmEdicao()) {
            tecla = TeclaConsumida;
            t.Post();
        } else if (coluna <= ColunaQuantidade && t.RecNo() == 1) {
            tecla = TeclaConsumida;
            FUi->EditQtde->setFocus(Qt::BacktabFocusReason);
        } else {
            tecla = Qt::Key_Backtab;
        }
        return;
    }
    // Going forward, in the same way: on the last row at column 3 or beyond, the focus leaves the
    // grid. For example, with 3 rows, Tab on row 3 in column 4 with no edit open moves to the next
    // control.
    if (t.IsEmpty()) {
        tecla = TeclaConsumida;
        FocarProximoControle();
    } else if (coluna >= ColunaQuantidadeApresentacao && t.EmEdicao()) {
        tecla = TeclaConsumida;
        t.Post();
    } else if (coluna >= ColunaQuantidadeApresentacao && t.RecNo() == t.RecordCount()) {
        tecla = TeclaConsumida;
        FocarProximoControle();
    } else {
        tecla = Qt::Key_Tab;
    }
}

void TFMainCancelarFP::FocarProximoControle()
{
    // A TDBEdit whose value is refused keeps the focus.
    if (auto* edit = qobject_cast<TDBEdit*>(QApplication::focusWidget()); edit && !edit->Confirmar())
        return;
    focusNextPrevChild(true);
}

// Returns true, dropping the key, when SomenteDigitosKeyPress gives '\0' for it.
bool TFMainCancelarFP::EditSoNumeroKeyPress(QKeyEvent* evento)
{
    const QString texto = evento->text();
    // Only keys that type a character go through the filter: not moves, Tab, Delete or Escape.
    const int tecla = evento->key();
    if (texto.size() != 1 || tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab || tecla == Qt::Key_Delete
        || tecla == Qt::Key_Escape)
        return false;
    // Ctrl+V pastes; the change handler then keeps the digits of what came in.
    if ((evento->modifiers() & Qt::ControlModifier) && (tecla == Qt::Key_V || texto[0] == QChar(22)))
        return false;
    // Any character outside ASCII is passed on as '\x7f', so that it too is judged by the filter.
    const char caractere = texto[0].unicode() < 128 ? static_cast<char>(texto[0].unicode()) : '\x7f';
    return SomenteDigitosKeyPress(caractere) == '\0';
}

// Strips non-digits after a paste and moves the cursor back by the number removed. For example,
// "12a3" with the cursor at 4 gives "123" and 4 + 3 - 4 = 3; setText fires this handler again,
// which then returns at once.
void TFMainCancelarFP::EditSoNumeroChange(QLineEdit* edit)
{
    const QString texto = edit->text();
    const std::string digitos = SomenteNumeros(S(texto));
    if (Q(digitos) == texto)
        return;
    const bool modificado = edit->isModified();
    const int posicao = edit->cursorPosition() + static_cast<int>(digitos.size()) - static_cast<int>(texto.size());
    edit->setText(Q(digitos));
    edit->setCursorPosition(std::max(0, posicao));
    // setText clears the modified flag, so the flag is put back as it was before the strip.
    edit->setModified(modificado);
}
