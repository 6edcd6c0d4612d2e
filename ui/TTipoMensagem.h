#pragma once

// Kind of message of the generic message dialog; the dialog acts on 1 to 4 and leaves anything else
// without icon and buttons. Apart from the dialog, so that the non-visual code can name a kind.
enum TTipoMensagem : unsigned char
{
    tmNenhum,
    tmAlerta,
    tmInformacao,
    tmErro,
    tmConfirmacao
};
