#pragma once

#include <string>

// Splitting of a server text ("host" or "host:port") shared by the connection configurers.
class TConfiguraConexaoBase
{
public:
    static constexpr int PortaPadrao = 3306;
    // Port 3306 when the text names none, or names one that is not a valid integer.
    static void SepararServidorPorta(const std::string& servidor, std::string& host, int& porta);
};
