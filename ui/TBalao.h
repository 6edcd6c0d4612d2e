#pragma once

#include <QWidget>

class QLabel;

// A balloon hint: a small frameless window with a bold heading and a text, whose pointer touches a point of
// another window. The balloon lies left and down of that point, and stays until hidden.
class TBalao : public QWidget
{
    Q_OBJECT
public:
    TBalao();

    // `ponto` in `janela`'s coordinates; `texto` may hold CR LF line breaks.
    void Mostrar(QWidget* janela, QPoint ponto, const QString& titulo, const QString& texto);
    void Ocultar() { hide(); }

    QString Titulo() const;
    QString Texto() const;
    // Where the pointer's tip lies, in global coordinates.
    QPoint Ponta() const { return FPonta; }

    static constexpr int AlturaSeta = 10;
    static constexpr int RecuoSeta = 18; // from the balloon's right edge to the tip

protected:
    void paintEvent(QPaintEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    QPolygon Contorno() const;

    QLabel* FTitulo;
    QLabel* FTexto;
    QPoint FPonta;
};
