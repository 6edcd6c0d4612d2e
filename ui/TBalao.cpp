/*
 * Builds and places the balloon. The constructor lays out a bold heading over plain text, with
 * room left above for the pointer. Mostrar fills the labels, sizes the window to them and moves it
 * so the pointer's tip lands on the given point. resizeEvent and paintEvent then take the window's
 * mask and outline from its present size.
 */
#include "ui/TBalao.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

TBalao::TBalao()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName("Balao");
    // The balloon appears without taking the focus from the window it points at.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    // The top margin includes AlturaSeta, so the text sits below the pointer.
    layout->setContentsMargins(10, AlturaSeta + 7, 10, 8);
    layout->setSpacing(4);
    FTitulo = new QLabel(this);
    FTitulo->setObjectName("BalaoTitulo");
    QFont negrito = FTitulo->font();
    negrito.setBold(true);
    FTitulo->setFont(negrito);
    FTexto = new QLabel(this);
    FTexto->setObjectName("BalaoTexto");
    FTexto->setTextFormat(Qt::PlainText);
    FTitulo->setTextFormat(Qt::PlainText);
    layout->addWidget(FTitulo);
    layout->addWidget(FTexto);
    QPalette cores = palette();
    cores.setColor(QPalette::Window, QColor(0xff, 0xff, 0xe1));
    cores.setColor(QPalette::WindowText, Qt::black);
    setPalette(cores);
}

QString TBalao::Titulo() const
{
    return FTitulo->text();
}

QString TBalao::Texto() const
{
    return FTexto->text();
}

void TBalao::Mostrar(QWidget* janela, QPoint ponto, const QString& titulo, const QString& texto)
{
    FTitulo->setText(titulo);
    FTexto->setText(QString(texto).replace("\r\n", "\n"));
    // Sized first, because the position depends on the new width.
    adjustSize();
    FPonta = janela->mapToGlobal(ponto);
    // The tip lies RecuoSeta left of the right edge: with a width of 200 the window starts 182
    // pixels left of the tip, its top at the tip's height.
    move(FPonta.x() - (width() - RecuoSeta), FPonta.y());
    show();
    raise();
}

QPolygon TBalao::Contorno() const
{
    const int r = width() - 1;
    const int b = height() - 1;
    const int ponta = width() - RecuoSeta;
    // From the body's top left, the outline rises to the tip and drops back; r and b keep the pen
    // on the last pixel column and row.
    return QPolygon({QPoint(0, AlturaSeta), QPoint(ponta - 8, AlturaSeta), QPoint(ponta, 0), QPoint(ponta, AlturaSeta),
        QPoint(r, AlturaSeta), QPoint(r, b), QPoint(0, b)});
}

void TBalao::resizeEvent(QResizeEvent* evento)
{
    // The mask cuts the window to the balloon's shape, pointer included, without needing a compositor.
    const int ponta = width() - RecuoSeta;
    const QRegion corpo(0, AlturaSeta, width(), height() - AlturaSeta);
    // The pointer's region reaches a pixel beyond the drawn line on each side, so the mask does
    // not clip the outline's pen.
    const QRegion seta(QPolygon({QPoint(ponta - 9, AlturaSeta + 1), QPoint(ponta, -1), QPoint(ponta + 1, -1),
        QPoint(ponta + 1, AlturaSeta + 1)}));
    setMask(corpo.united(seta));
    QWidget::resizeEvent(evento);
}

void TBalao::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(QColor(0x76, 0x76, 0x76));
    p.setBrush(palette().color(QPalette::Window));
    p.drawPolygon(Contorno());
}
