#pragma once

#include <QLabel>
#include <string>

// A label or picture that reacts to a click with the hand cursor, carrying what the click opens: the help
// picture of a screen, and the "Clique aqui " link and "Abrir artigo" picture of the message dialog.
class TRotuloClicavel : public QLabel
{
    Q_OBJECT
public:
    explicit TRotuloClicavel(QWidget* parent);

    const std::string& Endereco() const { return FEndereco; }
    void SetEndereco(const std::string& endereco) { FEndereco = endereco; }
    unsigned char TipoArtigo() const { return FTipoArtigo; }
    void SetTipoArtigo(unsigned char tipo) { FTipoArtigo = tipo; }

    // Keeps the present distance to the parent's right edge when the parent is resized.
    void AncorarDireita();

signals:
    void Clicado();

protected:
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    std::string FEndereco;
    unsigned char FTipoArtigo = 0;
    bool FPressionado = false;
    bool FAncorado = false;
    int FDistanciaDireita = 0;
};
