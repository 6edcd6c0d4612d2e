#pragma once

#include "ui/TPNGObject.h"

#include <memory>
#include <string_view>

// Pictures held in the program as hexadecimal text of a picture stream: one length byte, the picture
// class name ("TPNGObject") and the PNG file.
class TGraphicHelper
{
public:
    TGraphicHelper() = delete;

    // A new picture from the stream text. Fails with EInvalidGraphic for another class name, for text that
    // is not whole hexadecimal pairs, for a class name longer than the data, and for a damaged PNG file.
    static std::unique_ptr<TPNGObject> Criar(std::string_view hexa);
};
