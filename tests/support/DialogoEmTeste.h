#pragma once

#include "ui/UMensagemGenerica3.h"

namespace teste {
// The generic message dialog in test mode for the life of the object: nothing is shown, each call is recorded
// and answered (see TfrmMensagemGenerica3::AtivarModoTeste). The real dialog is back at the end.
class TDialogoEmTeste
{
public:
    TDialogoEmTeste()
    {
        TfrmMensagemGenerica3::Limpar();
        TfrmMensagemGenerica3::AtivarModoTeste();
    }
    ~TDialogoEmTeste()
    {
        TfrmMensagemGenerica3::AtivarModoTeste(false);
        TfrmMensagemGenerica3::Limpar();
    }
    TDialogoEmTeste(const TDialogoEmTeste&) = delete;
    TDialogoEmTeste& operator=(const TDialogoEmTeste&) = delete;

    static std::vector<TMensagemExibida>& Mostradas() { return TfrmMensagemGenerica3::Mostradas(); }
};
} // namespace teste
