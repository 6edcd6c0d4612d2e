#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A decoded PNG picture: width × height pixels, row by row, four bytes each (red, green, blue, alpha, not
// premultiplied). The screens turn it into a toolkit image.
class TPNGObject
{
public:
    // Largest side accepted; the pictures of the program are a few dozen pixels, so anything near this is
    // a damaged or hostile stream rather than a picture of ours.
    static constexpr int LadoMaximo = 4096;

    // Replaces the picture with the PNG file held in `dados`. A damaged file fails with EInvalidGraphic and
    // leaves the picture empty.
    void LoadFromMemory(const unsigned char* dados, std::size_t tamanho);

    int Width() const { return FLargura; }
    int Height() const { return FAltura; }
    bool Empty() const { return FPixels.empty(); }
    const std::vector<std::uint8_t>& Pixels() const { return FPixels; }

private:
    int FLargura = 0;
    int FAltura = 0;
    std::vector<std::uint8_t> FPixels;
};
