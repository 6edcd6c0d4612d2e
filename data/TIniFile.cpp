#include "data/TIniFile.h"

#include "util/Arquivo.h"
#include "util/Texto.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <sstream>

namespace {
// Settings files are a few hundred bytes; anything past this is not read.
constexpr std::size_t TamanhoMaximoArquivo = 4 * 1024 * 1024;
} // namespace

TIniFile::TIniFile(const std::string& caminho)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> arquivo(AbrirArquivo(caminho, "rb"), std::fclose);
    if (!arquivo)
        return;
    // Read in small blocks: the file is read on every settings look-up, and a buffer of the whole limit would
    // cost far more than the file itself.
    std::string conteudo;
    char bloco[8192];
    while (conteudo.size() < TamanhoMaximoArquivo) {
        const std::size_t lidos
            = std::fread(bloco, 1, std::min(sizeof bloco, TamanhoMaximoArquivo - conteudo.size()), arquivo.get());
        if (lidos == 0)
            break;
        conteudo.append(bloco, lidos);
    }
    Interpretar(conteudo);
}

TIniFile TIniFile::DeTexto(const std::string& conteudo)
{
    TIniFile ini;
    ini.Interpretar(conteudo);
    return ini;
}

void TIniFile::Interpretar(const std::string& conteudo)
{
    std::string_view resto(conteudo);
    if (resto.starts_with("\xEF\xBB\xBF"))
        resto.remove_prefix(3);
    TSecao* atual = nullptr;
    while (!resto.empty()) {
        const std::size_t fim = resto.find_first_of("\r\n");
        const std::string linha = Texto::Trim(resto.substr(0, fim));
        resto.remove_prefix(fim == std::string_view::npos ? resto.size() : fim + 1);
        if (linha.empty() || linha[0] == ';')
            continue;
        // A header is the name in square brackets; a line that opens one and never closes it is no header, so
        // the keys after it stay in the section before it.
        if (const std::size_t fecha = linha.find(']'); linha[0] == '[' && fecha != std::string::npos) {
            FSecoes.push_back({Texto::Trim(linha.substr(1, fecha - 1)), {}});
            atual = &FSecoes.back();
            continue;
        }
        const std::size_t igual = linha.find('=');
        if (!atual || igual == std::string::npos)
            continue;
        atual->Valores.emplace_back(Texto::Trim(linha.substr(0, igual)), linha.substr(igual + 1));
    }
}

const std::string* TIniFile::Procurar(const std::string& secao, const std::string& chave) const
{
    const std::string s = Texto::Trim(secao), c = Texto::Trim(chave);
    for (const TSecao& sec : FSecoes) {
        if (!Texto::IguaisSemCaixa(sec.Nome, s))
            continue;
        for (const auto& [nome, valor] : sec.Valores)
            if (Texto::IguaisSemCaixa(nome, c))
                return &valor;
        return nullptr; // only the first section of that name is looked at
    }
    return nullptr;
}

std::string TIniFile::ReadString(const std::string& secao, const std::string& chave, const std::string& padrao) const
{
    const std::string* bruto = Procurar(secao, chave);
    if (!bruto)
        return padrao;
    std::string valor = Texto::Trim(*bruto);
    if (valor.size() >= 2 && (valor.front() == '"' || valor.front() == '\'') && valor.back() == valor.front())
        valor = valor.substr(1, valor.size() - 2);
    return Texto::PrimeirosCaracteres(valor, TamanhoMaximoValor);
}

int TIniFile::LerInteiro(const std::string& texto, int padrao)
{
    std::string_view hex;
    if (texto.size() > 2 && texto[0] == '0' && (texto[1] == 'x' || texto[1] == 'X'))
        hex = std::string_view(texto).substr(2);
    else if (!texto.empty() && texto[0] == '$')
        hex = std::string_view(texto).substr(1);
    else
        return Texto::StrToIntDef(texto, padrao);
    // Up to eight hex digits, read as the 32-bit pattern they spell ($FFFFFFFF is -1).
    while (hex.size() > 1 && hex.front() == '0')
        hex.remove_prefix(1);
    if (hex.empty() || hex.size() > 8)
        return padrao;
    unsigned long long v = 0;
    for (char c : hex) {
        const int d = Texto::ValorDigitoHex(c);
        if (d < 0)
            return padrao;
        v = v * 16 + static_cast<unsigned>(d);
    }
    return static_cast<int>(static_cast<unsigned int>(v));
}

int TIniFile::ReadInteger(const std::string& secao, const std::string& chave, int padrao) const
{
    return LerInteiro(ReadString(secao, chave, ""), padrao);
}

bool TIniFile::ReadBool(const std::string& secao, const std::string& chave, bool padrao) const
{
    return ReadInteger(secao, chave, padrao ? 1 : 0) != 0;
}
