// The floor of the start-up benchmark: a bare Qt Widgets window of the program's window size, nothing in it.
// With --texto, the same window with one line of text in the application's font (as the program's labels): what any window that shows text
// pays for the font database on top of the bare one.
#include "inicio/PrimeiraPintura.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv)
{
    QApplication aplicacao(argc, argv);
    AvisarPrimeiraPintura();
    QWidget janela;
    janela.setObjectName("JanelaNua");
    janela.setWindowTitle("Janela");
    janela.resize(580, 508);
    if (argc > 1 && std::strcmp(argv[1], "--texto") == 0) {
        auto* texto = new QLabel("Nº Autorização", &janela);
        texto->move(8, 8);
    }
    janela.show();
    return aplicacao.exec();
}
