/*
 * Checks TPreAtendimento: its Base64 encoding, the AES-128-CBC encryption of the branch CNPJ
 * against the openssl command line, and AbrirAtendimento. AbrirAtendimento reads the branch row,
 * builds the portal address and hands it to the shell, where TShellGravador records it. The
 * AbrirAtendimento fixture inserts branch rows with the CNPJ given as raw SQL text, and each case
 * compares the one recorded address.
 */
#include "BuildSettings.h"
#include "support/BancoTeste.h"
#include "support/PastaTemporaria.h"
#include "support/ShellGravador.h"
#include "ui/UPreAtendimento.h"
#include "util/Excecoes.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace {

// AES-128-CBC of the zero-filled text by the openssl command, Base64 on one line.
std::string CriptografarComOpenssl(const std::string& texto)
{
    // Pads with zero bytes to a multiple of 16: 14 bytes become 16, 16 stay 16, 18 become 32, and
    // an empty text stays empty.
    std::string entrada = texto;
    entrada.resize((texto.size() + 15) / 16 * 16, '\0');
    teste::TPastaTemporaria pasta;
    pasta.Escrever("entrada", entrada);
    // -nopad because the padding is already done above; -a -A give Base64 on a single line. The
    // key and IV are the build's own, and the file path is single-quoted for the shell.
    const std::string comando = std::string("openssl enc -aes-128-cbc -nopad -a -A -K ") + BuildSettings::AesKeyHex
        + " -iv " + BuildSettings::AesIvHex + " -in '" + pasta.Caminho() + "entrada'";
    // pclose is the deleter, so the process is waited for however the function returns.
    std::unique_ptr<FILE, int (*)(FILE*)> processo(popen(comando.c_str(), "r"), pclose);
    if (!processo)
        return "<openssl não executou>";
    std::string saida;
    char bloco[256];
    while (const std::size_t n = fread(bloco, 1, sizeof bloco, processo.get()))
        saida.append(bloco, n);
    // Drops the trailing newline openssl writes, leaving only Base64 characters.
    while (!saida.empty() && (saida.back() == '\n' || saida.back() == '\r'))
        saida.pop_back();
    return saida;
}

TEST(PreAtendimento, CodificarBase64IsStandardBase64)
{
    const struct
    {
        std::string bytes, base64;
    } casos[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xfb\xff\xbf\x00", 4), "+/+/AA=="},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(TPreAtendimento::CodificarBase64(caso.bytes), caso.base64);
    // Long input: no line breaks anywhere.
    const std::string longo = TPreAtendimento::CodificarBase64(std::string(300, '\x7f'));
    // 300 bytes are 100 groups of 3, so 400 characters with no padding.
    EXPECT_EQ(longo.size(), 400u);
    EXPECT_EQ(longo.find('\n'), std::string::npos);
}

TEST(PreAtendimento, CriptografarMatchesOpensslWithZeroFillingAndNoExtraBlock)
{
    const struct
    {
        std::string texto;
        std::size_t tamanho; // Base64 characters
        std::string fim;
    } casos[] = {
        {"11222333000181", 24, "=="}, // 14 bytes: one block
        {"1122233300018112", 24, "=="}, // exactly 16: still one block
        {"11.222.333/0001-81", 44, "="}, // 18 bytes: two blocks
        {"", 0, ""},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto);
        const std::string cifrado = TPreAtendimento::Criptografar(caso.texto);
        EXPECT_EQ(cifrado, CriptografarComOpenssl(caso.texto));
        EXPECT_EQ(cifrado.size(), caso.tamanho);
        EXPECT_TRUE(cifrado.ends_with(caso.fim));
        if (caso.fim == "=") {
            EXPECT_FALSE(cifrado.ends_with("=="));
        }
    }
}

class AbrirAtendimento : public teste::TesteComBanco
{
protected:
    teste::TShellGravador Shell;

    void Filial(const std::string& cgc)
    {
        // The value is pasted in as written, so callers pass quoted text or NULL.
        Banco->Executar("INSERT INTO filial (filial_id, nome, cgc) VALUES (1, 'Matriz', " + cgc + ")");
    }
};

TEST_F(AbrirAtendimento, BuildsThePortalAddressFromTheBranchCnpj)
{
    const std::string portal = BuildSettings::PortalUrl;
    const std::string formatado = "11.222.333/0001-81";
    const struct
    {
        std::string cgc, contexto, endereco;
    } casos[] = {
        // As stored, punctuation included, and the context with its blanks and accent as they are.
        {"'" + formatado + "'", "Cancelar Farmácia Popular",
            portal + "/atendimento?cnpj=" + CriptografarComOpenssl(formatado)
                + "&segmento=farma&produto=Kym&contexto=Cancelar Farmácia Popular"},
        {"'11222333000181'", "",
            portal + "/atendimento?cnpj=" + CriptografarComOpenssl("11222333000181") + "&segmento=farma&produto=Kym"},
        {"'11.222.333/0001-82'", "Tela", portal}, // wrong check digit
        {"'00000000000000'", "Tela", portal}, // a run of equal digits is refused
        {"''", "Tela", portal},
        {"NULL", "Tela", portal},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.cgc);
        // Clears the table so each case has exactly one branch row.
        Banco->Executar("DELETE FROM filial");
        Filial(caso.cgc);
        Shell.Abertos.clear();
        TPreAtendimento::AbrirAtendimento(caso.contexto);
        ASSERT_EQ(Shell.Abertos.size(), 1u);
        EXPECT_EQ(Shell.Abertos[0], caso.endereco);
    }
}

TEST_F(AbrirAtendimento, MissingBranchRowOpensThePortalAndAShellFailureIsSilent)
{
    // Makes the recorded shell fail; the address is still recorded and AbrirAtendimento does not
    // throw.
    Shell.Falha = "sem navegador";
    EXPECT_NO_THROW(TPreAtendimento::AbrirAtendimento("Tela"));
    ASSERT_EQ(Shell.Abertos.size(), 1u);
    EXPECT_EQ(Shell.Abertos[0], BuildSettings::PortalUrl);
}

TEST_F(AbrirAtendimento, ABranchIdThatIsNotANumberFailsBeforeAnythingOpens)
{
    Filial("'11222333000181'");
    // The branch id comes from this ini entry. A non-numeric value raises EConvertError before any
    // address is handed to the shell.
    EscreverSistemaIni("[FilialMatriz]\r\nusa_fislogica=1\r\nCodLogica=1 OR 1=1\r\n");
    EXPECT_THROW(TPreAtendimento::AbrirAtendimento("Tela"), EConvertError);
    EXPECT_TRUE(Shell.Abertos.empty());
}

} // namespace
