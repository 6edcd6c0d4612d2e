#pragma once

#include "util/Excecoes.h"

// A picture that cannot be read: unknown picture class, bad hexadecimal text or a damaged PNG file.
class EInvalidGraphic : public Exception
{
public:
    using Exception::Exception;
};
