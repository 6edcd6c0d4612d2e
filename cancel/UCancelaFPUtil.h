#pragma once

#include <string>

// Text rules of the cancellation workflow.
class TCancelaFPUtil
{
public:
    TCancelaFPUtil() = delete;

    // The digits of `texto` as a whole number grouped in thousands with the workstation's separator
    // ("1.234.567" under Brazilian settings); "0" when there is no digit.
    static std::string FormatarAutorizacao(const std::string& texto);
    // GS1 check digit of an EAN-8, UPC-A (12), EAN-13 or GTIN-14 code; false for any other length or a
    // character that is not a digit.
    static bool BarrasValido(const std::string& barras);
};
