#include "ui/ImagemQt.h"

#include "ui/TGraphicHelper.h"
#include "ui/TPNGObject.h"

namespace ImagemQt {
QImage ParaQImage(const TPNGObject& imagem)
{
    if (imagem.Empty())
        return {};
    // copy(): the QImage must not point into the picture object, which the caller frees.
    return QImage(imagem.Pixels().data(), imagem.Width(), imagem.Height(), imagem.Width() * 4, QImage::Format_RGBA8888)
        .copy();
}

QPixmap PixmapDeTexto(std::string_view hexa)
{
    const auto imagem = TGraphicHelper::Criar(hexa);
    return QPixmap::fromImage(ParaQImage(*imagem));
}
} // namespace ImagemQt
