/*
 * Builds and runs the generic message dialog. Exibir creates a dialog for the parameters,
 * Configurar picks icon, buttons, texts, article rows and wait, and on being shown FormShow fits
 * the width to the screen while Dispor and DisporColuna stack the column and size the window. A
 * set wait keeps the buttons disabled until TimerTimer. In test mode, held in one static
 * TEstadoTeste, Exibir builds no window: it records each message, runs the AoExibir action and
 * returns queued answers in order, or the kind's default.
 */
#include "ui/UMensagemGenerica3.h"

#include "resources/Imagens.h"
#include "ui/IShell.h"
#include "ui/ImagemQt.h"
#include "ui/TRotuloClicavel.h"
#include "ui/UPreAtendimentoFuncionalidade.h"
#include "util/Excecoes.h"
#include "util/TCaixaMensagem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <deque>
#include <memory>

namespace {
// Width of the icon column on the left; the message column takes the rest of the dialog's width.
constexpr int LarguraImagem = 65;
// Height of the button footer along the bottom.
constexpr int AlturaRodape = 40;

// Shared by every dialog of the process; while Ativo is set, Exibir answers from here.
struct TEstadoTeste
{
    bool Ativo = false;
    std::deque<int> Respostas;
    std::vector<TMensagemExibida> Mostradas;
    std::function<void(const TMensagemExibida&)> AoExibir;
};

TEstadoTeste& Teste()
{
    static TEstadoTeste estado;
    return estado;
}

// The caption each kind of message gives the window; any other kind keeps the design caption.
const char* Legenda(TTipoMensagem tipo)
{
    const char* legenda = LegendaMensagem(tipo);
    // LegendaMensagem gives "" for tmNenhum and unknown kinds, which fall back to the dialog's
    // object name.
    return *legenda ? legenda : "frmMensagemGenerica3";
}

// The result of the button that has the focus when the buttons can be used.
int RespostaPadrao(TTipoMensagem tipo)
{
    // Matches the buttons Configurar sets: Ok for the three notices, Sim for a confirmation, and
    // mrCancel, as closing gives, for a kind with no buttons.
    switch (tipo) {
    case tmAlerta:
    case tmInformacao:
    case tmErro:
        return TfrmMensagemGenerica3::mrOk;
    case tmConfirmacao:
        return TfrmMensagemGenerica3::mrYes;
    default:
        return TfrmMensagemGenerica3::mrCancel;
    }
}

int ExibirEmTeste(const TParamMsg& param)
{
    TEstadoTeste& teste = Teste();
    const TMensagemExibida exibida {param.GetTipo(), Legenda(param.GetTipo()), param.GetTitulo(), param.GetSubtitulo(),
        param.GetMensagem(), param.GetTempoEspera(), param.GetArtigos(), param.GetExibirDuvida(), param.GetContexto(),
        param.GetOwner()};
    // Recorded before the action runs, so the action already finds it in Mostradas.
    teste.Mostradas.push_back(exibida);
    // A copy of the action runs, so it may replace or clear AoExibir, or call Limpar, while
    // running.
    if (const auto acao = teste.AoExibir)
        acao(exibida);
    // With no queued answer the kind's default is returned; queued answers are used first in,
    // first out.
    if (teste.Respostas.empty())
        return RespostaPadrao(param.GetTipo());
    const int resposta = teste.Respostas.front();
    teste.Respostas.pop_front();
    return resposta;
}

QString TextoExibido(const std::string& texto)
{
    return QString::fromStdString(texto).replace("\r\n", "\n");
}

QWidget* NovoPainel(QWidget* parent, const char* nome, const QColor* cor)
{
    auto* painel = new QWidget(parent);
    painel->setObjectName(nome);
    // Without a colour the panel paints no background and its parent's shows through.
    if (cor) {
        QPalette cores = painel->palette();
        cores.setColor(QPalette::Window, *cor);
        painel->setPalette(cores);
        painel->setAutoFillBackground(true);
    }
    return painel;
}

QLabel* NovoRotulo(QWidget* parent, const char* nome)
{
    auto* rotulo = new QLabel(parent);
    rotulo->setObjectName(nome);
    // Plain text, so characters such as '<' in a message show as typed.
    rotulo->setTextFormat(Qt::PlainText);
    rotulo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return rotulo;
}

QLabel* NovoIcone(QWidget* parent, const char* nome, const char* imagem)
{
    auto* icone = new QLabel(parent);
    icone->setObjectName(nome);
    icone->setAlignment(Qt::AlignCenter);
    icone->setPixmap(ImagemQt::PixmapDeTexto(imagem));
    // Hidden until Configurar shows the one for the kind; a picture that cannot be read throws
    // from here, out of the constructor.
    icone->hide();
    return icone;
}

QFont Arial(int pixels, bool negrito)
{
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(pixels);
    fonte.setBold(negrito);
    return fonte;
}

// A label that sizes itself: its text's height at its width when it wraps, its text's size otherwise.
void AjustarAltura(QLabel* rotulo)
{
    // heightForWidth needs word wrap; without it the label takes its one-line hint size.
    if (rotulo->wordWrap())
        rotulo->resize(rotulo->width(), rotulo->heightForWidth(rotulo->width()));
    else
        rotulo->resize(rotulo->sizeHint());
}

// The text with a break opportunity between the characters of every word too wide for `largura`, so that a long
// code or address wraps at the edge instead of running out of sight; words that fit are left as they are.
QString Quebravel(const QString& texto, const QFontMetrics& medidas, int largura)
{
    // U+200B is a zero-width space: a line may break there and nothing shows.
    const QChar espacoZero(0x200B);
    QString resultado;
    resultado.reserve(texto.size());
    qsizetype inicio = 0;
    while (inicio < texto.size()) {
        qsizetype fim = inicio;
        // A word is a run of non-space characters; the spaces after it are copied unchanged
        // further down.
        while (fim < texto.size() && !texto.at(fim).isSpace())
            ++fim;
        const QString palavra = texto.mid(inicio, fim - inicio);
        if (medidas.horizontalAdvance(palavra) > largura) {
            // Breaks go only between graphemes, so a letter and its accent stay together: a
            // too-wide "ABC" becomes A, U+200B, B, U+200B, C.
            QTextBoundaryFinder caracteres(QTextBoundaryFinder::Grapheme, palavra);
            qsizetype anterior = 0;
            // toNextBoundary gives -1 past the end, which ends the loop.
            for (qsizetype limite = caracteres.toNextBoundary(); limite > 0; limite = caracteres.toNextBoundary()) {
                if (anterior > 0)
                    resultado += espacoZero;
                resultado += palavra.mid(anterior, limite - anterior);
                anterior = limite;
            }
        } else {
            resultado += palavra;
        }
        inicio = fim;
        while (inicio < texto.size() && texto.at(inicio).isSpace())
            resultado += texto.at(inicio++);
    }
    return resultado;
}

// A word-wrapped label showing `texto` at its present width, its height grown to it.
void MostrarQuebrando(QLabel* rotulo, const QString& texto)
{
    rotulo->setText(Quebravel(texto, rotulo->fontMetrics(), rotulo->width()));
    AjustarAltura(rotulo);
}

// The window frame around the client area. Some window systems tell it only once the window is on the screen;
// until then a usual title bar and border stand in for it.
QMargins Moldura(const QWidget& janela)
{
    const QWindow* w = janela.windowHandle();
    const QMargins moldura = w ? w->frameMargins() : QMargins();
    // A null margin means the frame is not known yet.
    return moldura.isNull() ? QMargins(10, 40, 10, 10) : moldura;
}

// The height a panel takes when it grows to its visible contents.
int FundoDosFilhos(const QWidget* painel)
{
    int fundo = 0;
    for (const QObject* filho : painel->children()) {
        const auto* w = qobject_cast<const QWidget*>(filho);
        // isHidden counts only widgets hidden on purpose, whether or not the dialog is on screen
        // yet; child windows are not part of the panel's area.
        if (w && !w->isHidden() && !w->isWindow())
            fundo = std::max(fundo, w->geometry().bottom() + 1);
    }
    // A panel with no visible child gives 0.
    return fundo;
}
} // namespace

TfrmMensagemGenerica3::TfrmMensagemGenerica3(QWidget* owner, const std::string& contexto)
    : QDialog(owner,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , FContexto(contexto)
{
    setObjectName("frmMensagemGenerica3");
    setWindowTitle(QString::fromUtf8(Legenda(tmNenhum)));
    setFont(Arial(12, false));
    QPalette cores = palette();
    cores.setColor(QPalette::Window, Qt::white);
    setPalette(cores);
    setAutoFillBackground(true);
    // Design size; Dispor replaces it once the contents are known.
    setFixedSize(LarguraProjeto, AlturaProjeto);

    const QColor branco(Qt::white);
    const QColor faceBotao = QApplication::palette().color(QPalette::Button);
    const QColor cinza(Qt::gray);

    pnlImagem = NovoPainel(this, "pnlImagem", &branco);
    pnlImagem->setGeometry(0, 0, LarguraImagem, AlturaProjeto - AlturaRodape);
    imgInformacao = NovoIcone(pnlImagem, "imgInformacao", Imagens::Informacao);
    imgErro = NovoIcone(pnlImagem, "imgErro", Imagens::Erro);
    imgInterrogacao = NovoIcone(pnlImagem, "imgInterrogacao", Imagens::Interrogacao);
    imgAlerta = NovoIcone(pnlImagem, "imgAlerta", Imagens::Alerta);

    pnlRodape = NovoPainel(this, "pnlRodape", &faceBotao);
    pnlRodape->setGeometry(0, AlturaProjeto - AlturaRodape, LarguraProjeto, AlturaRodape);
    Button1 = new QPushButton(pnlRodape);
    Button1->setObjectName("Button1");
    Button1->setGeometry(326, 8, 75, 25);
    Button1->setAutoDefault(true);
    Button1->hide();
    Button2 = new QPushButton(pnlRodape);
    Button2->setObjectName("Button2");
    Button2->setGeometry(404, 8, 75, 25);
    Button2->setAutoDefault(true);
    Button2->hide();
    setTabOrder(Button1, Button2);
    // A button acts only once DefinirBotao gave it a result; with 0 a click does nothing.
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (FResultado1 != 0)
            done(FResultado1);
    });
    connect(Button2, &QPushButton::clicked, this, [this] {
        if (FResultado2 != 0)
            done(FResultado2);
    });

    // The message column scrolls when the screen is too short for it. The keys that scroll it are taken by the
    // dialog (RolarMensagem), so that it never takes the focus from the buttons and Enter always answers.
    scrMensagem = new QScrollArea(this);
    scrMensagem->setObjectName("scrMensagem");
    scrMensagem->setFrameShape(QFrame::NoFrame);
    scrMensagem->setFocusPolicy(Qt::NoFocus);
    scrMensagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrMensagem->setGeometry(LarguraImagem, 0, LarguraProjeto - LarguraImagem, AlturaProjeto - AlturaRodape);
    // Made without a parent: setWidget hands it to the scroll area, which owns it from then on.
    pnlMensagem = NovoPainel(nullptr, "pnlMensagem", &branco);
    pnlMensagem->resize(scrMensagem->size());
    scrMensagem->setWidget(pnlMensagem);
    pnlTitulo = NovoPainel(pnlMensagem, "pnlTitulo", &branco);
    lblTitulo = NovoRotulo(pnlTitulo, "lblTitulo");
    lblTitulo->setFont(Arial(16, true));
    lblTitulo->move(0, 0);
    lblSubtitulo = NovoRotulo(pnlTitulo, "lblSubtitulo");
    lblSubtitulo->setFont(Arial(12, true));
    lblSubtitulo->setGeometry(0, 20, 411, 15);
    lblSubtitulo->hide();

    pnlCorpoMensagem = NovoPainel(pnlMensagem, "pnlCorpoMensagem", &branco);
    // Placed below the heading's design height; DisporColuna later moves it to the title panel's
    // real height.
    pnlCorpoMensagem->move(0, 35);
    Bevel1 = NovoPainel(pnlCorpoMensagem, "Bevel1", nullptr);
    Bevel1->setGeometry(0, 0, 418, 3);
    Shape1 = NovoPainel(pnlCorpoMensagem, "Shape1", &cinza);
    Shape1->setGeometry(1, 5, 411, 2);
    lblMensagem = NovoRotulo(pnlCorpoMensagem, "lblMensagem");
    lblMensagem->setGeometry(8, 10, 398, 15);
    pnlArtigos = NovoPainel(pnlCorpoMensagem, "pnlArtigos", nullptr);
    pnlArtigos->setGeometry(0, 99, 418, 17);
    pnlArtigos->hide();
    pnlDuvida = NovoPainel(pnlArtigos, "pnlDuvida", nullptr);
    pnlDuvida->setGeometry(0, 0, 418, 17);
    QLabel* duvida = NovoRotulo(pnlDuvida, "lblDuvida");
    duvida->setText(QStringLiteral("Ainda com dúvidas?"));
    duvida->move(0, 0);
    AjustarAltura(duvida);

    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    connect(Timer, &QTimer::timeout, this, &TfrmMensagemGenerica3::TimerTimer);

    // Runs last, once every control exists.
    FormCreate();
}

void TfrmMensagemGenerica3::FormCreate()
{
    // Only a non-empty context gets a TPreAtendimentoFuncionalidade, owned by the dialog as its
    // child.
    if (!FContexto.empty()) {
        auto* funcionalidade = new TPreAtendimentoFuncionalidade(this);
        funcionalidade->SetContexto(FContexto);
    }
}

int TfrmMensagemGenerica3::Exibir(const IParamMsg& param)
{
    if (!param)
        throw EInvalidOperation("TfrmMensagemGenerica3.Exibir - parâmetro nulo");
    // In test mode no window is made; the answer comes from the shared test state.
    if (Teste().Ativo)
        return ExibirEmTeste(*param);
    auto dialogo = std::make_unique<TfrmMensagemGenerica3>(param->GetOwner(), param->GetContexto());
    // The owner may delete the dialog while exec runs; the QPointer turns null then.
    const QPointer<TfrmMensagemGenerica3> vivo(dialogo.get());
    dialogo->Configurar(*param);
    const int resultado = dialogo->exec();
    // Releasing keeps the unique_ptr from deleting a dialog that is already gone.
    if (!vivo)
        (void)dialogo.release(); // went with its owner while it was open
    return resultado;
}

void TfrmMensagemGenerica3::Configurar(const TParamMsg& param)
{
    setWindowTitle(QString::fromUtf8(Legenda(param.GetTipo())));
    // A single answer goes on Button2, the right-hand one; a confirmation puts Sim on Button1 and
    // Não on Button2. Other kinds get no icon and no buttons.
    switch (param.GetTipo()) {
    case tmAlerta:
        imgAlerta->show();
        DefinirBotao(Button2, "&Ok", mrOk);
        break;
    case tmInformacao:
        imgInformacao->show();
        DefinirBotao(Button2, "&Ok", mrOk);
        break;
    case tmErro:
        imgErro->show();
        DefinirBotao(Button2, "&Ok", mrOk);
        break;
    case tmConfirmacao:
        imgInterrogacao->show();
        DefinirBotao(Button1, "&Sim", mrYes);
        DefinirBotao(Button2, "&Não", mrNo);
        break;
    default:
        break;
    }

    // Zero or less keeps the design width; FormShow may still narrow it to the screen.
    FLargura = param.GetLargura() > 0 ? param.GetLargura() : width();

    lblTitulo->setText(TextoExibido(param.GetTitulo()));
    if (!param.GetSubtitulo().empty()) {
        FSubtitulo = TextoExibido(param.GetSubtitulo());
        lblSubtitulo->setText(FSubtitulo);
        lblSubtitulo->setWordWrap(true);
        lblSubtitulo->show();
    } else {
        lblTitulo->move(0, 14); // alone, the heading sits lower in its area
    }

    if (!param.GetMensagem().empty()) {
        FMensagem = TextoExibido(param.GetMensagem());
        lblMensagem->setText(FMensagem);
        lblMensagem->setWordWrap(true);
    } else {
        // An empty message hides its label, and DisporColuna puts any article rows in its place.
        lblMensagem->hide();
    }

    if (!param.GetArtigos().empty()) {
        pnlArtigos->show();
        // pnlDuvida, the first child of pnlArtigos, is the row "Ainda com dúvidas?"; the article
        // rows follow it.
        pnlDuvida->setVisible(param.GetExibirDuvida());
        for (const TArtigo& artigo : param.GetArtigos())
            CriarLinhaArtigo(artigo, pnlArtigos);
    }

    // Clamped so the milliseconds fit an int: 5 gives 5000; a negative wait gives 0, which
    // FormShow takes as no wait.
    const int segundos = std::clamp(param.GetTempoEspera(), 0, INT_MAX / 1000);
    Timer->setInterval(segundos * 1000);
}

void TfrmMensagemGenerica3::DefinirBotao(QPushButton* botao, const char* legenda, int resultado)
{
    botao->setText(QString::fromUtf8(legenda));
    (botao == Button1 ? FResultado1 : FResultado2) = resultado;
    botao->show();
}

void TfrmMensagemGenerica3::CriarLinhaArtigo(const TArtigo& artigo, QWidget* parent)
{
    auto* linha = new QWidget(parent);
    // Counted after the row joined, with pnlDuvida among the children, so the first row is named
    // pnlArtigo1.
    linha->setObjectName(QStringLiteral("pnlArtigo%1").arg(parent->children().size() - 1));
    linha->resize(parent->width(), 20);
    // Only an article of kind taArtigo marked ComImagem gets the picture; every other case gets a
    // "Clique aqui " link.
    if (artigo.TipoArtigo != taArtigo || !artigo.ComImagem)
        CriarLinhaLink(linha, artigo.Descricao, artigo.Endereco, artigo.TipoArtigo);
    else
        CriarLinhaImagem(linha, artigo.Descricao, artigo.Endereco, artigo.Fonte.get());
    linha->show();
}

void TfrmMensagemGenerica3::CriarLinhaLink(
    QWidget* linha, const std::string& descricao, const std::string& endereco, unsigned char tipoArtigo)
{
    // The blanks leave room for the link, so that the line reads "Clique aqui " and then the description.
    QLabel* rotulo = NovoRotulo(linha, "lblDescricao");
    // A starting width only; DisporColuna wraps the description again at the final width.
    rotulo->setGeometry(0, 5, FLargura - LarguraImagem - 8, 15);
    rotulo->setText(QString(25, ' ') + TextoExibido(descricao));
    rotulo->setWordWrap(true);
    AjustarAltura(rotulo);

    auto* link = new TRotuloClicavel(linha);
    link->setObjectName("lblLink");
    link->setTextFormat(Qt::PlainText);
    link->setText(QStringLiteral("Clique aqui "));
    QPalette cores = link->palette();
    // The link's text takes the palette's link colour.
    cores.setColor(QPalette::WindowText, cores.color(QPalette::Link));
    link->setPalette(cores);
    link->move(8, 5);
    link->resize(link->sizeHint());
    link->SetEndereco(endereco);
    link->SetTipoArtigo(tipoArtigo);
    connect(link, &TRotuloClicavel::Clicado, this, [this, link] { ArtigoClick(link); });
}

void TfrmMensagemGenerica3::CriarLinhaImagem(
    QWidget* linha, const std::string& descricao, const std::string& endereco, const QFont* fonte)
{
    QLabel* rotulo = NovoRotulo(linha, "lblDescricao");
    if (fonte)
        rotulo->setFont(*fonte);
    rotulo->setGeometry(8, 5, FLargura - LarguraImagem - 8, 15);
    rotulo->setText(TextoExibido(descricao));
    rotulo->setWordWrap(true);
    AjustarAltura(rotulo);

    auto* imagem = new TRotuloClicavel(linha);
    imagem->setObjectName("imgAbrirArtigo");
    imagem->setPixmap(ImagemQt::PixmapDeTexto(Imagens::AbrirArtigo));
    // The picture sits 10 pixels below the description; DisporColuna keeps that gap after
    // rewrapping.
    imagem->move(8, rotulo->height() + 10);
    imagem->resize(imagem->pixmap().size());
    imagem->SetEndereco(endereco);
    imagem->SetTipoArtigo(taArtigo);
    connect(imagem, &TRotuloClicavel::Clicado, this, [this, imagem] { ArtigoClick(imagem); });
}

void TfrmMensagemGenerica3::ArtigoClick(const TRotuloClicavel* controle)
{
    try {
        // Any failure of the shell, no shell plugged in included, becomes a message box naming the
        // kind of target; a kind other than article or application drops the error silently.
        ShellAtual().Abrir(controle->Endereco());
    } catch (const std::exception& e) {
        std::string texto;
        if (controle->TipoArtigo() == taArtigo)
            texto = "Não foi possível visualizar o artigo.\r\n\r\nMotivo: ";
        else if (controle->TipoArtigo() == taAplicativo)
            texto = "Não foi possível iniciar o aplicativo.\r\n\r\nMotivo: ";
        else
            return;
        TCaixaMensagem::Mostrar(
            this, TIconeCaixa::Erro, "Informação", texto + e.what(), TBotoesCaixa::Ok, TRespostaCaixa::Ok);
    }
}

// Lays out the message column at `largura` from top to bottom and returns the height it needs;
// each panel is placed from the size of the one before, so the order of the steps matters.
int TfrmMensagemGenerica3::DisporColuna(int largura)
{
    AjustarAltura(lblTitulo);
    // The width is set before wrapping, because Quebravel breaks words against the label's present
    // width.
    lblSubtitulo->resize(largura - 7, lblSubtitulo->height());
    if (lblSubtitulo->isHidden())
        AjustarAltura(lblSubtitulo);
    else
        MostrarQuebrando(lblSubtitulo, FSubtitulo);
    // The title panel's height decides where the body starts.
    pnlTitulo->setGeometry(0, 0, largura, FundoDosFilhos(pnlTitulo));

    Bevel1->setGeometry(0, 0, largura, 3);
    Shape1->resize(largura - 7, Shape1->height());
    lblMensagem->resize(largura - 20, lblMensagem->height());
    if (lblMensagem->isHidden())
        AjustarAltura(lblMensagem);
    else
        MostrarQuebrando(lblMensagem, FMensagem);
    if (!pnlArtigos->isHidden()) {
        // With no message the rows take the message's place; otherwise they start 20 pixels below
        // it.
        const int topo = lblMensagem->isHidden() ? lblMensagem->y() : lblMensagem->y() + lblMensagem->height() + 20;
        // Rows stack from the top in the order they were made, "Ainda com dúvidas?" first when shown. A row's
        // description wraps again at the width, and the picture below it follows it.
        int y = 0;
        for (QObject* filho : pnlArtigos->children()) {
            auto* linha = qobject_cast<QWidget*>(filho);
            if (!linha || linha->isHidden())
                continue;
            if (auto* descricao = linha->findChild<QLabel*>("lblDescricao", Qt::FindDirectChildrenOnly)) {
                descricao->resize(largura - 8, descricao->height());
                AjustarAltura(descricao);
                if (auto* imagem = linha->findChild<QLabel*>("imgAbrirArtigo", Qt::FindDirectChildrenOnly))
                    imagem->move(8, descricao->height() + 10);
            }
            // pnlDuvida keeps its design height of 17; an article row grows to fit its children.
            const int altura = linha == pnlDuvida ? pnlDuvida->height() : FundoDosFilhos(linha);
            linha->setGeometry(0, y, largura, altura);
            y += altura;
        }
        pnlArtigos->setGeometry(0, topo, largura, y);
    }
    pnlCorpoMensagem->setGeometry(0, pnlTitulo->height(), largura, FundoDosFilhos(pnlCorpoMensagem));

    // Ten pixels of margin below the body.
    const int altura = pnlCorpoMensagem->y() + pnlCorpoMensagem->height() + 10;
    pnlMensagem->resize(largura, altura);
    return altura;
}

void TfrmMensagemGenerica3::Dispor(int alturaMaxima)
{
    // The first pass uses the whole column; the footer is added to compare against the screen.
    int altura = DisporColuna(FLargura - LarguraImagem) + AlturaRodape;
    const bool rola = altura > alturaMaxima;
    if (rola) {
        // Too tall for the screen: the column gives the scroll bar its width and scrolls in what is left.
        DisporColuna(FLargura - LarguraImagem - scrMensagem->verticalScrollBar()->sizeHint().width());
        // A maximum of 600 and a column of 800 give a dialog 600 high with a scroll area 560 high;
        // the floor of AlturaRodape + 1 keeps that area at least one pixel high.
        altura = std::max(alturaMaxima, AlturaRodape + 1);
    }
    scrMensagem->setVerticalScrollBarPolicy(rola ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);

    setFixedSize(FLargura, altura);
    scrMensagem->setGeometry(LarguraImagem, 0, FLargura - LarguraImagem, altura - AlturaRodape);
    pnlImagem->setGeometry(0, 0, LarguraImagem, altura - AlturaRodape);
    for (QLabel* icone : {imgInformacao, imgErro, imgInterrogacao, imgAlerta})
        icone->setGeometry(pnlImagem->rect());
    pnlRodape->setGeometry(0, altura - AlturaRodape, FLargura, AlturaRodape);
    // The buttons keep their design distance from the right edge: at the design width Button1
    // stays at 326.
    Button1->move(FLargura - (LarguraProjeto - 326), Button1->y());
    Button2->move(FLargura - (LarguraProjeto - 404), Button2->y());
}

void TfrmMensagemGenerica3::FormShow()
{
    // The dialog, frame and title bar included, stays within the usable area of its owner's screen (the
    // primary one without owner): no wider than it, and no taller, the message scrolling instead.
    const QWidget* dono = parentWidget();
    // The owner's top-level window decides the screen; without owner or screen the primary screen
    // is used.
    const QScreen* tela = dono ? dono->window()->screen() : nullptr;
    if (!tela)
        tela = QGuiApplication::primaryScreen();
    const QMargins moldura = Moldura(*this);
    const QRect area = tela ? tela->availableGeometry() : QRect();
    // With no screen at all the size is left unlimited.
    const QSize maximo = tela ? area.size().shrunkBy(moldura) : QSize(INT_MAX, INT_MAX);
    // No wider than the screen allows, and never narrower than the icon column plus one pixel.
    FLargura = std::max(std::min(FLargura, maximo.width()), LarguraImagem + 1);
    Dispor(maximo.height());
    if (tela) {
        // Centred on the screen, then pushed back inside where the frame would cross its edge.
        const QSize total = size().grownBy(moldura);
        // Centred by the client size, then clamped per axis: in an area 1920 wide from 0, a total
        // width of 500 puts x at most at 1420; a dialog wider than the area starts at its left
        // edge.
        QPoint posicao = area.center() - QPoint(width() / 2, height() / 2);
        posicao.setX(std::max(area.left(), std::min(posicao.x(), area.x() + area.width() - total.width())));
        posicao.setY(std::max(area.top(), std::min(posicao.y(), area.y() + area.height() - total.height())));
        move(posicao);
    }
    // A wait disables both buttons and shows "Aguarde..." until TimerTimer; an interval of 0
    // leaves them ready at once.
    if (Timer->interval() > 0) {
        Button1->setEnabled(false);
        Button2->setEnabled(false);
        Button1->setText(QStringLiteral("Aguarde..."));
        Button2->setText(QStringLiteral("Aguarde..."));
        Timer->start();
    }
}

void TfrmMensagemGenerica3::showEvent(QShowEvent* evento)
{
    // Only shows the program causes, such as exec, lay the dialog out; spontaneous ones from the
    // window system, like restoring it, leave the layout as it is.
    if (!evento->spontaneous())
        FormShow();
    QDialog::showEvent(evento);
}

void TfrmMensagemGenerica3::TimerTimer()
{
    // Stopped at once, so the wait ends only once.
    Timer->stop();
    Button1->setEnabled(true);
    Button2->setEnabled(true);
    // A visible question icon marks a confirmation.
    if (!imgInterrogacao->isHidden()) {
        Button1->setText(QStringLiteral("&Sim"));
        Button2->setText(QStringLiteral("&Não"));
        Button1->setFocus();
    } else {
        Button1->setText(QStringLiteral("&OK"));
        Button2->setText(QStringLiteral("&OK"));
        // Button2 takes the focus only when shown; with no kind it stays hidden.
        if (!Button2->isHidden())
            Button2->setFocus();
    }
}

void TfrmMensagemGenerica3::reject()
{
    // Closing from the title bar ends the dialog with mrCancel.
    done(mrCancel);
}

void TfrmMensagemGenerica3::keyPressEvent(QKeyEvent* evento)
{
    // Escape does not close this dialog; only a button or the title bar does.
    if ((evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier) || RolarMensagem(*evento)) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

bool TfrmMensagemGenerica3::RolarMensagem(const QKeyEvent& evento)
{
    // The keypad flag is dropped so the keypad's PageUp, PageDown, Home and End scroll too; Ctrl
    // with them is accepted, any other modifier is not.
    const Qt::KeyboardModifiers teclas = evento.modifiers() & ~Qt::KeypadModifier;
    if (teclas != Qt::NoModifier && teclas != Qt::ControlModifier)
        return false;
    QAbstractSlider::SliderAction acao;
    switch (evento.key()) {
    case Qt::Key_PageDown:
        acao = QAbstractSlider::SliderPageStepAdd;
        break;
    case Qt::Key_PageUp:
        acao = QAbstractSlider::SliderPageStepSub;
        break;
    case Qt::Key_Home:
        acao = QAbstractSlider::SliderToMinimum;
        break;
    case Qt::Key_End:
        acao = QAbstractSlider::SliderToMaximum;
        break;
    default:
        // Other keys return false and go on to QDialog, keeping their usual dialog handling.
        return false;
    }
    scrMensagem->verticalScrollBar()->triggerAction(acao);
    return true;
}

void TfrmMensagemGenerica3::AtivarModoTeste(bool ativo)
{
    Teste().Ativo = ativo;
}

void TfrmMensagemGenerica3::ResponderProxima(int resultado)
{
    // Exibir uses queued answers in the order they were given.
    Teste().Respostas.push_back(resultado);
}

std::vector<TMensagemExibida>& TfrmMensagemGenerica3::Mostradas()
{
    // A reference to the shared list, which Limpar empties.
    return Teste().Mostradas;
}

void TfrmMensagemGenerica3::AoExibir(std::function<void(const TMensagemExibida&)> acao)
{
    Teste().AoExibir = std::move(acao);
}

void TfrmMensagemGenerica3::Limpar()
{
    TEstadoTeste& teste = Teste();
    // Empties answers, records and action, but leaves test mode as it was set.
    teste.Respostas.clear();
    teste.Mostradas.clear();
    teste.AoExibir = nullptr;
}
