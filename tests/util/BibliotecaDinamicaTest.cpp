#include "util/BibliotecaDinamica.h"
#include "util/Excecoes.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

std::string Erro(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.what();
    }
    ADD_FAILURE() << "no error";
    return "";
}

} // namespace

TEST(BibliotecaDinamica, GivesTheFunctionsOfALoadedLibraryAndNamesWhatIsMissing)
{
    const TBibliotecaDinamica libc("libc.so.6");
    EXPECT_EQ(libc.Funcao<decltype(&std::strlen)>("strlen")("abc"), 3u);
    EXPECT_NE(Erro([&] { libc.Funcao("funcao_que_nao_existe"); }).find("funcao_que_nao_existe"), std::string::npos);
    EXPECT_NE(
        Erro([] { TBibliotecaDinamica("libque-nao-existe.so.1"); }).find("libque-nao-existe.so.1"), std::string::npos);
}
