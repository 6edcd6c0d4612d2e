// The floor of the start-up benchmark: a bare Qt Widgets window of the program's window size holding a line edit and
// a button, the least a window that takes input has.
// With --texto, the same window with one line of text in the application's font (as the program's labels): what any window that shows text
// pays for the font database on top of the bare one.
#include "inicio/PrimeiraPintura.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
    auto* edit = new QLineEdit(&janela);
    edit->move(8, 40);
    auto* botao = new QPushButton("Enviar", &janela);
    botao->move(8, 72);
    if (argc > 1 && std::strcmp(argv[1], "--texto") == 0) {
        auto* texto = new QLabel("Nº Autorização", &janela);
        texto->move(8, 8);
    }
    janela.show();
    return aplicacao.exec();
}
