// Picture-stream text (hexadecimal: length-prefixed class name, then a PNG file) into TGraphicHelper::Criar.
#include "ui/TGraphicHelper.h"
#include "util/Excecoes.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    try {
        const auto imagem = TGraphicHelper::Criar(std::string_view(reinterpret_cast<const char*>(dados), tamanho));
        // A picture that loads is whole: every pixel is there.
        if (imagem->Pixels().size() != static_cast<std::size_t>(imagem->Width()) * imagem->Height() * 4)
            __builtin_trap();
    } catch (const Exception&) {
    }
    return 0;
}
