#include "cancel/UFMainCancelarFP.h"

#include "cancel/TColorGrid.h"
#include "cancel/UCancelaFPDao.h"
#include "cancel/UCancelaFPUtil.h"
#include "cancel/UProgresso.h"
#include "data/TIniFile.h"
#include "data/UConfigSistemaKYM.h"
#include "resources/Imagens.h"
#include "service/ServicoSolicitacaoDTOs.h"
#include "service/ServicoSolicitacaoWS1.h"
#include "service/TTransporteHttps.h"
#include "ui/ErroPadrao.h"
#include "ui/ImagemQt.h"
#include "ui/UConstantesKym.h"
#include "ui/UMensagemGenerica3.h"
#include "ui/UParamsMensagemGenerica.h"
#include "ui/UPreAtendimento.h"
#include "ui/UPreAtendimentoFuncionalidade.h"
#include "util/Mensagens.h"
#include "util/TAoSair.h"
#include "util/Texto.h"
#include "util/util.h"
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
#include <QToolTip>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

const char* const ProdutoNaoLocalizado = "PRODUTO NÃO LOCALIZADO";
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

// Quantities are added up and multiplied in a wider type and kept within the range of the integer fields,
// so that no sum or product of what the operator typed wraps around.
int Limitar(long long valor)
{
    return static_cast<int>(std::clamp(valor, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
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

// A quantity the service reported, cut to its whole part and written in decimal. The reply is outside input:
// a value no integer holds is still written out, never converted.
std::string ParteInteira(double valor)
{
    if (std::isnan(valor))
        return "NaN";
    if (std::isinf(valor))
        return valor > 0 ? "INF" : "-INF";
    const double inteira = std::trunc(valor);
    if (std::fabs(inteira) < 9.0e18)
        return std::to_string(static_cast<long long>(inteira));
    char texto[400];
    std::snprintf(texto, sizeof texto, "%.0f", inteira);
    return texto;
}

IParamMsg NovaMensagem(const std::string& titulo, TTipoMensagem tipo)
{
    auto param = std::make_shared<TParamMsg>();
    param->SetTitulo(titulo);
    param->SetTipo(tipo);
    return param;
}

} // namespace

std::function<void(TTransporteHttps&)> TFMainCancelarFP::AjustarTransporte;

// ---------------------------------------------------------------- creation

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
    CriarTabelas();
    CriarComponentes();
    qApp->installEventFilter(this);
    // Idle time: the action list brings its enabling rules and the status bar up to date.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
        [this] { Proteger([this] { OpcoesListUpdate(); }); });
    // A failure while the window is being built is shown, and the window still opens.
    try {
        FormCreate();
    } catch (const std::exception& e) {
        MostrarExcecao(e);
    }
}

TFMainCancelarFP::~TFMainCancelarFP()
{
    qApp->removeEventFilter(this);
    // The tables go before the controls do: from here on no control may call back into the form.
    gridProdutos->disconnect(this);
    gridProdutos->AoDesenharCelula = nullptr;
}

void TFMainCancelarFP::CriarTabelas()
{
    cdsAutorizacao = std::make_unique<TTabelaMemoria>("cdsAutorizacao");
    cdsAutorizacao->AdicionarCampo("USUARIO_ID", TTipoCampoTabela::Inteiro);
    cdsAutorizacao->AdicionarCampo("USUARIO_NOME", TTipoCampoTabela::Texto, 60);
    cdsAutorizacao->AdicionarCampo("USUARIO_INCONSISTENCIA", TTipoCampoTabela::Texto, 255);
    cdsAutorizacao->AdicionarCampo("AUTORIZACAO", TTipoCampoTabela::Texto, 20);
    cdsAutorizacao->AdicionarCampo("AUTORIZACAO_BANCO_DADOS", TTipoCampoTabela::Texto, 20);
    cdsAutorizacao->FieldByName("USUARIO_ID").AoDefinirTexto = [this](TCampoTabela& campo, const std::string& texto) {
        return cdsAutorizacaoUSUARIO_IDSetText(campo, texto);
    };
    cdsAutorizacao->FieldByName("AUTORIZACAO").AoDefinirTexto = [this](TCampoTabela& campo, const std::string& texto) {
        return cdsAutorizacaoAUTORIZACAOSetText(campo, texto);
    };
    // A header change that was not taken leaves the former values, and their state, on the screen.
    cdsAutorizacao->AfterCancel = [this](TTabelaMemoria&) { AtualizarEstado(); };

    cdsProdutos = std::make_unique<TTabelaMemoria>("cdsProdutos");
    cdsProdutos->AdicionarCampo("BARRAS", TTipoCampoTabela::Texto, 13);
    cdsProdutos->AdicionarCampo("PRODUTO", TTipoCampoTabela::Texto, 60);
    cdsProdutos->AdicionarCampo("QUANTIDADE", TTipoCampoTabela::Inteiro);
    cdsProdutos->AdicionarCampo("QUANTIDADE_APRESENTACAO", TTipoCampoTabela::Inteiro);
    cdsProdutos->AdicionarCampo("QUANTIDADE_DEVOLVER", TTipoCampoTabela::Inteiro);
    cdsProdutos->IndexarCampo("BARRAS");
    // The operator neither adds nor deletes rows with the grid's own keys; the screen's own appends and
    // deletes lift these refusals while they run.
    cdsProdutos->RecusarInclusao = true;
    cdsProdutos->RecusarExclusao = true;
    cdsProdutos->BeforePost = [this](TTabelaMemoria&) { cdsProdutosBeforePost(); };
    cdsProdutos->AfterPost = [this](TTabelaMemoria&) { cdsProdutosAfterPost(); };
    cdsProdutos->BeforeDelete = [this](TTabelaMemoria&) { cdsProdutosBeforeDelete(); };
    cdsProdutos->AfterDelete = [this](TTabelaMemoria&) { cdsProdutosAfterDelete(); };
    cdsProdutos->FieldByName("QUANTIDADE").AoDefinirTexto
        = [this](TCampoTabela& campo, const std::string& texto) { return cdsProdutosQUANTIDADESetText(campo, texto); };
    cdsProdutos->FieldByName("QUANTIDADE_APRESENTACAO").AoDefinirTexto
        = [this](TCampoTabela& campo, const std::string& texto) {
              return cdsProdutosQUANTIDADE_APRESENTACAOSetText(campo, texto);
          };

    FModeloProdutos = std::make_unique<TModeloTabela>(*cdsProdutos);
    FModeloProdutos->AdicionarColuna("BARRAS", "Barras", 97, false);
    FModeloProdutos->AdicionarColuna("PRODUTO", "Produto", 230, false);
    FModeloProdutos->AdicionarColuna("QUANTIDADE", "Qtde", 32, true);
    FModeloProdutos->AdicionarColuna("QUANTIDADE_APRESENTACAO", "Qtde Apres.", 67, true);
    FModeloProdutos->AdicionarColuna("QUANTIDADE_DEVOLVER", "Qtde Cancelar", 86, false);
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
        ExecutarAcao(ExibirInconsistenciaUsuarioAction, &TFMainCancelarFP::ExibirInconsistenciaUsuarioActionExecute);
    });
    connect(AdicionarProdutoAction, &QAction::triggered, this,
        [this] { ExecutarAcao(AdicionarProdutoAction, &TFMainCancelarFP::AdicionarProdutoActionExecute); });
    connect(RecuperarAutorizacaoAction, &QAction::triggered, this,
        [this] { ExecutarAcao(RecuperarAutorizacaoAction, &TFMainCancelarFP::RecuperarAutorizacaoActionExecute); });
    // What is typed but not yet taken counts before the send is judged: an accelerator or a click on the
    // button does not move the focus, so no edit has been left.
    connect(EnviarCancelamentoAction, &QAction::triggered, this, [this] {
        bool confirmadas = false;
        Proteger([this, &confirmadas] { confirmadas = ConfirmarEdicoesPendentes(); });
        if (confirmadas)
            ExecutarAcao(EnviarCancelamentoAction, &TFMainCancelarFP::EnviarCancelamentoActionExecute);
    });
    connect(UltimoRetornoEnvioAction, &QAction::triggered, this,
        [this] { ExecutarAcao(UltimoRetornoEnvioAction, &TFMainCancelarFP::UltimoRetornoEnvioActionExecute); });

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

    lblUsuario = rotulo(grpAutorizacao, "lblUsuario", "&Usuário:", QRect(10, 21, 90, 15));
    DBUsuarioId = new TDBEdit(grpAutorizacao);
    DBUsuarioId->setObjectName("DBUsuarioId");
    DBUsuarioId->setGeometry(104, 18, 50, 21);
    DBUsuarioId->Vincular(*cdsAutorizacao, "USUARIO_ID");
    lblUsuario->setBuddy(DBUsuarioId);

    DBUsuarioNome = new TDBEdit(grpAutorizacao);
    DBUsuarioNome->setObjectName("DBUsuarioNome");
    DBUsuarioNome->setGeometry(159, 18, 184, 21);
    DBUsuarioNome->Vincular(*cdsAutorizacao, "USUARIO_NOME");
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

    lblAutorizacao = rotulo(grpAutorizacao, "lblAutorizacao", "Nº &Autorização:", QRect(10, 50, 92, 15));
    DBAutorizacao = new TDBEdit(grpAutorizacao);
    DBAutorizacao->setObjectName("DBAutorizacao");
    DBAutorizacao->setGeometry(104, 47, 239, 21);
    DBAutorizacao->Vincular(*cdsAutorizacao, "AUTORIZACAO");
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

    lblBarras = rotulo(grpProdutos, "lblBarras", "&Barras", QRect(10, 23, 40, 15));
    EditBarras = new QLineEdit(grpProdutos);
    EditBarras->setObjectName("EditBarras");
    EditBarras->setGeometry(52, 20, 327, 21);
    EditBarras->setMaxLength(13);
    EditBarras->setToolTip("Informe o barras do medicamento a cancelar");
    lblBarras->setBuddy(EditBarras);

    lblQuantidade = rotulo(grpProdutos, "lblQuantidade", "&Quantidade", QRect(388, 23, 64, 15));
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

    lblInformacao = rotulo(grpProdutos, "lblInformacao",
        "Os produtos listados nesta grade serão enviados no cancelamento", QRect(10, 60, 420, 15));
    lblInformacao->setFont(Fonte(fonte, 0, true, false));
    lblCamposAlteraveis = rotulo(grpProdutos, "lblCamposAlteraveis", "Campos alteráveis", QRect(432, 60, 100, 15));
    lblCamposAlteraveis->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    shpCamposAlteraveis = rotulo(grpProdutos, "shpCamposAlteraveis", "", QRect(538, 61, 12, 12));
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
    lblQtdeApres = rotulo(grpProdutos, "lblQtdeApres", "Qtde Apres: ", QRect(10, 291, 73, 15));
    lblQtdeApres->setFont(Fonte(fonte, 0, true, false));
    lblQtdeApresDescricao = rotulo(grpProdutos, "lblQtdeApresDescricao",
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
    connect(btnFechar, &QPushButton::clicked, this, [this] { Proteger([this] { btnFecharClick(); }); });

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
    FFilial = TFilial();
    TCancelaFPDao::CarregarFilial(TConfigSistemaKYM::FilialIdInteiro(), FFilial);
    setWindowTitle(Q(S(windowTitle()) + " Filial: " + FFilial.Nome + " - CNPJ: " + FFilial.Cgc));
    FUltimaColunaHint = -1;
    DBUsuarioId->setToolTip(
        Q("Usuário do Sistema " + TConstantesKymClass::NomeSistema() + " cadastrado na Farmácia Popular"));
    // A negative value names a colour of the desktop scheme of the other system, which has no meaning here.
    const int cor = TIniFile(TConfigSistemaKYM::ArquivoIni()).ReadInteger("venda", "cor", CorTitulosPadrao);
    gridProdutos->DefinirCorTitulos(TColorGrid::Cor(cor >= 0 ? cor : CorTitulosPadrao));
    AtualizarEstado();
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

// ---------------------------------------------------------------- state

void TFMainCancelarFP::AtualizarEstado()
{
    const std::string inconsistencia = cdsAutorizacao->FieldByName("USUARIO_INCONSISTENCIA").AsString();
    const bool haInconsistencia = !inconsistencia.empty();
    ExibirInconsistenciaUsuarioAction->setEnabled(haInconsistencia);
    imgInconsistenciaUsuario->setVisible(haInconsistencia);
    btnInconsistenciaUsuario->setVisible(haInconsistencia);
    imgInconsistenciaUsuario->setToolTip(TextoDica(inconsistencia));

    const bool vendaLocal = !cdsAutorizacao->FieldByName("AUTORIZACAO_BANCO_DADOS").AsString().empty();
    RecuperarAutorizacaoAction->setEnabled(vendaLocal);
    imgAlertaAutorizacao->setVisible(vendaLocal);
    btnRecuperarAutorizacao->setVisible(vendaLocal);

    EnviarCancelamentoAction->setEnabled(cdsAutorizacao->FieldByName("USUARIO_ID").AsInteger() > 0
        && !cdsAutorizacao->FieldByName("AUTORIZACAO").AsString().empty() && !cdsProdutos->IsEmpty()
        && ExisteProdutoACancelar());
}

bool TFMainCancelarFP::ExisteProdutoACancelar() const
{
    return FProdutosACancelar > 0;
}

void TFMainCancelarFP::OpcoesListUpdate()
{
    const std::string barras = Texto::Trim(S(EditBarras->text()));
    const std::size_t tamanho = Texto::ContarCaracteres(barras);
    const bool invalido = (tamanho >= 1 && tamanho <= 12) || (tamanho == 13 && !TCancelaFPUtil::BarrasValido(barras));
    if (lblBarrasInvalido->isHidden() == invalido)
        lblBarrasInvalido->setVisible(invalido);
    AdicionarProdutoAction->setEnabled(tamanho == 13 && !invalido);
    UltimoRetornoEnvioAction->setEnabled(!FUltimoErroEnvio.empty() || FUltimoRetorno != nullptr);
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

void TFMainCancelarFP::ExecutarAcao(QAction* acao, void (TFMainCancelarFP::*handler)())
{
    Proteger([&] {
        if (acao == AdicionarProdutoAction || acao == UltimoRetornoEnvioAction)
            OpcoesListUpdate();
        else
            AtualizarEstado();
        if (acao->isEnabled())
            (this->*handler)();
    });
}

// ---------------------------------------------------------------- operator

bool TFMainCancelarFP::cdsAutorizacaoUSUARIO_IDSetText(TCampoTabela& campo, const std::string& texto)
{
    TTabelaMemoria& t = *cdsAutorizacao;
    const std::string digitado = Texto::Trim(texto);
    if (digitado.empty()) {
        campo.Clear();
        t.FieldByName("USUARIO_NOME").SetAsString("");
        t.FieldByName("USUARIO_INCONSISTENCIA").SetAsString("");
        AtualizarEstado();
        return true;
    }
    const int numero = Texto::StrToIntDef(digitado, 0);
    const auto usuario = TCancelaFPDao::ConsultarUsuario(numero);
    if (usuario->IsEmpty()) {
        Informar("Usuário inválido.", TituloInformacao);
        return false;
    }
    if (Texto::IguaisSemCaixa(usuario->FieldByName("status").AsString(), "N")) {
        Informar("Usuário inativo.", TituloInformacao);
        return false;
    }
    campo.SetAsInteger(numero);
    t.FieldByName("USUARIO_NOME").SetAsString(usuario->FieldByName("nome").AsString());
    t.FieldByName("USUARIO_INCONSISTENCIA")
        .SetAsString(MontarInconsistenciaUsuario(
            usuario->FieldByName("cpf").AsString(), usuario->FieldByName("senha_fp").AsString()));
    AtualizarEstado();
    return true;
}

std::string TFMainCancelarFP::MontarInconsistenciaUsuario(const std::string& cpf, const std::string& senhaFp) const
{
    const std::string sistema = TConstantesKymClass::NomeSistema();
    std::string texto;
    auto acrescentar = [&texto](const std::string& mensagem) {
        if (!texto.empty())
            texto += "\r\n";
        texto += mensagem;
    };
    if (Texto::Trim(cpf).empty())
        acrescentar("Campo \"CPF\" não informado no Sistema " + sistema + ".");
    else if (!CPFValido(SomenteNumeros(cpf), true))
        acrescentar("Campo \"CPF\" inválido no Sistema " + sistema + ".");
    if (Texto::Trim(senhaFp).empty())
        acrescentar("Campo \"Senha Farm. Pop.\" não informado no Sistema " + sistema + ".");
    if (!texto.empty())
        texto += "\r\n\r\nCaso necessite acesse o Sistema " + sistema
            + " -> Cadastros -> Usuários -> Usuários e faça as correções.";
    return texto;
}

bool TFMainCancelarFP::cdsAutorizacaoAUTORIZACAOSetText(TCampoTabela& campo, const std::string& texto)
{
    // The same number typed again keeps the list and the quantities the operator changed in it.
    const std::string digitos = SomenteNumeros(texto);
    if (digitos == campo.AsString())
        return true;
    campo.SetAsString(digitos);
    TCampoTabela& banco = cdsAutorizacao->FieldByName("AUTORIZACAO_BANCO_DADOS");
    banco.SetAsString(TCancelaFPDao::LocalizarAutorizacao(FFilial.Id, campo.AsString()));
    AtualizarEstado();
    if (!banco.AsString().empty())
        RecuperarProdutos();
    return true;
}

void TFMainCancelarFP::ExibirInconsistenciaUsuarioActionExecute()
{
    Avisar(cdsAutorizacao->FieldByName("USUARIO_INCONSISTENCIA").AsString());
}

void TFMainCancelarFP::imgInconsistenciaUsuarioClick()
{
    ExibirInconsistenciaUsuarioAction->trigger();
}

void TFMainCancelarFP::imgAlertaAutorizacaoClick()
{
    Informar(HintAlertaAutorizacao, TituloInformacao);
}

void TFMainCancelarFP::RecuperarAutorizacaoActionExecute()
{
    RecuperarProdutos();
}

void TFMainCancelarFP::RecuperarProdutos()
{
    const QString statusAnterior = PainelStatus->text();
    PainelStatus->setText("   Recuperando produtos. Aguarde...");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TAoSair restaurar([this, statusAnterior] {
        QApplication::restoreOverrideCursor();
        PainelStatus->setText(statusAnterior);
    });
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    TTabelaMemoria& t = *cdsProdutos;
    const auto produtos = TCancelaFPDao::ConsultarProdutosAutorizacao(
        FFilial.Id, cdsAutorizacao->FieldByName("AUTORIZACAO_BANCO_DADOS").AsString());
    const TTabelaMemoria::TPermitirAlteracoes permitir(t);
    // The grid follows the loading at the end, on the first row, not row by row.
    t.DisableControls();
    const TAoSair descongelar([&t] { t.EnableControls(); });
    try {
        if (!produtos->IsEmpty()) {
            t.EmptyDataSet();
            FProdutosACancelar = 0;
        }
        for (produtos->First(); !produtos->Eof(); produtos->Next()) {
            const std::string barras = produtos->FieldByName("barras").AsString();
            if (t.Locate("BARRAS", barras))
                t.Edit();
            else
                t.Append();
            t.FieldByName("BARRAS").SetAsString(barras);
            const std::string descricao = produtos->FieldByName("descricao").AsString();
            t.FieldByName("PRODUTO").SetAsString(descricao.empty() ? ProdutoNaoLocalizado : descricao);
            t.FieldByName("QUANTIDADE").SetAsInteger(produtos->FieldByName("qtde_autorizada").AsInteger());
            t.FieldByName("QUANTIDADE_APRESENTACAO")
                .SetAsInteger(produtos->FieldByName("qtde_apresentacao").AsInteger());
            t.Post();
        }
        t.First();
    } catch (...) {
        // A row left half filled would be posted later with whatever it holds.
        t.Cancel();
        throw;
    }
}

// ---------------------------------------------------------------- products

void TFMainCancelarFP::AdicionarProdutoActionExecute()
{
    const int quantidade = Texto::StrToIntDef(Texto::Trim(S(EditQtde->text())), 1);
    AdicionarProduto(Texto::Trim(S(EditBarras->text())), quantidade);
    EditBarras->clear();
    EditQtde->setText("1");
    EditBarras->setFocus();
    EditBarras->selectAll();
}

void TFMainCancelarFP::AdicionarProduto(const std::string& barras, int quantidade)
{
    TTabelaMemoria& t = *cdsProdutos;
    const auto produto = TCancelaFPDao::ConsultarProduto(barras);
    const TTabelaMemoria::TPermitirAlteracoes permitir(t);
    try {
        const bool nova = !t.Locate("BARRAS", barras);
        if (nova)
            t.Append();
        else
            t.Edit();
        t.FieldByName("BARRAS").SetAsString(barras);
        const std::string descricao = produto->IsEmpty() ? std::string() : produto->FieldByName("descricao").AsString();
        t.FieldByName("PRODUTO").SetAsString(descricao.empty() ? ProdutoNaoLocalizado : descricao);
        TCampoTabela& apresentacao = t.FieldByName("QUANTIDADE_APRESENTACAO");
        if (nova || apresentacao.AsInteger() == 0)
            apresentacao.SetAsInteger(produto->IsEmpty() ? 0 : produto->FieldByName("qtde_apres").AsInteger());
        TCampoTabela& qtde = t.FieldByName("QUANTIDADE");
        qtde.SetAsInteger(Limitar(static_cast<long long>(qtde.AsInteger()) + quantidade));
        t.Post();
    } catch (...) {
        t.Cancel();
        throw;
    }
}

void TFMainCancelarFP::cdsProdutosBeforePost()
{
    TTabelaMemoria& t = *cdsProdutos;
    const int devolver = Limitar(static_cast<long long>(t.FieldByName("QUANTIDADE").AsInteger())
        * t.FieldByName("QUANTIDADE_APRESENTACAO").AsInteger());
    const bool contava = t.ValorOriginal("QUANTIDADE_DEVOLVER").AsInteger() > 0;
    t.FieldByName("QUANTIDADE_DEVOLVER").SetAsInteger(devolver);
    FProdutosACancelar += (devolver > 0 ? 1 : 0) - (contava ? 1 : 0);
}

void TFMainCancelarFP::cdsProdutosAfterPost()
{
    AtualizarEstado();
}

void TFMainCancelarFP::cdsProdutosBeforeDelete()
{
    if (cdsProdutos->ValorOriginal("QUANTIDADE_DEVOLVER").AsInteger() > 0)
        --FProdutosACancelar;
}

void TFMainCancelarFP::cdsProdutosAfterDelete()
{
    AtualizarEstado();
}

bool TFMainCancelarFP::cdsProdutosQUANTIDADESetText(TCampoTabela& campo, const std::string& texto)
{
    campo.SetAsInteger(std::max(1, Texto::StrToIntDef(Texto::Trim(texto), 0)));
    return true;
}

bool TFMainCancelarFP::cdsProdutosQUANTIDADE_APRESENTACAOSetText(TCampoTabela& campo, const std::string& texto)
{
    campo.SetAsInteger(std::max(0, Texto::StrToIntDef(Texto::Trim(texto), 0)));
    return true;
}

void TFMainCancelarFP::gridProdutosExit()
{
    gridProdutos->ConfirmarEdicao();
    if (cdsProdutos->EmEdicao())
        cdsProdutos->Post();
}

void TFMainCancelarFP::LabelExcluirClick()
{
    if (!Confirmar("Deseja realmente excluir o produto?", false, "Confirmação..."))
        return;
    {
        const TTabelaMemoria::TPermitirAlteracoes permitir(*cdsProdutos);
        if (!cdsProdutos->IsEmpty())
            cdsProdutos->Delete();
    }
    AtualizarEstado();
}

// ---------------------------------------------------------------- sending

std::vector<std::string> TFMainCancelarFP::RetratoCancelamento() const
{
    std::vector<std::string> retrato;
    for (const TTabelaMemoria* t : {cdsAutorizacao.get(), cdsProdutos.get()})
        for (int linha = 0; linha < t->RecordCount(); ++linha)
            for (int campo = 0; campo < t->QuantidadeCampos(); ++campo)
                retrato.push_back(t->ValorNaLinha(linha, campo).AsString());
    return retrato;
}

bool TFMainCancelarFP::ConfirmarEdicoesPendentes()
{
    const std::vector<std::string> antes = RetratoCancelamento();
    for (TDBEdit* edit : {DBUsuarioId, DBAutorizacao})
        if (!edit->Confirmar())
            return false;
    // A different operator or authorisation (and the products that came with it) is shown before it is sent.
    if (RetratoCancelamento() != antes)
        return false;
    // What was typed in a cell, and the row being edited, count in the request; the enabling rule is then
    // judged on the posted row.
    gridProdutos->ConfirmarEdicao();
    if (cdsProdutos->EmEdicao())
        cdsProdutos->Post();
    return true;
}

void TFMainCancelarFP::EnviarCancelamentoActionExecute()
{
    btnEnviarCancelamento->setEnabled(false);
    const TAoSair reabilitar([this] { btnEnviarCancelamento->setEnabled(true); });
    TFProgresso::MostrarProgresso("Enviando cancelamento", "Aguarde...");
    try {
        std::unique_ptr<ConfirmacaoEstornoDTO> retorno = EnviarEstorno();
        FUltimoRetorno = std::move(retorno);
        FUltimoErroEnvio.clear();
    } catch (const Exception& e) {
        // The reply of an earlier send stays, but the failure is what the screen shows from now on, even one
        // that came without a message.
        FUltimoErroEnvio = *e.what() ? e.what() : "O envio falhou sem informar o motivo.";
    } catch (...) {
        TFProgresso::FecharProgresso(true);
        throw;
    }
    TFProgresso::FecharProgresso(true);
    ExibirRetorno(true);
    // Operator, authorisation and products stay as they are, for a correction or a repeat.
}

std::unique_ptr<ConfirmacaoEstornoDTO> TFMainCancelarFP::EnviarEstorno()
{
    const std::unique_ptr<EstornoDTO> estorno = MontarEstorno();
    const std::unique_ptr<UsuarioFarmaciaDTONovo> credenciais
        = MontarUsuarioFarmacia(cdsAutorizacao->FieldByName("USUARIO_ID").AsInteger());
    std::unique_ptr<TTransporteHttps> transporte;
    if (AjustarTransporte) {
        transporte = std::make_unique<TTransporteHttps>();
        AjustarTransporte(*transporte);
    }
    const std::unique_ptr<ServicoSolicitacaoWS> servico = ObterServicoSolicitacao(false, "", std::move(transporte));

    // Everything above reads the database and stays on this thread; only the call itself (encoding, HTTPS,
    // decoding and the message log's files) runs beside it, on objects nothing else touches meanwhile.
    std::unique_ptr<ConfirmacaoEstornoDTO> retorno;
    TTarefaSegundoPlano::Executar([&] { retorno = servico->executarEstorno(*estorno, *credenciais); });
    return retorno;
}

std::unique_ptr<EstornoDTO> TFMainCancelarFP::MontarEstorno()
{
    auto estorno = std::make_unique<EstornoDTO>();
    // The digits as the operator typed them, not the form the sales system recorded.
    estorno->nuAutorizacao = cdsAutorizacao->FieldByName("AUTORIZACAO").AsString();
    estorno->nuCnpj = FFilial.Cgc;
    MontarMedicamentos(estorno->arrMedicamentoDTO);
    return estorno;
}

void TFMainCancelarFP::MontarMedicamentos(std::vector<std::unique_ptr<MedicamentoDTO>>& medicamentos)
{
    TTabelaMemoria& t = *cdsProdutos;
    const TTabelaMemoria::TPosicaoGuardada posicao(t);
    const TCampoTabela& barras = t.FieldByName("BARRAS");
    const TCampoTabela& devolver = t.FieldByName("QUANTIDADE_DEVOLVER");
    for (t.First(); !t.Eof(); t.Next()) {
        const int quantidade = devolver.AsInteger();
        if (quantidade <= 0)
            continue;
        auto medicamento = std::make_unique<MedicamentoDTO>();
        medicamento->coCodigoBarra = barras.AsString();
        medicamento->qtDevolvida = quantidade;
        medicamentos.push_back(std::move(medicamento));
    }
}

void TFMainCancelarFP::UltimoRetornoEnvioActionExecute()
{
    ExibirRetorno(false);
}

void TFMainCancelarFP::ExibirRetorno(bool aposEnvio)
{
    if (!FUltimoErroEnvio.empty())
        ExibirFalhaEnvio();
    else if (FUltimoRetorno)
        ExibirRetornoEstorno(aposEnvio);
}

void TFMainCancelarFP::ExibirFalhaEnvio()
{
    const IParamMsg param = NovaMensagem("Falha no envio do cancelamento", tmErro);
    param->SetMensagem(FUltimoErroEnvio);
    TfrmMensagemGenerica3::Exibir(param);
}

void TFMainCancelarFP::ExibirRetornoEstorno(bool aposEnvio)
{
    const ConfirmacaoEstornoDTO& retorno = *FUltimoRetorno;
    const std::string& situacao = retorno.inSituacaoEstorno;
    std::string linhas;
    IParamMsg param;
    if (situacao == "00E" || situacao == "01E") {
        for (const auto& medicamento : retorno.arrMedicamentoDTO)
            if (medicamento)
                linhas += "Barras: " + medicamento->coCodigoBarra
                    + " - Cancelado: " + ParteInteira(medicamento->qtEstornada) + "\r\n";
        param = NovaMensagem("Cancelamento processado com sucesso", tmInformacao);
        param->SetSubtitulo(
            situacao + " - " + (situacao == "00E" ? "Estorno autorizado." : "Estorno parcialmente autorizado."));
        param->SetMensagem(Texto::Trim(linhas));
        if (aposEnvio)
            param->SetTempoEspera(5);
    } else {
        for (const auto& medicamento : retorno.arrMedicamentoDTO)
            if (medicamento && !medicamento->inAutorizacaoEstorno.empty())
                linhas += "Barras: " + medicamento->coCodigoBarra + "\r\n" + medicamento->inAutorizacaoEstorno
                    + "\r\n\r\n";
        linhas = Texto::Trim(linhas);
        param = NovaMensagem("Falha no cancelamento da autorização", tmErro);
        const std::string explicacao = situacao + " - " + retorno.descMensagemErro;
        if (!linhas.empty()) {
            param->SetSubtitulo(explicacao);
            param->SetMensagem(linhas);
        } else {
            param->SetMensagem(explicacao);
        }
        if (aposEnvio)
            param->SetTempoEspera(3);
    }
    TfrmMensagemGenerica3::Exibir(param);
}

void TFMainCancelarFP::btnFecharClick()
{
    close();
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
            return EditSoNumeroKeyPress(static_cast<QLineEdit*>(controle), tecla);
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (ClicouEm(objeto, evento, imgInconsistenciaUsuario))
            Proteger([this] { imgInconsistenciaUsuarioClick(); });
        else if (ClicouEm(objeto, evento, imgAlertaAutorizacao))
            Proteger([this] { imgAlertaAutorizacaoClick(); });
        else if (ClicouEm(objeto, evento, LabelExcluir) || ClicouEm(objeto, evento, LabelExcluirSinal))
            Proteger([this] { LabelExcluirClick(); });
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
            } else if (!Texto::Trim(S(EditBarras->text())).empty()) {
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
        LabelExcluirClick();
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
    TTabelaMemoria& t = *cdsProdutos;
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

bool TFMainCancelarFP::EditSoNumeroKeyPress(QLineEdit*, QKeyEvent* evento)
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
