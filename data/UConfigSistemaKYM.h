#pragma once

#include <string>

// The system settings file "sistema_kym.ini", read anew on every call.
class TConfigSistemaKYM
{
public:
    static std::string ArquivoIni();
    static std::string LerString(const std::string& secao, const std::string& chave, const std::string& padrao);
    static bool LerBool(const std::string& secao, const std::string& chave, bool padrao);
    // The id of this installation's branch, as text: "CodLogica" when "usa_fislogica" is "1", otherwise the
    // identification row of the database. Callers convert it to an integer themselves.
    static std::string FilialId();
    // FilialId as a whole number; a text that is not one fails with EConvertError before any SQL runs.
    static int FilialIdInteiro();
    static bool LogFarmPopAtivo();
};
