/*
 * Checks how MontarUsuarioFarmacia fills the four credential texts from the test database's
 * usuario and filial rows. One branch row is inserted once; each case then replaces the operator
 * row and compares the operator field with the expected text. Both passwords and the branch login
 * are expected back exactly as stored, blanks and punctuation kept.
 */
#include "service/ServicoSolicitacaoWS1.h"

#include "support/BancoTeste.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

class Credenciais : public teste::TesteComBanco
{
};

TEST_F(Credenciais, TheOperatorIsHisValidCpfOrElseTheDigitsOfHisLogin)
{
    // The two literals are pasted into the INSERT as they are, so a case can give NULL or an empty
    // string, not only a quoted value.
    struct Caso
    {
        std::string Cpf; // SQL literal
        std::string UsuarioFp; // SQL literal
        std::string Esperado;
    };
    // A CPF whose check digits hold goes as its eleven digits, punctuation dropped. A wrong check
    // digit, ten digits, NULL or empty falls back to the digits of the login: 'ab-12.3' gives 123,
    // and 'x.y' or a NULL login gives an empty text.
    const Caso casos[] = {
        {"'529.982.247-25'", "'vend-99'", "52998224725"},
        {"'52998224725'", "NULL", "52998224725"},
        {"'529.982.247-26'", "'ab-12.3'", "123"}, // a wrong check digit
        {"'11111111111'", "'77'", "11111111111"}, // equal digits pass here
        {"'5299822472'", "'42'", "42"}, // ten digits
        {"NULL", "'x.y'", ""},
        {"''", "NULL", ""},
    };
    Banco->Executar(
        "INSERT INTO filial (filial_id, usuario_fp, senha_fp, modo_fp) VALUES (1, ' Farm.01 ', 'S-1 ', 'X')");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Cpf + " " + c.UsuarioFp);
        // The DELETE keeps exactly one operator, id 7, in each case. The password has blanks at
        // both ends to show they are not trimmed.
        Banco->Executar("DELETE FROM usuario; INSERT INTO usuario (usuario_id, nome, cpf, senha_fp, usuario_fp) VALUES "
                        "(7, 'Operador', "
            + c.Cpf + ", ' s3nh@ ', " + c.UsuarioFp + ")");
        const auto credenciais = MontarUsuarioFarmacia(7);
        EXPECT_EQ(credenciais->usuarioVendedor, c.Esperado);
        EXPECT_EQ(credenciais->senhaVendedor, " s3nh@ ");
        // The branch's login goes as stored, blanks and punctuation included.
        EXPECT_EQ(credenciais->usuarioFarmacia, " Farm.01 ");
        EXPECT_EQ(credenciais->senhaFarmacia, "S-1 ");
    }
}

TEST_F(Credenciais, MissingRowsGiveEmptyTexts)
{
    // The only rows belong to branch 2 and user 8. Asking for user 7 therefore finds no operator,
    // and every text comes back empty instead of raising an error.
    Banco->Executar("INSERT INTO filial (filial_id, usuario_fp, senha_fp) VALUES (2, 'outra', 'outra'); "
                    "INSERT INTO usuario (usuario_id, cpf, senha_fp, usuario_fp) VALUES (8, '52998224725', 'x', 'y')");
    const auto credenciais = MontarUsuarioFarmacia(7);
    EXPECT_EQ(credenciais->usuarioVendedor, "");
    EXPECT_EQ(credenciais->senhaVendedor, "");
    EXPECT_EQ(credenciais->usuarioFarmacia, "");
    EXPECT_EQ(credenciais->senhaFarmacia, "");
}

} // namespace
