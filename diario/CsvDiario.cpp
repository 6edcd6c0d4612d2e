#include "diario/CsvDiario.h"

#include "diario/MomentoDiario.h"

#include <charconv>
#include <iterator>
#include <string_view>

namespace {

const char* const Cabecalho[]
    = {"Data e hora", "Operador", "Autorização", "Desfecho", "Código", "Mensagem do serviço", "Nº do estorno",
        "Código do operador", "CPF do operador", "Filial", "CNPJ da filial", "Ambiente", "URL", "Produtos"};

// A field as the spreadsheet reads it back: quoted when it holds a separator, a quote or a line break. A comma
// counts as a separator too: a spreadsheet's import offers it among the separators by default, and a decimal
// comma or "Enviado, sem resposta ainda" would then split its field in two. A text
// that a spreadsheet would take for a formula (the service's message is outside input) starts with an
// apostrophe instead.
std::string Campo(std::string texto)
{
    if (!texto.empty() && std::string_view("=+-@\t\r").find(texto.front()) != std::string_view::npos)
        texto.insert(0, 1, '\'');
    if (texto.find_first_of(";,\"\r\n") == std::string::npos)
        return texto;
    std::string aspas = "\"";
    for (char c : texto) {
        aspas += c;
        if (c == '"')
            aspas += '"';
    }
    return aspas + "\"";
}

// An identifier (authorisation, CPF, CNPJ, refund number) kept as text. Bare digits are a number to a
// spreadsheet: 01234567890 loses its 0, and 14 digits or more show as 1,23457E+19, those past the 15th lost.
// Quoting the field does not help (0123 is still read as 123) and an apostrophe would stay in the cell.
// ="01234567890" is a formula whose value is that text: Excel shows 01234567890, and so does LibreOffice Calc with
// "Evaluate formulas" ticked on import; left unticked (its default) Calc shows the text ="01234567890", every digit
// still there. A program splitting on ";" finds the digits between =" and ". Only a run of ASCII digits checked
// here gets this form, so no outside text becomes a formula: anything else is an ordinary, guarded field. Excel
// takes at most 255 characters in a formula's text, so a longer run stays ordinary too; empty stays empty.
std::string Identificador(const std::string& texto)
{
    const bool digitos
        = !texto.empty() && texto.size() <= 255 && texto.find_first_not_of("0123456789") == std::string::npos;
    return digitos ? "=\"" + texto + "\"" : Campo(texto);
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
        const std::string campos[]
            = {Campo(DataHoraBrasileira(e.Momento)), Campo(e.UsuarioNome), Identificador(e.Autorizacao),
                Campo(TextoSituacao(e.Situacao)), Campo(e.Codigo), Campo(e.Mensagem), Identificador(e.NuEstorno),
                Campo(std::to_string(e.UsuarioId)), Identificador(e.UsuarioCpf), Campo(std::to_string(e.FilialId)),
                Identificador(e.FilialCnpj), Campo(e.Ambiente), Campo(e.Url), Campo(Produtos(e.Produtos))};
        static_assert(std::size(campos) == std::size(Cabecalho));
        for (std::size_t i = 0; i < std::size(campos); ++i)
            saida << (i ? ";" : "") << campos[i];
        saida << "\r\n";
    }
}
