#pragma once

#include "data/TMyConnection.h"
#include "data/TVariant.h"

#include <string>
#include <vector>

// One field of the current row, read by name.
struct TField
{
    std::string Nome;
    TVariant Valor;

    bool IsNull() const { return Valor.IsNull(); }
    int AsInteger() const { return static_cast<int>(Valor.AsInteger()); }
    double AsFloat() const { return Valor.AsFloat(); }
    std::string AsString() const { return Valor.AsString(); }
    TDateTime AsDateTime() const { return Valor.AsDateTime(); }
};

// A statement on a connection and, once opened, its rows with a current row. The rows are fetched whole
// on Open, so the connection is free again as soon as Open returns.
class TMyQuery
{
public:
    explicit TMyQuery(TMyConnection* conexao = nullptr)
        : Connection(conexao)
    {
    }

    TMyConnection* Connection;
    std::string SQL;
    bool CachedUpdates = false;
    // Values of the ":name" parameters, by position: the first one in the text takes the first value.
    std::vector<TVariant> Params;

    void Open();
    void ExecSQL();
    void Close();

    int RecordCount() const { return static_cast<int>(FResultado.Linhas.size()); }
    bool IsEmpty() const { return FResultado.Linhas.empty(); }
    bool Eof() const { return FLinha >= FResultado.Linhas.size(); }
    void First() { FLinha = 0; }
    void Next()
    {
        if (!Eof())
            ++FLinha;
    }
    std::uint64_t RowsAffected() const { return FResultado.LinhasAfetadas; }

    int FieldCount() const { return static_cast<int>(FResultado.Colunas.size()); }
    // Letter case of the name does not matter; an unknown name fails with EDatabaseError.
    TField FieldByName(const std::string& nome) const;
    TField Fields(int indice) const;

private:
    TResultado FResultado;
    std::size_t FLinha = 0;
};
