// Paints the program's pictures and writes them as PNG files. Run once after changing a drawing:
//   cmake --build build --target gerar_imagens && QT_QPA_PLATFORM=offscreen build/resources/gerar_imagens resources/png
// The PNG files are committed; the build only turns them into the stored hexadecimal form.
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

namespace {
// Roxo is shared by the help label and the lone question-mark icon so the two match.
const QColor Roxo(0x6a, 0x2c, 0x91);
const QColor AzulDisco(0x1e, 0x6f, 0xc8);
const QColor VermelhoDisco(0xd3, 0x2f, 0x2f);
const QColor AmareloAlerta(0xf5, 0xa6, 0x23);

QFont Fonte(qreal pixels, bool negrito)
{
    QFont f("Liberation Sans");
    // Sizes are given in pixels and turned into points at 96 dots per inch: 12 px becomes 9 pt, 32
    // px becomes 24 pt.
    f.setPointSizeF(pixels * 72.0 / 96.0);
    f.setBold(negrito);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// Text centred on (cx, cy) by its visible ink, not by the font's line box.
void TextoCentrado(QPainter& p, const QString& texto, const QFont& fonte, QPointF centro, const QColor& cor)
{
    QPainterPath caminho;
    // The path is built at the origin so its bounding box is the glyph's ink; moving the box's
    // centre onto centro centres what is seen.
    caminho.addText(0, 0, fonte, texto);
    const QRectF caixa = caminho.boundingRect();
    caminho.translate(centro - caixa.center());
    p.fillPath(caminho, cor);
}

void InterrogacaoCircular(QPainter& p, QPointF centro, qreal raio, const QColor& cor, qreal espessura)
{
    p.setPen(QPen(cor, espessura));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centro, raio, raio);
    // The mark is 1.75 times the radius: for the 7-pixel icon, 12.25 px.
    TextoCentrado(p, "?", Fonte(raio * 1.75, true), centro, cor);
}

void Salvar(
    const QString& pasta, const QString& nome, int largura, int altura, const std::function<void(QPainter&)>& desenhar)
{
    QImage imagem(largura, altura, QImage::Format_ARGB32);
    // Starts fully transparent so everything outside the drawn shapes stays see-through in the
    // PNG.
    imagem.fill(Qt::transparent);
    {
        // Scoped so the painter is destroyed, ending the painting, before the image is saved.
        QPainter p(&imagem);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        desenhar(p);
    }
    const QString caminho = pasta + "/" + nome + ".png";
    // For PNG a quality of 0 asks for the strongest compression. A failed save is only reported;
    // the remaining pictures are still written.
    if (!imagem.save(caminho, "PNG", 0))
        std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(caminho));
}

// A purple rounded label: a white circled question mark at its left, then the white words.
void Etiqueta(QPainter& p, int largura, int altura, const QString& texto, qreal raioCanto)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Roxo);
    p.drawRoundedRect(QRectF(0.5, 0.5, largura - 1, altura - 1), raioCanto, raioCanto);
    // The circle fills the height less 3 px above and below: at 17 px high the radius is 5.5 and
    // the centre (9.5, 8.5); at 23 px, 8.5 and (12.5, 11.5).
    const qreal raio = altura / 2.0 - 3.0;
    const QPointF centro(4.0 + raio, altura / 2.0);
    InterrogacaoCircular(p, centro, raio, Qt::white, 1.2);

    // Words fit between 3 px past the circle and 3 px before the right edge: at 102 × 17, from x
    // 18 over 81 px.
    const qreal inicio = centro.x() + raio + 3.0;
    const qreal espaco = largura - inicio - 3.0;
    // Starts at 12 px for labels at least 20 px high, else 10.5 px, and shrinks by a quarter point
    // until the words fit; at 5 pt it stops shrinking even if they still do not fit.
    QFont fonte = Fonte(altura >= 20 ? 12.0 : 10.5, true);
    while (QFontMetricsF(fonte).horizontalAdvance(texto) > espaco && fonte.pointSizeF() > 5)
        fonte.setPointSizeF(fonte.pointSizeF() - 0.25);
    const QFontMetricsF m(fonte);
    // Places the baseline so the font's ascent plus descent sits centred in the height.
    const qreal base = (altura - (m.ascent() + m.descent())) / 2.0 + m.ascent();
    QPainterPath caminho;
    caminho.addText(inicio + (espaco - m.horizontalAdvance(texto)) / 2.0, base, fonte, texto);
    p.fillPath(caminho, Qt::white);
}

void Disco(QPainter& p, int lado, const QColor& cor)
{
    // The gradient's centre up and left of the middle gives the disc a highlight, lighter there
    // and darker at the rim.
    QRadialGradient brilho(QPointF(lado * 0.4, lado * 0.35), lado * 0.65);
    brilho.setColorAt(0, cor.lighter(125));
    brilho.setColorAt(1, cor.darker(110));
    p.setPen(QPen(cor.darker(130), lado / 24.0));
    p.setBrush(brilho);
    // Pen width and inset are both a 24th of the side (2 px at 48, 0.75 px at 18), so the stroke,
    // centred on the edge, stays inside the picture.
    const qreal m = lado / 24.0;
    p.drawEllipse(QRectF(m, m, lado - 2 * m, lado - 2 * m));
}

void Triangulo(QPainter& p, int lado, const QColor& cor)
{
    const qreal m = lado / 24.0;
    QPainterPath t;
    // At 48 px, m is 2: apex at (24, 3), base from (2, 43) to (46, 43).
    t.moveTo(lado / 2.0, m * 1.5);
    t.lineTo(lado - m, lado - m * 2.5);
    t.lineTo(m, lado - m * 2.5);
    t.closeSubpath();
    p.setPen(QPen(cor.darker(140), m, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(cor);
    p.drawPath(t);
}

// A "!" drawn as a bar and a dot, so that it reads the same at 18 and at 48 pixels.
void Exclamacao(QPainter& p, QPointF topo, qreal altura, const QColor& cor)
{
    // The bar is a fifth of the height wide at the top, narrows to 60% of that at two thirds down,
    // and the dot sits on the bottom: for the 48-pixel alert, a 4.4 px bar ending at y 29.52 and a
    // dot of radius 2.42 centred at y 34.58.
    const qreal largura = altura * 0.2;
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    QPainterPath barra;
    barra.moveTo(topo.x() - largura / 2, topo.y());
    barra.lineTo(topo.x() + largura / 2, topo.y());
    barra.lineTo(topo.x() + largura * 0.3, topo.y() + altura * 0.66);
    barra.lineTo(topo.x() - largura * 0.3, topo.y() + altura * 0.66);
    barra.closeSubpath();
    p.drawPath(barra);
    const qreal r = largura * 0.55;
    p.drawEllipse(QPointF(topo.x(), topo.y() + altura - r), r, r);
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Creates the folder with any missing parents; without an argument the pictures go to the
    // current folder.
    QDir().mkpath(pasta);

    // The size is passed both to Salvar and to Etiqueta, and the two must agree.
    Salvar(pasta, "ajuda_texto", 102, 17, [](QPainter& p) { Etiqueta(p, 102, 17, "Precisa de ajuda?", 4); });
    Salvar(
        pasta, "ajuda_icone", 21, 17, [](QPainter& p) { InterrogacaoCircular(p, QPointF(10.5, 8.5), 7.0, Roxo, 1.6); });
    Salvar(pasta, "abrir_artigo", 98, 23, [](QPainter& p) { Etiqueta(p, 98, 23, "Abrir artigo", 6); });

    Salvar(pasta, "informacao", 48, 48, [](QPainter& p) {
        Disco(p, 48, AzulDisco);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The "i": a dot at y 13.5 and a stem 6.4 px wide centred on x 24, from y 19.5 to 37.5.
        p.drawEllipse(QPointF(24, 13.5), 3.4, 3.4);
        p.drawRoundedRect(QRectF(20.8, 19.5, 6.4, 18), 1.5, 1.5);
    });
    Salvar(pasta, "erro", 48, 48, [](QPainter& p) {
        Disco(p, 48, VermelhoDisco);
        p.setPen(QPen(Qt::white, 5.5, Qt::SolidLine, Qt::RoundCap));
        // Both strokes span 16 to 32, centring the cross on 24.
        p.drawLine(QPointF(16, 16), QPointF(32, 32));
        p.drawLine(QPointF(32, 16), QPointF(16, 32));
    });
    Salvar(pasta, "interrogacao", 48, 48, [](QPainter& p) {
        Disco(p, 48, AzulDisco);
        TextoCentrado(p, "?", Fonte(32, true), QPointF(24, 24), Qt::white);
    });
    Salvar(pasta, "alerta", 48, 48, [](QPainter& p) {
        Triangulo(p, 48, AmareloAlerta);
        Exclamacao(p, QPointF(24, 15), 22, Qt::black);
    });

    // The two small pictures of the cancellation screen: a registration problem, and a sale found locally.
    Salvar(pasta, "aviso_18", 18, 18, [](QPainter& p) {
        Triangulo(p, 18, AmareloAlerta);
        Exclamacao(p, QPointF(9, 5.2), 9.2, Qt::black);
    });
    Salvar(pasta, "alerta_18", 18, 18, [](QPainter& p) {
        Disco(p, 18, QColor(0xef, 0x7d, 0x00));
        Exclamacao(p, QPointF(9, 3.6), 10.8, Qt::white);
    });
    // Returns 0 even when a picture could not be written.
    return 0;
}
