/*
 * Builds the support-portal address for the current branch and opens it. AbrirAtendimento reads
 * the branch's CNPJ from the database and passes it to MontarEndereco. MontarEndereco checks the
 * CNPJ, then appends the encrypted value, the fixed segment and product fields and the optional
 * context. Criptografar zero-fills the text to whole 16-byte blocks, encrypts it with AES-128-CBC
 * through OpenSSL and passes the bytes to CodificarBase64. The key and IV are parsed from
 * build-time hex text once, on the first encryption.
 */
#include "ui/UPreAtendimento.h"

#include "BuildSettings.h"
#include "data/UConfigSistemaKYM.h"
#include "data/UDmGerente.h"
#include "ui/IShell.h"
#include "util/Excecoes.h"
#include "util/util.h"

#include <array>
#include <memory>
#include <openssl/evp.h>
#include <string_view>
#include <vector>

namespace {
using TBloco = std::array<unsigned char, 16>;

// The key and IV are 32 hex digits each; the build refuses anything else.
TBloco BlocoDeHex(std::string_view hexa)
{
    // Anything that is neither a decimal digit nor a-f is read as A-F, so the text must already be
    // valid hex.
    const auto digito = [](char c) -> unsigned char {
        if (c >= '0' && c <= '9')
            return static_cast<unsigned char>(c - '0');
        if (c >= 'a' && c <= 'f')
            return static_cast<unsigned char>(c - 'a' + 10);
        return static_cast<unsigned char>(c - 'A' + 10);
    };
    TBloco bloco {};
    // Byte i comes from digit 2i as the high nibble and digit 2i+1 as the low one, e.g. "3f" gives
    // 0x3F.
    for (std::size_t i = 0; i < bloco.size(); ++i)
        bloco[i] = static_cast<unsigned char>(digito(hexa[2 * i]) << 4 | digito(hexa[2 * i + 1]));
    return bloco;
}

struct TLiberaContexto
{
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
} // namespace

std::string TPreAtendimento::CodificarBase64(const std::string& bytes)
{
    if (bytes.empty())
        return {};
    // EVP_EncodeBlock writes 4 characters per started 3-byte group plus a terminating NUL, hence
    // the extra byte: 16 bytes need 4*6+1 = 25. The returned count leaves the NUL out, so the
    // string holds 24 characters.
    std::vector<unsigned char> saida(4 * ((bytes.size() + 2) / 3) + 1);
    const int n = EVP_EncodeBlock(
        saida.data(), reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return std::string(reinterpret_cast<const char*>(saida.data()), static_cast<std::size_t>(n));
}

std::string TPreAtendimento::Criptografar(const std::string& texto)
{
    if (texto.empty())
        return {};
    // Static, so the hex text is parsed on the first call only and kept for the rest of the
    // program.
    static const TBloco chave = BlocoDeHex(BuildSettings::AesKeyHex);
    static const TBloco iv = BlocoDeHex(BuildSettings::AesIvHex);

    // Zero filling instead of the cipher's own padding: the portal expects whole blocks and no extra one.
    std::string entrada = texto;
    // Rounds up to a multiple of 16. A 14-character CNPJ becomes 16 bytes, an 18-character
    // formatted one becomes 32, and a 16-byte text stays 16.
    entrada.resize((texto.size() + 15) / 16 * 16, '\0');
    std::string cifrado(entrada.size(), '\0');

    const std::unique_ptr<EVP_CIPHER_CTX, TLiberaContexto> ctx(EVP_CIPHER_CTX_new());
    int escritos = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, chave.data(), iv.data()) != 1
        || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1
        || EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(cifrado.data()), &escritos,
               reinterpret_cast<const unsigned char*>(entrada.data()), static_cast<int>(entrada.size()))
            != 1)
        throw Exception("Não foi possível criptografar o CNPJ da filial");
    // With padding off and whole blocks given, the final step writes no bytes. It is still
    // checked, and a failure throws the same exception as above.
    int finais = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(cifrado.data()) + escritos, &finais) != 1)
        throw Exception("Não foi possível criptografar o CNPJ da filial");
    // escritos + finais equals the zero-filled input length, so the ciphertext is exactly as long
    // as the padded text.
    cifrado.resize(static_cast<std::size_t>(escritos + finais));
    return CodificarBase64(cifrado);
}

std::string TPreAtendimento::MontarEndereco(const std::string& cnpj, const std::string& contexto)
{
    std::string endereco = BuildSettings::PortalUrl;
    // A CNPJ that CNPJValido rejects yields the bare portal address, with no query part and no
    // context.
    if (!CNPJValido(cnpj, true))
        return endereco;
    // Nothing is percent-encoded: the portal reads the Base64 text and the context as they are.
    endereco += "/atendimento?cnpj=" + Criptografar(cnpj) + "&" + "segmento=farma&produto=Kym";
    if (!contexto.empty())
        endereco += "&contexto=" + contexto;
    return endereco;
}

void TPreAtendimento::AbrirAtendimento(const std::string& contexto)
{
    const int filialId = TConfigSistemaKYM::FilialIdInteiro();
    const std::string cnpj
        = dmGerente->ConsultarValor("select cgc from filial where filial_id = :fid", std::string(), {filialId})
              .AsString();
    const std::string endereco = MontarEndereco(cnpj, contexto);
    // Only std::exception from the shell is swallowed. The database lookup above is outside the
    // try, so its errors still reach the caller.
    try {
        ShellAtual().Abrir(endereco);
    } catch (const std::exception&) {
        // The portal is a convenience; a browser that does not open is not worth an error box.
    }
}
