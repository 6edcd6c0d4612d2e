// The program's start-up as its main runs it, for the start-up benchmark: the settings files are read from the
// folder given as the first argument instead of the executable's own.
#include "app/Inicio.h"
#include "app/TAplicacao.h"
#include "cancel/UFMainCancelarFP.h"
#include "data/PastaExecutavel.h"
#include "inicio/PrimeiraPintura.h"
#include "ui/TPerguntaCaixa.h"
#include "ui/TShellQt.h"

int main(int argc, char** argv)
{
    if (argc > 1)
        DefinirPastaExecutavel(argv[1]);
    TAplicacao aplicacao(argc, argv);
    AvisarPrimeiraPintura();
    TPerguntaCaixa pergunta;
    TShellQt shell;
    DefinirShell(&shell);
    const auto janela = IniciarPrograma(pergunta);
    return aplicacao.exec();
}
