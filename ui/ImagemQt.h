#pragma once

#include <QImage>
#include <QPixmap>
#include <string_view>

class TPNGObject;

// Pictures of the core (decoded PNG files) as toolkit images.
namespace ImagemQt {
QImage ParaQImage(const TPNGObject& imagem);
// A picture held as picture-stream text (see TGraphicHelper::Criar); its errors reach the caller.
QPixmap PixmapDeTexto(std::string_view hexa);
} // namespace ImagemQt
