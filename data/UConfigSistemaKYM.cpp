/*
 * Reads settings from sistema_kym.ini beside the executable, opening the file anew on each call,
 * and takes the branch id from it or from the server identification.
 */
#include "data/UConfigSistemaKYM.h"

#include "data/PastaExecutavel.h"
#include "data/TIniFile.h"
#include "data/UIdentificacaoServidorClass.h"
#include "util/Texto.h"

std::string TConfigSistemaKYM::ArquivoIni()
{
    return PastaExecutavel() + "sistema_kym.ini";
}

std::string TConfigSistemaKYM::LerString(const std::string& secao, const std::string& chave, const std::string& padrao)
{
    return TIniFile(ArquivoIni()).ReadString(secao, chave, padrao);
}

bool TConfigSistemaKYM::LerBool(const std::string& secao, const std::string& chave, bool padrao)
{
    return TIniFile(ArquivoIni()).ReadBool(secao, chave, padrao);
}

std::string TConfigSistemaKYM::FilialId()
{
    // Only the text "1" selects CodLogica, which is returned as stored, without checking that it
    // is a number.
    if (LerString("FilialMatriz", "usa_fislogica", "0") == "1")
        return LerString("FilialMatriz", "CodLogica", "0");
    return std::to_string(TIdentificacaoServidor::GetInstance().GetFilialId());
}

int TConfigSistemaKYM::FilialIdInteiro()
{
    // This conversion is what makes a bad CodLogica fail with an error.
    return Texto::StrToInt(FilialId());
}

bool TConfigSistemaKYM::LogFarmPopAtivo()
{
    return LerBool("log", "farmpop", false);
}
