#pragma once

#include <string>

class QWidget;

namespace teste {
// Saves a picture of the window to the build folder's screenshots/ as `nome`.png and returns its path.
std::string SalvarCaptura(QWidget& janela, const std::string& nome);
} // namespace teste
