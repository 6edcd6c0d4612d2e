#pragma once

#include <QTest>
#include <gtest/gtest.h>

namespace teste {
// How long a test that shows windows waits for what the event loop is to bring about before it fails.
inline constexpr int EsperaMaximaMs = 5000;
} // namespace teste

// Waits, running events, until `condicao` holds, and goes on at once when it does; after the waiting limit the
// test fails (EXPECT_) or ends (ASSERT_). For the gtest tests what QTRY_VERIFY is for Qt Test's.
#define EXPECT_EM_TEMPO(condicao)                                                                                      \
    EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(condicao); }, teste::EsperaMaximaMs))                   \
        << "never came to hold: " #condicao
#define ASSERT_EM_TEMPO(condicao)                                                                                      \
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(condicao); }, teste::EsperaMaximaMs))                   \
        << "never came to hold: " #condicao
