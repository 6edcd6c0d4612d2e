/*
 * Checks TBibliotecaDinamica. It loads libc, calls strlen through a typed lookup, and checks the
 * messages for a missing function and a library that cannot load.
 */
#include "util/BibliotecaDinamica.h"
#include "util/Excecoes.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Returns the what() text of a thrown Exception; records a failure and returns an empty string
// when nothing is thrown.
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
    // The pointer type given to Funcao lets the result be called directly.
    EXPECT_EQ(libc.Funcao<decltype(&std::strlen)>("strlen")("abc"), 3u);
    EXPECT_EQ(Erro([&] { libc.Funcao("funcao_que_nao_existe"); }),
        "A biblioteca libc.so.6 não tem a função funcao_que_nao_existe");
    EXPECT_TRUE(Erro([] { TBibliotecaDinamica("libque-nao-existe.so.1"); })
                    .starts_with("Não foi possível carregar a biblioteca libque-nao-existe.so.1: "));
}
