// Main of the test programs that show windows: the application object on the offscreen platform, with
// message boxes in test mode (recorded, never shown), then GoogleTest.
#include "app/TAplicacao.h"
#include "util/TCaixaMensagem.h"

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TAplicacao aplicacao(argc, argv);
    TCaixaMensagem::AtivarModoTeste();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
