/*
 * Brings the global dmGerente and then the main window up before the event loop, and afterwards
 * clears dmGerente and two singletons.
 */
#include "app/Inicio.h"

#include "cancel/UFMainCancelarFP.h"
#include "data/UConnectionInfoClass.h"
#include "data/UDmGerente.h"
#include "data/UIdentificacaoServidorClass.h"

std::unique_ptr<TFMainCancelarFP> IniciarPrograma(IPerguntaOperador& pergunta)
{
    dmGerente = std::make_unique<TdmGerente>(&pergunta);
    dmGerente->ConectarBanco(true);
    auto janela = std::make_unique<TFMainCancelarFP>();
    janela->show();
    // The caller decides how long the window lives.
    return janela;
}

void EncerrarPrograma()
{
    dmGerente.reset();
    TIdentificacaoServidor::DestruirInstancia();
    TConnectionInfo::DestruirInstancia();
}
