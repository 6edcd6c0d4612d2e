#include "data/UConfiguraConexaoBase.h"

#include "util/Texto.h"

void TConfiguraConexaoBase::SepararServidorPorta(const std::string& servidor, std::string& host, int& porta)
{
    // The digits that follow the first colon make the port; the walk stops at the first other character
    // after that colon. The host is the text with every ":" + port removed, which for an empty port text
    // removes every colon.
    std::string textoPorta;
    bool doisPontos = false;
    for (char c : servidor) {
        if (c == ':') {
            doisPontos = true;
        } else if (doisPontos) {
            if (c < '0' || c > '9')
                break;
            textoPorta += c;
        }
    }
    host = Texto::Substituir(servidor, ":" + textoPorta, "");
    porta = Texto::StrToIntDef(textoPorta, PortaPadrao);
}
