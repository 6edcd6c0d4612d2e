// The floor of the start-up benchmark: a bare Qt Widgets window of the program's window size, nothing in it.
#include "inicio/PrimeiraPintura.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication aplicacao(argc, argv);
    AvisarPrimeiraPintura();
    QWidget janela;
    janela.setObjectName("JanelaNua");
    janela.setWindowTitle("Janela");
    janela.resize(580, 508);
    janela.show();
    return aplicacao.exec();
}
