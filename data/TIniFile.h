#pragma once

#include <string>
#include <utility>
#include <vector>

// Read-only INI file with the Windows profile reading rules: a section header is the name in square brackets
// (a line that opens a bracket and never closes it is no header), section and key names match without regard
// to letter case, blanks around a value are dropped, one matching pair of enclosing quotes is removed,
// values are cut at 2047 characters, and anything missing or unreadable gives the caller's default.
// Opening a missing or unreadable file is not an error: every read then gives its default.
class TIniFile
{
public:
    static constexpr std::size_t TamanhoMaximoValor = 2047;

    explicit TIniFile(const std::string& caminho);
    // Reads from text already in memory (the same rules).
    static TIniFile DeTexto(const std::string& conteudo);

    std::string ReadString(const std::string& secao, const std::string& chave, const std::string& padrao) const;
    // Decimal, or hexadecimal after "$" or after "0x"/"0X" (when longer than two characters).
    int ReadInteger(const std::string& secao, const std::string& chave, int padrao) const;
    // An integer that is true when not 0; the default is read as 1 or 0.
    bool ReadBool(const std::string& secao, const std::string& chave, bool padrao) const;

    // The integer reading rule on its own.
    static int LerInteiro(const std::string& texto, int padrao);

private:
    TIniFile() = default;
    void Interpretar(const std::string& conteudo);
    const std::string* Procurar(const std::string& secao, const std::string& chave) const;

    struct TSecao
    {
        std::string Nome;
        std::vector<std::pair<std::string, std::string>> Valores;
    };
    std::vector<TSecao> FSecoes;
};
