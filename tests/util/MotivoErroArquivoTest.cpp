#include "util/MotivoErroArquivo.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

// The codes a folder or disk of the pharmacy gives, which a test running as root cannot all provoke.
TEST(MotivoErroArquivo, TheCodesMetAtTheCounterReadInPortuguese)
{
    const std::pair<int, const char*> casos[] = {
        {EACCES, "sem permissão de gravação, ou o arquivo está em uso por outro programa"},
        {EROFS, "a pasta está somente para leitura"},
        {ENOSPC, "disco cheio"},
        {ENOENT, "a pasta não existe"},
        {EINVAL, "erro 22 do sistema"},
    };
    for (const auto& [codigo, texto] : casos)
        EXPECT_EQ(MotivoErroArquivo(codigo), texto) << codigo;
}

} // namespace
