/*
 * Decodes a PNG file held in memory into RGBA bytes through libpng's simplified reading calls,
 * with TLeituraPng freeing libpng's state however the function ends.
 */
#include "ui/TPNGObject.h"

#include "ui/EInvalidGraphic.h"

#include <png.h>
#include <string>

namespace {
// Frees libpng's reading state on every way out.
struct TLeituraPng
{
    png_image imagem {};
    TLeituraPng() { imagem.version = PNG_IMAGE_VERSION; }
    ~TLeituraPng() { png_image_free(&imagem); }
};

[[noreturn]] void Falhar(const png_image& imagem)
{
    throw EInvalidGraphic(std::string("Imagem PNG inválida.\r\nMotivo: ") + imagem.message);
}
} // namespace

void TPNGObject::LoadFromMemory(const unsigned char* dados, std::size_t tamanho)
{
    // Cleared first, so any failure below leaves the picture empty.
    FLargura = FAltura = 0;
    FPixels.clear();

    TLeituraPng leitura;
    if (!png_image_begin_read_from_memory(&leitura.imagem, dados, tamanho))
        Falhar(leitura.imagem);
    // Checked before allocating: at the limit the buffer is 4096 × 4096 × 4 bytes, 64 MiB.
    if (leitura.imagem.width == 0 || leitura.imagem.height == 0 || leitura.imagem.width > LadoMaximo
        || leitura.imagem.height > LadoMaximo)
        throw EInvalidGraphic("Imagem PNG inválida.\r\nMotivo: dimensões " + std::to_string(leitura.imagem.width)
            + " x " + std::to_string(leitura.imagem.height) + " fora do limite");

    // Asking for RGBA makes libpng convert any colour type to four bytes per pixel.
    leitura.imagem.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(leitura.imagem));
    if (!png_image_finish_read(&leitura.imagem, nullptr, pixels.data(), 0, nullptr))
        Falhar(leitura.imagem);

    // Set only once the whole decode succeeded.
    FLargura = static_cast<int>(leitura.imagem.width);
    FAltura = static_cast<int>(leitura.imagem.height);
    FPixels = std::move(pixels);
}
