#pragma once

#include "ui/TTipoMensagem.h"

#include <string>
#include <vector>

class ConfirmacaoEstornoDTO;

// How a send ended, as the operator is to read it in the message dialog.
struct TDesfechoEnvio
{
    TTipoMensagem Tipo = tmNenhum;
    std::string Legenda; // the dialog's caption, given by the kind
    std::string Titulo;
    std::string Subtitulo; // "" for none
    std::string Mensagem;
    int TempoEspera = 0; // seconds before the dialog's buttons can be used
    // What went wrong beside the send without changing its outcome (a file of the message log not written, the
    // journal not written), one line each, shown after the message.
    std::vector<std::string> Avisos {};

    bool operator==(const TDesfechoEnvio&) const = default;
};

// A send that failed before a reply existed, with the failure's message.
TDesfechoEnvio DesfechoFalhaEnvio(const std::string& erro);
// The service's answer: success ("00E", "01E") product by product, anything else a refusal with the service's
// remarks. `aposEnvio` (right after the send, not the last result shown again) adds the waiting time.
TDesfechoEnvio DesfechoRetornoEstorno(const ConfirmacaoEstornoDTO& retorno, bool aposEnvio);
// The dialog's message: the outcome's, then the notices after a blank line, one per line.
std::string MensagemComAvisos(const TDesfechoEnvio& desfecho);
