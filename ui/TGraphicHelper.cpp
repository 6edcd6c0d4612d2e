/*
 * Turns hexadecimal picture-stream text into a decoded picture. The text becomes bytes, the first
 * byte gives the class name's length, the name must match TPNGObject, and every byte after it goes
 * to TPNGObject::LoadFromMemory.
 */
#include "ui/TGraphicHelper.h"

#include "ui/EInvalidGraphic.h"
#include "util/Texto.h"

#include <string>
#include <vector>

namespace {
std::vector<unsigned char> DecodificarHex(std::string_view hexa)
{
    if (hexa.size() % 2 != 0)
        throw EInvalidGraphic("TGraphicHelper.Criar - texto hexadecimal com número ímpar de dígitos");
    std::vector<unsigned char> buffer(hexa.size() / 2);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        const int alto = Texto::ValorDigitoHex(hexa[2 * i]);
        const int baixo = Texto::ValorDigitoHex(hexa[2 * i + 1]);
        // Positions count digits from 1: in "0G" the bad low digit reports position 2.
        if (alto < 0 || baixo < 0)
            throw EInvalidGraphic("TGraphicHelper.Criar - texto hexadecimal inválido na posição "
                + std::to_string(2 * i + (alto < 0 ? 1 : 2)));
        buffer[i] = static_cast<unsigned char>(alto << 4 | baixo);
    }
    return buffer;
}
} // namespace

std::unique_ptr<TPNGObject> TGraphicHelper::Criar(std::string_view hexa)
{
    const std::vector<unsigned char> buffer = DecodificarHex(hexa);
    // The name must fit in the data: a first byte of 10 needs at least 11 bytes.
    if (buffer.empty() || 1u + buffer[0] > buffer.size())
        throw EInvalidGraphic("TGraphicHelper.Criar - nome da classe da imagem além do fim dos dados");

    const std::string classe(reinterpret_cast<const char*>(buffer.data()) + 1, buffer[0]);
    if (!Texto::IguaisSemCaixa(classe, "TPNGObject"))
        throw EInvalidGraphic("TGraphicHelper.Criar - GraphicClass \"" + classe + "\" não implementada");

    auto imagem = std::make_unique<TPNGObject>();
    // The PNG file starts right after the length byte and the name.
    const std::size_t inicio = 1u + buffer[0];
    imagem->LoadFromMemory(buffer.data() + inicio, buffer.size() - inicio);
    return imagem;
}
