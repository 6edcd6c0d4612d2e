/*
 * Tests TConnectionInfo's hex decoding and its reading of connection.conf from the executable's
 * folder, which the fixture points at a temporary folder. The instance is kept per process, and
 * GetInstance reads the file only when it creates the instance. For that reason the fixture
 * destroys it before and after each test, and tests that want a fresh read destroy it themselves.
 */
#include "data/EnderecoLocal.h"
#include "data/PastaExecutavel.h"
#include "data/UConnectionInfoClass.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectionInfo, DecodeHex)
{
    struct Caso
    {
        const char *armazenado, *esperado;
    };
    // An odd trailing digit is dropped ("61626" gives "ab"), and a non-hex character, blank or
    // sign anywhere gives "". Upper and lower case digits both decode, and the bytes come out as
    // they are.
    const Caso casos[] = {{"616263", "abc"}, {"61626", "ab"}, {"6G61", ""}, {"", ""}, {"6", ""},
        {"4c6f43616C", "LoCal"}, {"c3a9", "\xC3\xA9"}, {"61 62", ""}, {"-1", ""}};
    for (const Caso& c : casos)
        EXPECT_EQ(TConnectionInfo::DecodeHex(c.armazenado), c.esperado) << c.armazenado;
}

class ConnectionInfoArquivo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is set before the instance is destroyed, so the next GetInstance reads
        // connection.conf from the temporary folder.
        DefinirPastaExecutavel(Pasta.Caminho());
        TConnectionInfo::DestruirInstancia();
    }
    void TearDown() override
    {
        TConnectionInfo::DestruirInstancia();
        DefinirPastaExecutavel("");
    }
    void Escrever(const std::string& servidor)
    {
        // Every value is stored as hex; the password has blanks around it to show they are trimmed
        // before decoding.
        Pasta.Escrever("connection.conf",
            "[CONNECTION]\r\ndatabaseip=" + teste::Hex(servidor) + "\r\nDatabasename=" + teste::Hex("loja")
                + "\r\nUsuario=" + teste::Hex("kym") + "\r\nSenha= " + teste::Hex("s3nh@") + " \r\n");
    }
    teste::TPastaTemporaria Pasta;
};

TEST_F(ConnectionInfoArquivo, ReadsTheHexValuesOnce)
{
    Escrever("servidor:3307");
    TConnectionInfo& info = TConnectionInfo::GetInstance();
    EXPECT_EQ(info.GetDatabaseIP(), "servidor:3307");
    EXPECT_EQ(info.GetDatabasename(), "loja");
    EXPECT_EQ(info.GetUsuario(), "kym");
    EXPECT_EQ(info.GetSenha(), "s3nh@");
    // Rewriting the file after GetInstance changes nothing until the instance is destroyed.
    Escrever("outro");
    EXPECT_EQ(TConnectionInfo::GetInstance().GetDatabaseIP(), "servidor:3307"); // read once per process
}

TEST_F(ConnectionInfoArquivo, LocalhostInAnyCaseIsThisMachinesAddress)
{
    // Each spelling needs a fresh instance, because a file written after the first read would be
    // ignored.
    for (const char* texto : {"localhost", "LOCALHOST", "LocalHost"}) {
        TConnectionInfo::DestruirInstancia();
        Escrever(texto);
        EXPECT_EQ(TConnectionInfo::GetInstance().GetDatabaseIP(), PrimeiroEnderecoLocal()) << texto;
    }
    TConnectionInfo::DestruirInstancia();
    // With a port attached, "localhost" is kept as written.
    Escrever("localhost:3307");
    EXPECT_EQ(TConnectionInfo::GetInstance().GetDatabaseIP(), "localhost:3307");
}

TEST_F(ConnectionInfoArquivo, MissingOrBrokenFileGivesEmptySettings)
{
    // No connection.conf exists yet, so every setting is empty.
    EXPECT_EQ(TConnectionInfo::GetInstance().GetDatabaseIP(), "");
    TConnectionInfo::DestruirInstancia();
    // "zz" is not hex and the user value is binary, so both give "". The 5004-digit name is cut to
    // 2047 characters, and decoding drops the odd last digit, giving 1023 bytes.
    Pasta.Escrever("connection.conf",
        std::string("[connection]\nSenha=zz\nUsuario=\x01\xFF\nDatabasename=") + "6162" + std::string(5000, '6')
            + "\n");
    TConnectionInfo& info = TConnectionInfo::GetInstance();
    EXPECT_EQ(info.GetSenha(), "");
    EXPECT_EQ(info.GetUsuario(), "");
    EXPECT_EQ(info.GetDatabasename().size(), 2047u / 2); // the value is cut before it is decoded
}

} // namespace
