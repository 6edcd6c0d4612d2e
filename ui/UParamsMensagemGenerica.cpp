/*
 * Appends help-article lines to the parameter list. Link lines carry no font, while picture lines
 * are always taArtigo and turn the optional font into a shared one.
 */
#include "ui/UParamsMensagemGenerica.h"

void TParamMsg::AdicionarArtigo(const std::string& descricao, const std::string& endereco, unsigned char tipoArtigo)
{
    FArtigos.push_back({descricao, endereco, tipoArtigo, false, nullptr});
}

void TParamMsg::AdicionarArtigoImagem(
    const std::string& descricao, const std::string& endereco, std::unique_ptr<QFont> fonte)
{
    FArtigos.push_back({descricao, endereco, taArtigo, true, std::shared_ptr<const QFont>(std::move(fonte))});
}
