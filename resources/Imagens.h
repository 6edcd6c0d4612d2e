#pragma once

// The program's pictures, each as the hexadecimal text of a picture stream (a length byte, the class name
// "TPNGObject", then the PNG file), for TGraphicHelper::Criar.
namespace Imagens {
extern const char* const AjudaTexto; // 102 × 17: "Precisa de ajuda?" label of the screen help
extern const char* const AjudaIcone; // 21 × 17: the circled question mark alone
extern const char* const AbrirArtigo; // 98 × 23: the "Abrir artigo" button of an article line
extern const char* const Informacao; // 48 × 48: blue disc, white "i"
extern const char* const Erro; // 48 × 48: red disc, white cross
extern const char* const Interrogacao; // 48 × 48: blue disc, white "?"
extern const char* const Alerta; // 48 × 48: yellow-orange triangle, black "!"
extern const char* const Aviso18; // 18 × 18: warning triangle (a problem in the operator's registration)
extern const char* const Alerta18; // 18 × 18: orange alert disc (the sale is known locally)
} // namespace Imagens
