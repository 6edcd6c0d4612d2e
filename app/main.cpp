#include "app/Inicio.h"
#include "app/TAplicacao.h"
#include "app/TraducaoQt.h"
#include "cancel/UFMainCancelarFP.h"
#include "ui/TPerguntaCaixa.h"
#include "ui/TShellQt.h"

#include <QTranslator>

int main(int argc, char** argv)
{
    TAplicacao aplicacao(argc, argv);
    const auto traducao = CarregarTraducaoQt();
    TPerguntaCaixa pergunta;
    TShellQt shell;
    DefinirShell(&shell);
    int resultado = 0;
    {
        const auto janela = IniciarPrograma(pergunta);
        resultado = aplicacao.exec();
    }
    EncerrarPrograma();
    return resultado;
}
