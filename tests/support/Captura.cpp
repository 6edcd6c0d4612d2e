/*
 * Saves widget pictures as PNG files in the folder KYM_PASTA_CAPTURAS names, creating it when
 * needed, and returns the path without checking whether the save worked.
 */
#include "support/Captura.h"

#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace teste {
namespace {
std::string Salvar(const QPixmap& imagem, const QString& nome)
{
    QDir().mkpath(KYM_PASTA_CAPTURAS);
    const QString caminho = QString(KYM_PASTA_CAPTURAS) + "/" + nome + ".png";
    imagem.save(caminho);
    return caminho.toStdString();
}
} // namespace

std::string SalvarCaptura(QWidget& janela, const std::string& nome)
{
    return Salvar(janela.grab(), QString::fromStdString(nome));
}

std::string SalvarCapturaNaTela(QWidget& janela, const std::string& nome)
{
    const QScreen* tela = janela.screen();
    const QRect area = tela->availableGeometry();
    // The canvas is the screen's usable area filled with a background colour; translating by its
    // top-left lets the window's global coordinates be used as they are.
    QPixmap imagem(area.size());
    imagem.fill(QColor(0x3a, 0x6e, 0xa5));
    {
        QPainter pintor(&imagem);
        pintor.translate(-area.topLeft());
        // The frame rectangle is filled first and the window's picture drawn over it, so only the
        // border of the fill remains; whatever falls outside the area is clipped.
        pintor.fillRect(janela.frameGeometry(), QColor(0x60, 0x60, 0x60));
        pintor.drawPixmap(janela.geometry().topLeft(), janela.grab());
    }
    return Salvar(
        imagem, QStringLiteral("%1_%2x%3").arg(QString::fromStdString(nome)).arg(area.width()).arg(area.height()));
}
} // namespace teste
