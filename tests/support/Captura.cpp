#include "support/Captura.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace teste {
std::string SalvarCaptura(QWidget& janela, const std::string& nome)
{
    QDir().mkpath(KYM_PASTA_CAPTURAS);
    const QString caminho = QString(KYM_PASTA_CAPTURAS) + "/" + QString::fromStdString(nome) + ".png";
    janela.grab().save(caminho);
    return caminho.toStdString();
}
} // namespace teste
