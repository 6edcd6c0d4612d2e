#include "diario/CsvDiario.h"

#include "diario/MomentoDiario.h"

#include <charconv>
#include <iterator>
#include <string_view>

namespace {

const char* const Cabecalho[]
    = {"Data e hora", "Operador", "Autorização", "Desfecho", "Código", "Mensagem do serviço", "Nº do estorno",
        "Código do operador", "CPF do operador", "Filial", "CNPJ da filial", "Ambiente", "URL", "Produtos"};

// A field as the spreadsheet reads it back: quoted when it holds a separator, a quote or a line break. A text
// that a spreadsheet would take for a formula (the service's message is outside input) starts with an
// apostrophe instead.
std::string Campo(std::string texto)
{
    if (!texto.empty() && std::string_view("=+-@\t\r").find(texto.front()) != std::string_view::npos)
        texto.insert(0, 1, '\'');
    if (texto.find_first_of(";\"\r\n") == std::string::npos)
        return texto;
    std::string aspas = "\"";
    for (char c : texto) {
        aspas += c;
        if (c == '"')
            aspas += '"';
    }
    return aspas + "\"";
}

// Shortest form that reads back as the same number, with a decimal comma.
std::string Numero(double valor)
{
    char texto[64];
    const auto [fim, erro] = std::to_chars(texto, texto + sizeof texto, valor);
    std::string resultado(texto, erro == std::errc() ? fim : texto);
    for (char& c : resultado)
        if (c == '.')
            c = ',';
    return resultado;
}

std::string Produtos(const std::vector<TProdutoDiario>& produtos)
{
    std::string texto;
    for (const TProdutoDiario& p : produtos) {
        if (!texto.empty())
            texto += " | ";
        texto += p.Barras;
        if (p.Quantidade)
            texto += " enviado " + std::to_string(*p.Quantidade);
        if (p.QtEstornada)
            texto += " cancelado " + Numero(*p.QtEstornada);
        if (!p.Observacao.empty())
            texto += " - " + p.Observacao;
    }
    return texto;
}

} // namespace

void EscreverCsvDiario(std::ostream& saida, const std::vector<TEnvioDiario>& envios)
{
    saida << "\xEF\xBB\xBF";
    for (std::size_t i = 0; i < std::size(Cabecalho); ++i)
        saida << (i ? ";" : "") << Cabecalho[i];
    saida << "\r\n";
    for (const TEnvioDiario& e : envios) {
        const std::string campos[] = {DataHoraBrasileira(e.Momento), e.UsuarioNome, e.Autorizacao,
            TextoSituacao(e.Situacao), e.Codigo, e.Mensagem, e.NuEstorno, std::to_string(e.UsuarioId), e.UsuarioCpf,
            std::to_string(e.FilialId), e.FilialCnpj, e.Ambiente, e.Url, Produtos(e.Produtos)};
        static_assert(std::size(campos) == std::size(Cabecalho));
        for (std::size_t i = 0; i < std::size(campos); ++i)
            saida << (i ? ";" : "") << Campo(campos[i]);
        saida << "\r\n";
    }
}
