#pragma once

#include <string>

class QWidget;

namespace teste {
// Saves a picture of the window to the build folder's screenshots/ as `nome`.png and returns its path.
std::string SalvarCaptura(QWidget& janela, const std::string& nome);
// Saves a picture of the usable area of the window's screen with the window where it stands on it, its frame
// drawn as an outline: what lies off the screen is missing from the picture, as it is for the operator. Saved as
// `nome`_<width>x<height>.png, the size of the screen's usable area; returns its path.
std::string SalvarCapturaNaTela(QWidget& janela, const std::string& nome);
} // namespace teste
