#include "app/Inicio.h"
#include "app/LinhaComando.h"
#include "app/TAplicacao.h"
#include "app/TraducaoQt.h"
#include "cancel/UFMainCancelarFP.h"
#include "ui/TPerguntaCaixa.h"
#include "ui/TShellQt.h"
#include "util/SaidaBinaria.h"

#include <QTranslator>
#include <iostream>

int main(int argc, char** argv)
{
    // Support's switches run without a window and without the pharmacy's database; the CSV they write ends its
    // rows with CR LF, which must reach the file as written.
    SaidaPadraoBinaria();
    if (const std::optional<int> codigo = ExecutarLinhaComando(argc, argv, std::cout, std::cerr))
        return *codigo;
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
