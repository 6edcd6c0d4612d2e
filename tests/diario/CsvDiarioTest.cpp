// The journal's CSV, written from sends built here: no journal file involved.
#include "diario/CsvDiario.h"
#include "support/EnvioDiarioTeste.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

// The four identifier columns (authorisation, refund number, CPF, CNPJ) all hold one value; every other column
// keeps what the shared builder gives, so a row shows both what became of the value and that nothing else moved.
std::string LinhaComIdentificadores(const std::string& valor)
{
    TEnvioDiario e = EnvioDiarioTeste(valor, "2026-05-04T14:03:27-03:00", {});
    e.NuEstorno = valor;
    e.UsuarioCpf = valor;
    e.FilialCnpj = valor;
    std::ostringstream csv;
    EscreverCsvDiario(csv, {e});
    const std::string texto = csv.str();
    const std::size_t inicio = texto.find("\r\n") + 2;
    return texto.substr(inicio, texto.find("\r\n", inicio) - inicio);
}

TEST(CsvDiario, IdentifiersOfDigitsBecomeFormulasGivingTheirTextAndNothingFromOutsideDoes)
{
    const std::string digitos255(255, '7');
    const struct
    {
        std::string Valor;
        std::string Campo;
    } casos[] = {
        {"01234567890", "=\"01234567890\""}, // a leading zero a number would drop
        {"00623904000173", "=\"00623904000173\""}, // 14 digits, two of them leading zeros
        {"12345678901234567890", "=\"12345678901234567890\""}, // 20 digits
        {"0", "=\"0\""}, // the shortest
        {"", ""}, // nothing to keep: an empty cell, not a formula
        {digitos255, "=\"" + digitos255 + "\""},
        {digitos255 + "7", digitos255 + "7"}, // longer than a formula's text may be
        // Anything but ASCII digits is outside text and keeps the ordinary rules, formula guard included.
        {"=1+1", "'=1+1"}, // a formula
        {"=\"0123\"", "\"'=\"\"0123\"\"\""}, // this very form
        {"0123 ", "0123 "}, // digits and a space
        {"12;34", "\"12;34\""}, // a separator: quoted as ever
        {"12,34", "\"12,34\""}, // a comma, which a spreadsheet's import may take for one
        {"\xEF\xBC\x90\xEF\xBC\x91", "\xEF\xBC\x90\xEF\xBC\x91"}, // full-width digits
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Valor);
        const std::string& f = c.Campo;
        EXPECT_EQ(LinhaComIdentificadores(c.Valor),
            "04/05/2026 14:03:27;Ana Souza;" + f + ";\"Enviado, sem resposta ainda\";;;" + f + ";10;" + f + ";1;" + f
                + ";homologação;https://127.0.0.1:9443/farmaciahomologa/services/ServicoSolicitacaoWS;");
    }
}

} // namespace
