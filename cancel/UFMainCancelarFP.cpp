#include "cancel/UFMainCancelarFP.h"

#include "ui/ErroPadrao.h"
#include "cancel/TColorGrid.h"
#include "widgets/TDBEdit.h"
#include "widgets/TGradeDados.h"
#include "widgets/TModeloTabela.h"
#include "cancel/TServicoEstorno.h"
#include "widgets/TTarefaSegundoPlano.h"
#include "cancel/UProgresso.h"
#include "data/TIniFile.h"
#include "data/UConfigSistemaKYM.h"
#include "resources/Imagens.h"
#include "ui/ImagemQt.h"
#include "ui/UConstantesKym.h"
#include "ui/UMensagemGenerica3.h"
#include "ui/UParamsMensagemGenerica.h"
#include "ui/UPreAtendimento.h"
#include "ui/UPreAtendimentoFuncionalidade.h"
#include "util/Mensagens.h"
#include "util/util.h"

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
#include <QToolTip>
#include <algorithm>

namespace {

const char* const TituloInformacao = "Informação...";
const char* const HintAlertaAutorizacao
    = "Autorização encontrada em sua base de dados.\r\nCaso queira utiliza o botão \"Recuperar Produtos\" para "
      "trazer automaticamento os produtos.";
constexpr int CorTitulosPadrao = 0x804000;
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
    auto sincronizar = [botao, acao] {
        botao->setText(acao->text());
        botao->setToolTip(acao->toolTip());
        botao->setEnabled(acao->isEnabled());
    };
    sincronizar();
    QObject::connect(acao, &QAction::changed, botao, sincronizar);
    QObject::connect(botao, &QPushButton::clicked, acao, &QAction::trigger);
}

} // namespace

// ---------------------------------------------------------------- creation

TFMainCancelarFP::TFMainCancelarFP(std::unique_ptr<IServicoEstorno> servico, QWidget* parent)
    : QWidget(parent)
    , FServico(servico ? std::move(servico) : std::make_unique<TServicoEstorno>())
    , FCancelamento(FConsultas, *FServico, *this)
{
    setObjectName("FMainCancelarFP");
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(LarguraCliente, AlturaCliente);
    QFont fonte("Arial");
    fonte.setPointSize(9);
    setFont(fonte);
    FModeloProdutos = std::make_unique<TModeloTabela>(FCancelamento.cdsProdutos());
    FModeloProdutos->AdicionarColuna("BARRAS", "Barras", 97, false);
    FModeloProdutos->AdicionarColuna("PRODUTO", "Produto", 230, false);
    FModeloProdutos->AdicionarColuna("QUANTIDADE", "Qtde", 32, true);
    FModeloProdutos->AdicionarColuna("QUANTIDADE_APRESENTACAO", "Qtde Apres.", 67, true);
    FModeloProdutos->AdicionarColuna("QUANTIDADE_DEVOLVER", "Qtde Cancelar", 86, false);
    CriarComponentes();
    qApp->installEventFilter(this);
    // Idle time: the action list brings its enabling rules and the status bar up to date.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
        [this] { Proteger([this] { OpcoesListUpdate(); }); });
    // A failure while the window is being built is shown, and the window still opens.
    Proteger([this] { FormCreate(); });
}

TFMainCancelarFP::~TFMainCancelarFP()
{
    qApp->removeEventFilter(this);
    // The document goes before the controls do: from here on no control may call back into the form.
    gridProdutos->disconnect(this);
    gridProdutos->AoDesenharCelula = nullptr;
}

void TFMainCancelarFP::CriarComponentes()
{
    const QFont fonte = font();
    auto rotulo = [](QWidget* pai, const char* nome, const QString& texto, const QRect& r) {
        auto* l = new QLabel(texto, pai);
        l->setObjectName(nome);
        l->setGeometry(r);
        return l;
    };
    auto acao = [this](const char* nome, const QString& texto, const QString& dica) {
        auto* a = new QAction(texto, this);
        a->setObjectName(nome);
        a->setToolTip(dica);
        a->setStatusTip(dica);
        return a;
    };

    // --- action list OpcoesList
    ExibirInconsistenciaUsuarioAction
        = acao("ExibirInconsistenciaUsuarioAction", "Exibir &Inconsistência", "Exibir Inconsistência do usuário");
    AdicionarProdutoAction = acao("AdicionarProdutoAction", "+", "Adicionar produto");
    RecuperarAutorizacaoAction
        = acao("RecuperarAutorizacaoAction", "&Recuperar Produtos", "Recuperar os produtos da autorização.");
    EnviarCancelamentoAction
        = acao("EnviarCancelamentoAction", "&Enviar Cancelamento", "Enviar Cancelamento ao Farmácia Popular");
    UltimoRetornoEnvioAction
        = acao("UltimoRetornoEnvioAction", "E&xibir último retorno de envio", "Exibir último retorno de envio");
    for (QAction* a : {ExibirInconsistenciaUsuarioAction, AdicionarProdutoAction, RecuperarAutorizacaoAction,
             EnviarCancelamentoAction, UltimoRetornoEnvioAction})
        a->setEnabled(false);
    connect(ExibirInconsistenciaUsuarioAction, &QAction::triggered, this, [this] {
        ExecutarAcao(ExibirInconsistenciaUsuarioAction, [this] { Avisar(FCancelamento.Inconsistencia()); });
    });
    connect(AdicionarProdutoAction, &QAction::triggered, this,
        [this] { ExecutarAcao(AdicionarProdutoAction, [this] { AdicionarProdutoActionExecute(); }); });
    connect(RecuperarAutorizacaoAction, &QAction::triggered, this,
        [this] { ExecutarAcao(RecuperarAutorizacaoAction, [this] { FCancelamento.RecuperarProdutos(); }); });
    // The send judges its enabling itself, once what is pending on the screen has been taken.
    connect(EnviarCancelamentoAction, &QAction::triggered, this,
        [this] { Proteger([this] { EnviarCancelamentoActionExecute(); }); });
    connect(UltimoRetornoEnvioAction, &QAction::triggered, this,
        [this] { ExecutarAcao(UltimoRetornoEnvioAction, [this] { UltimoRetornoEnvioActionExecute(); }); });

    // --- title
    TituloLabel = rotulo(this, "TituloLabel", "Cancelar Vendas Farmácia Popular", QRect(10, 4, 190, 46));
    TituloLabel->setFont(Fonte(fonte, 19, true, false));
    TituloLabel->setWordWrap(true);
    TituloLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Group boxes with their caption on the frame line.
    const QString estiloGrupo = "QGroupBox { border: 1px solid #a0a0a0; border-radius: 2px; margin-top: 7px; }"
                                "QGroupBox::title { subcontrol-origin: margin; left: 7px; padding: 0px; }";

    // --- header of the cancellation
    grpAutorizacao = new QGroupBox(" Autorização ", this);
    grpAutorizacao->setObjectName("grpAutorizacao");
    grpAutorizacao->setGeometry(10, 52, 560, 81);
    grpAutorizacao->setStyleSheet(estiloGrupo);

    QLabel* lblUsuario = rotulo(grpAutorizacao, "lblUsuario", "&Usuário:", QRect(10, 21, 90, 15));
    DBUsuarioId = new TDBEdit(grpAutorizacao);
    DBUsuarioId->setObjectName("DBUsuarioId");
    DBUsuarioId->setGeometry(104, 18, 50, 21);
    DBUsuarioId->Vincular(FCancelamento.cdsAutorizacao(), "USUARIO_ID");
    lblUsuario->setBuddy(DBUsuarioId);

    DBUsuarioNome = new TDBEdit(grpAutorizacao);
    DBUsuarioNome->setObjectName("DBUsuarioNome");
    DBUsuarioNome->setGeometry(159, 18, 184, 21);
    DBUsuarioNome->Vincular(FCancelamento.cdsAutorizacao(), "USUARIO_NOME");
    DBUsuarioNome->setReadOnly(true);
    DBUsuarioNome->setFocusPolicy(Qt::ClickFocus);
    DBUsuarioNome->setToolTip("Usuário do Sistema Quor KYM cadastrado na Farmácia Popular");
    QPalette paletaSomenteLeitura = DBUsuarioNome->palette();
    paletaSomenteLeitura.setColor(QPalette::Base, paletaSomenteLeitura.color(QPalette::Button));
    DBUsuarioNome->setPalette(paletaSomenteLeitura);

    const QFont fonteBotaoPlano = Fonte(fonte, 11, false, true);
    imgInconsistenciaUsuario = rotulo(grpAutorizacao, "imgInconsistenciaUsuario", "", QRect(349, 19, 18, 18));
    imgInconsistenciaUsuario->setPixmap(ImagemQt::PixmapDeTexto(Imagens::Aviso18));
    imgInconsistenciaUsuario->setCursor(Qt::PointingHandCursor);
    imgInconsistenciaUsuario->hide();
    btnInconsistenciaUsuario = new QPushButton(grpAutorizacao);
    btnInconsistenciaUsuario->setObjectName("btnInconsistenciaUsuario");
    btnInconsistenciaUsuario->setGeometry(369, 19, 130, 18);
    btnInconsistenciaUsuario->setFlat(true);
    btnInconsistenciaUsuario->setFont(fonteBotaoPlano);
    btnInconsistenciaUsuario->setFocusPolicy(Qt::NoFocus);
    btnInconsistenciaUsuario->hide();
    VincularAcao(btnInconsistenciaUsuario, ExibirInconsistenciaUsuarioAction);

    QLabel* lblAutorizacao = rotulo(grpAutorizacao, "lblAutorizacao", "Nº &Autorização:", QRect(10, 50, 92, 15));
    DBAutorizacao = new TDBEdit(grpAutorizacao);
    DBAutorizacao->setObjectName("DBAutorizacao");
    DBAutorizacao->setGeometry(104, 47, 239, 21);
    DBAutorizacao->Vincular(FCancelamento.cdsAutorizacao(), "AUTORIZACAO");
    DBAutorizacao->setToolTip("Autorização da Farmácia Popular");
    lblAutorizacao->setBuddy(DBAutorizacao);

    imgAlertaAutorizacao = rotulo(grpAutorizacao, "imgAlertaAutorizacao", "", QRect(349, 48, 18, 18));
    imgAlertaAutorizacao->setPixmap(ImagemQt::PixmapDeTexto(Imagens::Alerta18));
    imgAlertaAutorizacao->setCursor(Qt::PointingHandCursor);
    imgAlertaAutorizacao->setToolTip(TextoDica(HintAlertaAutorizacao));
    imgAlertaAutorizacao->hide();
    btnRecuperarAutorizacao = new QPushButton(grpAutorizacao);
    btnRecuperarAutorizacao->setObjectName("btnRecuperarAutorizacao");
    btnRecuperarAutorizacao->setGeometry(369, 48, 130, 18);
    btnRecuperarAutorizacao->setFlat(true);
    btnRecuperarAutorizacao->setFont(fonteBotaoPlano);
    btnRecuperarAutorizacao->setFocusPolicy(Qt::NoFocus);
    btnRecuperarAutorizacao->hide();
    VincularAcao(btnRecuperarAutorizacao, RecuperarAutorizacaoAction);

    // --- products
    grpProdutos = new QGroupBox(" Produtos ", this);
    grpProdutos->setObjectName("grpProdutos");
    grpProdutos->setGeometry(10, 136, 560, 317);
    grpProdutos->setStyleSheet(estiloGrupo);

    QLabel* lblBarras = rotulo(grpProdutos, "lblBarras", "&Barras", QRect(10, 23, 40, 15));
    EditBarras = new QLineEdit(grpProdutos);
    EditBarras->setObjectName("EditBarras");
    EditBarras->setGeometry(52, 20, 327, 21);
    EditBarras->setMaxLength(13);
    EditBarras->setToolTip("Informe o barras do medicamento a cancelar");
    lblBarras->setBuddy(EditBarras);

    QLabel* lblQuantidade = rotulo(grpProdutos, "lblQuantidade", "&Quantidade", QRect(388, 23, 64, 15));
    EditQtde = new QLineEdit("1", grpProdutos);
    EditQtde->setObjectName("EditQtde");
    EditQtde->setGeometry(455, 20, 64, 21);
    EditQtde->setMaxLength(7);
    EditQtde->setToolTip("Quantidade a cancelar");
    lblQuantidade->setBuddy(EditQtde);

    btnAdicionarProduto = new QPushButton(grpProdutos);
    btnAdicionarProduto->setObjectName("btnAdicionarProduto");
    btnAdicionarProduto->setGeometry(523, 19, 23, 22);
    btnAdicionarProduto->setFocusPolicy(Qt::NoFocus);
    VincularAcao(btnAdicionarProduto, AdicionarProdutoAction);

    lblBarrasInvalido = rotulo(grpProdutos, "lblBarrasInvalido", "Barras Inválido", QRect(52, 42, 150, 15));
    lblBarrasInvalido->setFont(Fonte(fonte, 0, false, true));
    lblBarrasInvalido->setStyleSheet("color: red;");
    lblBarrasInvalido->hide();

    QLabel* lblInformacao = rotulo(grpProdutos, "lblInformacao",
        "Os produtos listados nesta grade serão enviados no cancelamento", QRect(10, 60, 420, 15));
    lblInformacao->setFont(Fonte(fonte, 0, true, false));
    QLabel* lblCamposAlteraveis
        = rotulo(grpProdutos, "lblCamposAlteraveis", "Campos alteráveis", QRect(432, 60, 100, 15));
    lblCamposAlteraveis->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel* shpCamposAlteraveis = rotulo(grpProdutos, "shpCamposAlteraveis", "", QRect(538, 61, 12, 12));
    shpCamposAlteraveis->setStyleSheet(
        QString("background-color: %1; border: 1px solid black;").arg(TColorGrid::Cor(TColorGrid::CorEditavel).name()));

    gridProdutos = new TGradeDados(grpProdutos);
    gridProdutos->setObjectName("gridProdutos");
    gridProdutos->setGeometry(10, 78, 540, 190);
    gridProdutos->DefinirModelo(FModeloProdutos.get());
    gridProdutos->DefinirCorTitulos(TColorGrid::Cor(CorTitulosPadrao));
    gridProdutos->AoDesenharCelula
        = [this](QPainter& canvas, const QRect& r, const QModelIndex& celula, bool selecionada) {
              GridProdutosDrawColumnCell(canvas, r, celula, selecionada);
          };
    connect(gridProdutos, &TGradeDados::Saiu, this, [this] { Proteger([this] { gridProdutosExit(); }); });
    connect(gridProdutos, &TGradeDados::MouseSobreColuna, this,
        [this](int coluna, const QPoint& p) { Proteger([&] { gridProdutosMouseMove(coluna, p); }); });

    // Legend strip: deleting on the left, then the meaning of "Qtde Apres." on a line of its own.
    LabelExcluir = rotulo(grpProdutos, "LabelExcluir", "Excluir Produto", QRect(10, 273, 82, 15));
    LabelExcluirSinal = rotulo(grpProdutos, "LabelExcluirSinal", "(-)", QRect(95, 273, 16, 15));
    LabelExcluirSinal->setFont(Fonte(fonte, 0, true, false));
    for (QLabel* l : {LabelExcluir, LabelExcluirSinal})
        l->setCursor(Qt::PointingHandCursor);
    QLabel* lblQtdeApres = rotulo(grpProdutos, "lblQtdeApres", "Qtde Apres: ", QRect(10, 291, 73, 15));
    lblQtdeApres->setFont(Fonte(fonte, 0, true, false));
    rotulo(grpProdutos, "lblQtdeApresDescricao",
        "Quantidade em Comprimidos/mL/Und. de cada Cartela/Frasco/Ampola ou Pacote.", QRect(83, 291, 460, 15));

    // --- bottom row
    btnEnviarCancelamento = new QPushButton(this);
    btnEnviarCancelamento->setObjectName("btnEnviarCancelamento");
    btnEnviarCancelamento->setGeometry(10, 460, 140, 25);
    // A click leaves the focus where the operator typed, so that the send itself takes what is pending there
    // (and stops when taking it changes the screen) instead of the focus change taking it unseen.
    btnEnviarCancelamento->setFocusPolicy(Qt::TabFocus);
    VincularAcao(btnEnviarCancelamento, EnviarCancelamentoAction);
    btnUltimoEnvio = new QPushButton(this);
    btnUltimoEnvio->setObjectName("btnUltimoEnvio");
    btnUltimoEnvio->setGeometry(155, 460, 172, 25);
    VincularAcao(btnUltimoEnvio, UltimoRetornoEnvioAction);
    btnFechar = new QPushButton("&Fechar", this);
    btnFechar->setObjectName("btnFechar");
    btnFechar->setGeometry(495, 460, 75, 25);
    btnFechar->setToolTip("Fechar");
    btnFechar->setFocusPolicy(Qt::ClickFocus);
    connect(btnFechar, &QPushButton::clicked, this, &QWidget::close);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setGeometry(0, AlturaCliente - 20, LarguraCliente, 20);
    PainelStatus = new QLabel(StatusBar);
    PainelStatus->setObjectName("PainelStatus");
    PainelStatus->setFixedWidth(200);
    PainelStatus->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    StatusBar->addWidget(PainelStatus);

    // --- digit-only edits
    for (QLineEdit* e : {static_cast<QLineEdit*>(DBAutorizacao), EditBarras, EditQtde})
        connect(e, &QLineEdit::textChanged, this, [this, e] { EditSoNumeroChange(e); });

    setTabOrder(DBUsuarioId, DBAutorizacao);
    setTabOrder(DBAutorizacao, EditBarras);
    setTabOrder(EditBarras, EditQtde);
    setTabOrder(EditQtde, gridProdutos);
    setTabOrder(gridProdutos, btnEnviarCancelamento);
    setTabOrder(btnEnviarCancelamento, btnUltimoEnvio);

    // Mouse moves reach every control, for the column hints and the status bar.
    setMouseTracking(true);
    for (QWidget* w : findChildren<QWidget*>())
        w->setMouseTracking(true);
}

void TFMainCancelarFP::FormCreate()
{
    FCancelamento.CarregarFilial(TConfigSistemaKYM::FilialIdInteiro());
    const TFilial& filial = FCancelamento.Filial();
    setWindowTitle(Q(S(windowTitle()) + " Filial: " + filial.Nome + " - CNPJ: " + filial.Cgc));
    FUltimaColunaHint = -1;
    DBUsuarioId->setToolTip(
        Q("Usuário do Sistema " + TConstantesKymClass::NomeSistema() + " cadastrado na Farmácia Popular"));
    // A negative value names a colour of the desktop scheme of the other system, which has no meaning here.
    const int cor = TIniFile(TConfigSistemaKYM::ArquivoIni()).ReadInteger("venda", "cor", CorTitulosPadrao);
    gridProdutos->DefinirCorTitulos(TColorGrid::Cor(cor >= 0 ? cor : CorTitulosPadrao));
    EstadoAlterado();
    FFuncionalidade = new TPreAtendimentoFuncionalidade(this, iaTexto, 0, 5, 10);
    FFuncionalidade->SetContexto("Cancelar Farmácia Popular");
    FFuncionalidade->AbrirAtendimentoAoClicar();
}

void TFMainCancelarFP::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    if (!FCentralizada && screen()) {
        FCentralizada = true;
        QRect r = frameGeometry();
        r.moveCenter(screen()->availableGeometry().center());
        move(r.topLeft());
    }
}

// ---------------------------------------------------------------- what the document asks

void TFMainCancelarFP::EstadoAlterado()
{
    const std::string inconsistencia = FCancelamento.Inconsistencia();
    const bool haInconsistencia = !inconsistencia.empty();
    ExibirInconsistenciaUsuarioAction->setEnabled(haInconsistencia);
    imgInconsistenciaUsuario->setVisible(haInconsistencia);
    btnInconsistenciaUsuario->setVisible(haInconsistencia);
    imgInconsistenciaUsuario->setToolTip(TextoDica(inconsistencia));

    const bool vendaLocal = FCancelamento.VendaLocal();
    RecuperarAutorizacaoAction->setEnabled(vendaLocal);
    imgAlertaAutorizacao->setVisible(vendaLocal);
    btnRecuperarAutorizacao->setVisible(vendaLocal);

    EnviarCancelamentoAction->setEnabled(FCancelamento.PodeEnviar());
}

void TFMainCancelarFP::Informar(const std::string& texto, const std::string& titulo)
{
    ::Informar(texto, titulo);
}

bool TFMainCancelarFP::Confirmar(const std::string& texto, const std::string& titulo)
{
    return ::Confirmar(texto, false, titulo);
}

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
    const std::string barras = S(EditBarras->text());
    const bool invalido = TCancelamento::BarrasInvalido(barras);
    if (lblBarrasInvalido->isHidden() == invalido)
        lblBarrasInvalido->setVisible(invalido);
    AdicionarProdutoAction->setEnabled(TCancelamento::PodeAdicionarBarras(barras));
    UltimoRetornoEnvioAction->setEnabled(FCancelamento.HaUltimoRetorno());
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
        while (controle
            && (qobject_cast<QLabel*>(controle) || controle->objectName().isEmpty()
                || controle->objectName().startsWith("qt_")))
            controle = controle->parentWidget();
        texto = "   " + (controle ? controle : this)->toolTip();
    }
    if (PainelStatus->text() != texto)
        PainelStatus->setText(texto);
}

void TFMainCancelarFP::ExecutarAcao(QAction* acao, const std::function<void()>& executar)
{
    Proteger([&] {
        if (acao == AdicionarProdutoAction || acao == UltimoRetornoEnvioAction)
            OpcoesListUpdate();
        else
            EstadoAlterado();
        if (acao->isEnabled())
            executar();
    });
}

void TFMainCancelarFP::AdicionarProdutoActionExecute()
{
    FCancelamento.AdicionarProdutoDigitado(S(EditBarras->text()), S(EditQtde->text()));
    EditBarras->clear();
    EditQtde->setText("1");
    EditBarras->setFocus();
    EditBarras->selectAll();
}

void TFMainCancelarFP::imgAlertaAutorizacaoClick()
{
    ::Informar(HintAlertaAutorizacao, TituloInformacao);
}

void TFMainCancelarFP::gridProdutosExit()
{
    gridProdutos->ConfirmarEdicao();
    if (FCancelamento.cdsProdutos().EmEdicao())
        FCancelamento.cdsProdutos().Post();
}

// ---------------------------------------------------------------- sending

void TFMainCancelarFP::EnviarCancelamentoActionExecute()
{
    // What is typed but not yet taken counts: an accelerator or a click on the button leaves the focus where
    // it was, so no edit has been left. A cell's text goes to its row first.
    gridProdutos->ConfirmarEdicao();
    const bool confirmado
        = FCancelamento.ConfirmarPendencias([this] { return DBUsuarioId->Confirmar() && DBAutorizacao->Confirmar(); });
    EstadoAlterado();
    if (!confirmado)
        return;

    btnEnviarCancelamento->setEnabled(false);
    TFProgresso::MostrarProgresso("Enviando cancelamento", "Aguarde...");
    std::optional<TDesfechoEnvio> desfecho;
    try {
        desfecho = FCancelamento.Enviar(TTarefaSegundoPlano::Executar);
    } catch (...) {
        TFProgresso::FecharProgresso(true);
        btnEnviarCancelamento->setEnabled(EnviarCancelamentoAction->isEnabled());
        throw;
    }
    TFProgresso::FecharProgresso(true);
    if (desfecho)
        ExibirDesfecho(*desfecho);
    btnEnviarCancelamento->setEnabled(EnviarCancelamentoAction->isEnabled());
}

void TFMainCancelarFP::UltimoRetornoEnvioActionExecute()
{
    if (const std::optional<TDesfechoEnvio> desfecho = FCancelamento.UltimoDesfecho(false))
        ExibirDesfecho(*desfecho);
}

void TFMainCancelarFP::ExibirDesfecho(const TDesfechoEnvio& desfecho)
{
    auto param = std::make_shared<TParamMsg>();
    param->SetTipo(desfecho.Tipo);
    param->SetTitulo(desfecho.Titulo);
    param->SetSubtitulo(desfecho.Subtitulo);
    param->SetMensagem(desfecho.Mensagem);
    param->SetTempoEspera(desfecho.TempoEspera);
    TfrmMensagemGenerica3::Exibir(param);
}

// ---------------------------------------------------------------- grid painting and hints

void TFMainCancelarFP::GridProdutosDrawColumnCell(
    QPainter& canvas, const QRect& retangulo, const QModelIndex& celula, bool selecionada)
{
    TColorGrid::PintarLinha(canvas, selecionada, celula.row() + 1, gridProdutos->palette().color(QPalette::Base));
    if (celula.column() == ColunaQuantidade || celula.column() == ColunaQuantidadeApresentacao)
        TColorGrid::PintarCampoEditavel(canvas, selecionada);
    gridProdutos->DesenharCelulaPadrao(canvas, retangulo, celula);
}

void TFMainCancelarFP::gridProdutosMouseMove(int coluna, const QPoint& posicaoGlobal)
{
    if (coluna == FUltimaColunaHint)
        return;
    FUltimaColunaHint = coluna;
    if (coluna < 0) {
        gridProdutos->setToolTip(QString());
        QToolTip::hideText();
        return;
    }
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
    gridProdutos->setToolTip(dica);
    QToolTip::showText(posicaoGlobal, dica, gridProdutos);
}

// ---------------------------------------------------------------- keyboard

bool TFMainCancelarFP::eventFilter(QObject* objeto, QEvent* evento)
{
    if (!objeto->isWidgetType())
        return false;
    auto* controle = static_cast<QWidget*>(objeto);
    if (controle->window() != this)
        return false;
    switch (evento->type()) {
    case QEvent::KeyPress: {
        // A key ignored by a control travels up to its parents; the form sees it once, first.
        QWidget* foco = QApplication::focusWidget();
        if (foco && controle != foco && controle->isAncestorOf(foco))
            return false;
        auto* tecla = static_cast<QKeyEvent*>(evento);
        bool consumida = false;
        Proteger([&] { consumida = FormKeyDown(controle, tecla); });
        if (consumida)
            return true;
        if (controle == DBAutorizacao || controle == EditBarras || controle == EditQtde)
            return EditSoNumeroKeyPress(tecla);
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (ClicouEm(objeto, evento, imgInconsistenciaUsuario))
            ExibirInconsistenciaUsuarioAction->trigger();
        else if (ClicouEm(objeto, evento, imgAlertaAutorizacao))
            Proteger([this] { imgAlertaAutorizacaoClick(); });
        else if (ClicouEm(objeto, evento, LabelExcluir) || ClicouEm(objeto, evento, LabelExcluirSinal))
            Proteger([this] { FCancelamento.ExcluirProdutoAtual(); });
        return false;
    default:
        return false;
    }
}

bool TFMainCancelarFP::ClicouEm(QObject* objeto, QEvent* evento, const QWidget* alvo) const
{
    const auto* mouse = static_cast<QMouseEvent*>(evento);
    return objeto == alvo && mouse->button() == Qt::LeftButton && alvo->rect().contains(mouse->position().toPoint());
}

bool TFMainCancelarFP::FormKeyDown(QWidget* controle, QKeyEvent* evento)
{
    const int tecla = evento->key();
    const bool naGrade = controle == gridProdutos || gridProdutos->isAncestorOf(controle);
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;

    if (naGrade && (tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab || enter)) {
        // Enter, with or without Shift, moves on like Tab.
        int movimento = enter ? static_cast<int>(Qt::Key_Tab) : tecla;
        NavegarGrade(movimento, enter ? Qt::NoModifier : evento->modifiers());
        if (movimento == Qt::Key_Tab || movimento == Qt::Key_Backtab)
            gridProdutos->MoverCelula(movimento == Qt::Key_Tab);
        return true;
    }
    if (enter) {
        if (controle == EditQtde) {
            OpcoesListUpdate();
            if (AdicionarProdutoAction->isEnabled()) {
                AdicionarProdutoAction->trigger();
            } else if (!EditBarras->text().trimmed().isEmpty()) {
                EditBarras->setFocus();
                EditBarras->selectAll();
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
    if (tecla == Qt::Key_Minus && (evento->modifiers() & Qt::KeypadModifier) && controle == gridProdutos) {
        FCancelamento.ExcluirProdutoAtual();
        return true;
    }
    if (tecla == Qt::Key_F1) {
        TPreAtendimento::AbrirAtendimento(FFuncionalidade ? FFuncionalidade->GetContexto() : std::string());
        return true;
    }
    return false;
}

void TFMainCancelarFP::NavegarGrade(int& tecla, Qt::KeyboardModifiers shift)
{
    const bool voltar = tecla == Qt::Key_Backtab || (shift & Qt::ShiftModifier);
    // What was typed in a cell reaches the row before the row is judged.
    gridProdutos->ConfirmarEdicao();
    TTabelaMemoria& t = FCancelamento.cdsProdutos();
    const int coluna = gridProdutos->ColunaSelecionada();
    if (voltar) {
        if (t.IsEmpty()) {
            tecla = TeclaConsumida;
            EditQtde->setFocus(Qt::BacktabFocusReason);
        } else if (coluna <= ColunaQuantidade && t.EmEdicao()) {
            tecla = TeclaConsumida;
            t.Post();
        } else if (coluna <= ColunaQuantidade && t.RecNo() == 1) {
            tecla = TeclaConsumida;
            EditQtde->setFocus(Qt::BacktabFocusReason);
        } else {
            tecla = Qt::Key_Backtab;
        }
        return;
    }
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
    if (auto* edit = qobject_cast<TDBEdit*>(QApplication::focusWidget()); edit && !edit->Confirmar())
        return;
    focusNextPrevChild(true);
}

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
    const char caractere = texto[0].unicode() < 128 ? static_cast<char>(texto[0].unicode()) : '\x7f';
    return SomenteDigitosKeyPress(caractere) == '\0';
}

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
    edit->setModified(modificado);
}
