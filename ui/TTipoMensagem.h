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

// The caption the dialog shows for a kind of message; "" for a kind it leaves as designed.
inline const char* LegendaMensagem(TTipoMensagem tipo)
{
    switch (tipo) {
    case tmAlerta:
        return "Atenção";
    case tmInformacao:
        return "Informação";
    case tmErro:
        return "Erro";
    case tmConfirmacao:
        return "Confirmação";
    default:
        return "";
    }
}
