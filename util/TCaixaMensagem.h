#pragma once

#include <string>
#include <vector>

class QWidget;

enum class TIconeCaixa
{
    Informacao,
    Aviso,
    Erro,
    Pergunta
};
enum class TBotoesCaixa
{
    Ok,
    SimNao
};
enum class TRespostaCaixa
{
    Ok,
    Sim,
    Nao,
    Fechada
};

// What a message box showed the operator.
struct TCaixaMostrada
{
    TIconeCaixa Icone;
    std::string Titulo;
    std::string Texto;
    TBotoesCaixa Botoes;
    TRespostaCaixa Padrao;
};

// The one way the program shows a plain message box. Buttons read "OK", "Sim" and "Não", as the
// operator's Portuguese desktop shows them. In test mode nothing is shown: each box is recorded and
// answered from a queue of scripted answers (or with its default button), so that no test blocks.
class TCaixaMensagem
{
public:
    // `dono` null means the application's active window (else its main window).
    static TRespostaCaixa Mostrar(QWidget* dono, TIconeCaixa icone, const std::string& titulo, const std::string& texto,
        TBotoesCaixa botoes, TRespostaCaixa padrao);

    // Off again, the boxes are shown: for the tests of what the operator does in one.
    static void AtivarModoTeste(bool ativo = true);
    static void ResponderProxima(TRespostaCaixa resposta);
    static std::vector<TCaixaMostrada>& Mostradas();
    static void Limpar();
};
