#pragma once

#include <memory>
#include <string>

class TMyConnection;
template <class T> class TInstanciaUnica;

// The connection settings of "connection.conf" (section "connection", every value hex-encoded), read once
// per process, and the settings connection that serves the server-identification query.
class TConnectionInfo
{
public:
    static TConnectionInfo& GetInstance();
    // Disconnects and destroys the settings connection, then forgets the instance (process end, tests).
    static void DestruirInstancia();

    // The server to connect to: the stored text, or this machine's first IPv4 address when the stored
    // text is "localhost" in any letter case. May carry ":port".
    std::string GetDatabaseIP() const;
    const std::string& GetDatabasename() const { return Databasename; }
    const std::string& GetUsuario() const { return Usuario; }
    const std::string& GetSenha() const { return Senha; }
    // Opened on the first call and kept; a failure leaves nothing behind, so the next call tries again.
    TMyConnection& GetConnection();

    // Each byte written as two hex digits; an odd trailing digit is ignored, any bad pair empties the value.
    static std::string DecodeHex(const std::string& armazenado);
    static std::string ConfigFileName();

    ~TConnectionInfo();

private:
    friend class TInstanciaUnica<TConnectionInfo>;
    TConnectionInfo() = default;
    void LoadFromFile();

    std::string MacAdress, Usuario, Senha, Databasename, DatabaseIP, Name;
    int CodFisica = 0;
    std::unique_ptr<TMyConnection> Connection;
    std::string Cnpj;
};
