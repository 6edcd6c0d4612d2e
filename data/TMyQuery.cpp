/*
 * Runs SQL with Params on the connection and keeps the whole result, with the cursor on its first
 * row. ExecSQL opens too, so both calls leave rows to read.
 */
#include "data/TMyQuery.h"

#include "util/Excecoes.h"
#include "util/Texto.h"

void TMyQuery::Open()
{
    Close();
    if (!Connection)
        throw EDatabaseError("Consulta sem conexão com o banco de dados.");
    FResultado = Connection->Executar(SQL, Params);
    FLinha = 0;
}

void TMyQuery::ExecSQL()
{
    Open();
}

void TMyQuery::Close()
{
    FResultado = {};
    FLinha = 0;
}

TField TMyQuery::Fields(int indice) const
{
    if (indice < 0 || indice >= FieldCount())
        throw EDatabaseError("Campo de índice " + std::to_string(indice) + " não existe na consulta.");
    // Past the last row, or with no rows, the field keeps its name and has a null value.
    TField campo {FResultado.Colunas[indice], {}};
    if (!Eof())
        campo.Valor = FResultado.Linhas[FLinha][indice];
    return campo;
}

TField TMyQuery::FieldByName(const std::string& nome) const
{
    for (int i = 0; i < FieldCount(); ++i)
        if (Texto::IguaisSemCaixa(FResultado.Colunas[i], nome))
            return Fields(i);
    throw EDatabaseError("Campo '" + nome + "' não encontrado.");
}
