/*
 * Loads connection.conf through TInstanciaUnica, which is given LoadFromFile and keeps one
 * instance. Every value of section "connection" is hex-decoded. GetConnection opens the settings
 * connection through TDao from GetDatabaseIP and the stored database, user and password. The
 * connection is kept until the instance is destroyed, and the destructor closes it.
 */
#include "data/UConnectionInfoClass.h"

#include "data/EnderecoLocal.h"
#include "data/PastaExecutavel.h"
#include "data/TIniFile.h"
#include "data/TInstanciaUnica.h"
#include "data/TMyConnection.h"
#include "data/UDao.h"
#include "util/Texto.h"

namespace {
const char* const Secao = "connection";
} // namespace

TConnectionInfo& TConnectionInfo::GetInstance()
{
    return TInstanciaUnica<TConnectionInfo>::Obter(&TConnectionInfo::LoadFromFile);
}

void TConnectionInfo::DestruirInstancia()
{
    TInstanciaUnica<TConnectionInfo>::Destruir();
}

TConnectionInfo::~TConnectionInfo()
{
    if (Connection)
        Connection->Close();
}

std::string TConnectionInfo::ConfigFileName()
{
    return PastaExecutavel() + "connection.conf";
}

std::string TConnectionInfo::DecodeHex(const std::string& armazenado)
{
    std::string r;
    r.reserve(armazenado.size() / 2);
    // Walks in pairs and stops before a lone last digit: "0a1" yields one byte of value 10.
    for (std::size_t i = 0; i + 1 < armazenado.size(); i += 2) {
        const int alto = Texto::ValorDigitoHex(armazenado[i]), baixo = Texto::ValorDigitoHex(armazenado[i + 1]);
        // One bad pair drops the whole value, not only the rest of it.
        if (alto < 0 || baixo < 0)
            return {};
        r += static_cast<char>(alto * 16 + baixo);
    }
    return r;
}

void TConnectionInfo::LoadFromFile()
{
    const TIniFile ini(ConfigFileName());
    auto ler = [&](const char* chave) { return DecodeHex(ini.ReadString(Secao, chave, "")); };
    DatabaseIP = ler("DatabaseIP");
    MacAdress = ler("MacAdress");
    // An undecodable or non-numeric value gives 0.
    CodFisica = Texto::StrToIntDef(ler("CodFisica"), 0);
    Databasename = ler("Databasename");
    Usuario = ler("Usuario");
    Senha = ler("Senha");
    Name = ler("Name");
    Cnpj = ler("Cnpj");
}

std::string TConnectionInfo::GetDatabaseIP() const
{
    // "LocalHost" matches, but "localhost:3307" does not and is returned as it stands.
    if (Texto::Minusculas(DatabaseIP) == "localhost")
        return PrimeiroEnderecoLocal();
    return DatabaseIP;
}

TMyConnection& TConnectionInfo::GetConnection()
{
    // If CriarConexao throws, Connection stays empty, so the next call tries again.
    if (!Connection)
        Connection = TDao::CriarConexao(GetDatabaseIP(), GetDatabasename(), GetUsuario(), GetSenha());
    return *Connection;
}
