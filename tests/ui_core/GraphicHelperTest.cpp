/*
 * Checks TGraphicHelper::Criar. It reads a hex string of a length-prefixed class name and then PNG
 * data, and decodes the picture into RGBA pixels. Hex, Be32 and Bloco build well-formed PNG chunks
 * with zlib's crc32, so a header can announce any size. EsperarFalha passes hex to Criar and
 * expects an EInvalidGraphic whose message contains a given fragment. Cases cover every picture
 * the program ships, letter case in the name and hex, and each kind of bad stream.
 */
#include "resources/Imagens.h"
#include "ui/EInvalidGraphic.h"
#include "ui/TGraphicHelper.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <zlib.h>

namespace {

// "TPNGObject" with its length byte, as hex.
const std::string Prefixo = "0A54504E474F626A656374";

// Two uppercase digits per byte, high nibble first: byte 0xFB gives "FB".
std::string Hex(const std::string& bytes)
{
    static const char* digitos = "0123456789ABCDEF";
    std::string saida;
    for (const unsigned char c : bytes) {
        saida += digitos[c >> 4];
        saida += digitos[c & 15];
    }
    return saida;
}

// Big-endian four bytes, the order PNG uses for lengths and sizes.
std::string Be32(unsigned v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A PNG chunk: the length counts the data only, and the CRC covers type and data but not the
// length.
std::string Bloco(const std::string& tipo, const std::string& dados)
{
    const std::string corpo = tipo + dados;
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(corpo.data()), static_cast<uInt>(corpo.size()));
    return Be32(static_cast<unsigned>(dados.size())) + corpo + Be32(static_cast<unsigned>(crc));
}

// A well-formed PNG header announcing width × height pixels, with no image data.
std::string CabecalhoPng(unsigned largura, unsigned altura)
{
    // The PNG signature, then an IHDR with bit depth 8, colour type 6 (RGBA) and zero compression,
    // filter and interlace, an empty IDAT and IEND. Only the announced size can trip the decoder.
    return std::string("\x89PNG\r\n\x1a\n", 8)
        + Bloco("IHDR", Be32(largura) + Be32(altura) + std::string("\x08\x06\0\0\0", 5)) + Bloco("IDAT", "")
        + Bloco("IEND", "");
}

void EsperarFalha(const std::string& hexa, const std::string& trecho)
{
    try {
        TGraphicHelper::Criar(hexa);
        // Reached only when Criar returns normally, which counts as a failure.
        ADD_FAILURE() << "no error, expected: " << trecho;
    } catch (const EInvalidGraphic& e) {
        EXPECT_NE(std::string(e.what()).find(trecho), std::string::npos) << e.what();
    }
}

TEST(TGraphicHelper, EveryPictureOfTheProgramDecodesAtItsSize)
{
    const struct
    {
        const char* nome;
        const char* hexa;
        int largura, altura;
    } casos[] = {
        {"AjudaTexto", Imagens::AjudaTexto, 102, 17},
        {"AjudaIcone", Imagens::AjudaIcone, 21, 17},
        {"AbrirArtigo", Imagens::AbrirArtigo, 98, 23},
        {"Informacao", Imagens::Informacao, 48, 48},
        {"Erro", Imagens::Erro, 48, 48},
        {"Interrogacao", Imagens::Interrogacao, 48, 48},
        {"Alerta", Imagens::Alerta, 48, 48},
        {"Aviso18", Imagens::Aviso18, 18, 18},
        {"Alerta18", Imagens::Alerta18, 18, 18},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto imagem = TGraphicHelper::Criar(caso.hexa);
        ASSERT_EQ(imagem->Width(), caso.largura);
        ASSERT_EQ(imagem->Height(), caso.altura);
        // Four bytes per pixel, in RGBA order.
        ASSERT_EQ(imagem->Pixels().size(), static_cast<std::size_t>(caso.largura * caso.altura * 4));
        // The corner is transparent and something is fully painted: the pictures sit on any background.
        EXPECT_EQ(imagem->Pixels()[3], 0);
        bool opaco = false;
        // Steps through the alpha byte of every pixel, looking for one that is fully opaque.
        for (std::size_t i = 3; i < imagem->Pixels().size(); i += 4)
            opaco = opaco || imagem->Pixels()[i] == 255;
        EXPECT_TRUE(opaco);
    }
}

TEST(TGraphicHelper, ClassNameIgnoresLetterCaseAndHexMayBeLowerCase)
{
    std::string hexa = Imagens::AjudaIcone;
    // The new name has the same 10 letters, so the length byte 0A still fits.
    hexa.replace(0, Prefixo.size(), "0A" + Hex("tpngOBJECT"));
    // Lowercases every hex digit and the name's bytes alike.
    for (char& c : hexa)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(TGraphicHelper::Criar(hexa)->Width(), 21);
}

TEST(TGraphicHelper, BadStreamsFailWithAClearMessage)
{
    // The PNG part alone, without the 22 hex digits of the class name.
    const std::string png = std::string(Imagens::AjudaIcone).substr(Prefixo.size());
    std::string corrompido = png;
    // Changes one hex digit in the middle of the data, so its checksum or contents no longer
    // agree.
    corrompido[corrompido.size() / 2] = corrompido[corrompido.size() / 2] == 'A' ? 'B' : 'A';

    const struct
    {
        const char* caso;
        std::string hexa, trecho;
    } casos[] = {
        {"other class", "07" + Hex("TBitmap") + png,
            "TGraphicHelper.Criar - GraphicClass \"TBitmap\" não implementada"},
        {"odd length", Prefixo + png + "0", "número ímpar de dígitos"},
        {"bad hex", Prefixo + "89504G", "hexadecimal inválido na posição 28"},
        {"empty", "", "nome da classe da imagem além do fim dos dados"},
        {"name past the end", "FF5450", "nome da classe da imagem além do fim dos dados"},
        {"no picture after the name", Prefixo, "Imagem PNG inválida"},
        {"truncated", Prefixo + png.substr(0, png.size() / 2), "Imagem PNG inválida"},
        {"corrupt", Prefixo + corrompido, "Imagem PNG inválida"},
        {"not a PNG", Prefixo + Hex("GIF89a......"), "Imagem PNG inválida"},
        {"huge", Prefixo + Hex(CabecalhoPng(100000, 100000)), "100000 x 100000 fora do limite"},
    };
    // "bad hex" puts G at the sixth digit after the 22-digit prefix, so position 28 counts digits
    // from 1. "name past the end" announces 255 name bytes where only 2 follow.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        EsperarFalha(caso.hexa, caso.trecho);
    }
}

} // namespace
