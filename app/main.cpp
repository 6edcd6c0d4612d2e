#include "app/TAplicacao.h"
#include "app/TPerguntaCaixa.h"
#include "cancel/UFMainCancelarFP.h"
#include "data/UConnectionInfoClass.h"
#include "data/UDmGerente.h"
#include "data/UIdentificacaoServidorClass.h"

int main(int argc, char** argv)
{
    TAplicacao aplicacao(argc, argv);
    TPerguntaCaixa pergunta;
    dmGerente = std::make_unique<TdmGerente>(&pergunta);
    dmGerente->ConectarBanco(true); // the program opens its window whether or not this worked

    int resultado = 0;
    {
        TFMainCancelarFP janela;
        janela.show();
        resultado = aplicacao.exec();
    }
    dmGerente.reset();
    TIdentificacaoServidor::DestruirInstancia();
    TConnectionInfo::DestruirInstancia();
    return resultado;
}
