#include "app/Inicio.h"
#include "app/TAplicacao.h"
#include "app/TPerguntaCaixa.h"
#include "cancel/UFMainCancelarFP.h"

int main(int argc, char** argv)
{
    TAplicacao aplicacao(argc, argv);
    TPerguntaCaixa pergunta;
    int resultado = 0;
    {
        const auto janela = IniciarPrograma(pergunta);
        resultado = aplicacao.exec();
    }
    EncerrarPrograma();
    return resultado;
}
