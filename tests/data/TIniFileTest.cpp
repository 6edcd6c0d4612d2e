#include "data/TIniFile.h"

#include <gtest/gtest.h>

TEST(TIniFile, ReadsWithWindowsRules)
{
    const TIniFile ini = TIniFile::DeTexto("[Sec]\r\nchave =  'valor' \r\n");
    EXPECT_EQ(ini.ReadString("SEC", "CHAVE", "x"), "valor");
}
