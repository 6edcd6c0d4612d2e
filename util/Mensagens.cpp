#include "util/Mensagens.h"

#include "util/LiberarEntrada.h"
#include "util/TCaixaMensagem.h"

namespace {
// A null owner makes the wrapper use the window the operator is working in, else the main window.
QWidget* const DonoPadrao = nullptr;
} // namespace

bool Confirmar(const std::string& mensagem, bool simPadrao, const std::string& titulo)
{
    LiberarEntrada();
    const TRespostaCaixa resposta = TCaixaMensagem::Mostrar(DonoPadrao, TIconeCaixa::Pergunta, titulo, mensagem,
        TBotoesCaixa::SimNao, simPadrao ? TRespostaCaixa::Sim : TRespostaCaixa::Nao);
    return resposta == TRespostaCaixa::Sim;
}

void Informar(const std::string& mensagem, const std::string& titulo)
{
    LiberarEntrada();
    TCaixaMensagem::Mostrar(
        DonoPadrao, TIconeCaixa::Informacao, titulo, mensagem, TBotoesCaixa::Ok, TRespostaCaixa::Ok);
}

void Avisar(const std::string& mensagem)
{
    LiberarEntrada();
    TCaixaMensagem::Mostrar(
        DonoPadrao, TIconeCaixa::Aviso, "Atenção...", mensagem, TBotoesCaixa::Ok, TRespostaCaixa::Ok);
}
