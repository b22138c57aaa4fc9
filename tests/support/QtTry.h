#pragma once
// Qt's QTRY_* macros report a timeout to QTest, which a GoogleTest program never reads:
// the test would end there, quietly, as passed. These wait the same way (the event loop
// runs meanwhile) and fail the GoogleTest test when the time runs out.
#include <gtest/gtest.h>

#include <QTest>

#undef QTRY_VERIFY_WITH_TIMEOUT
#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeoutMs)                                      \
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(expr); }, (timeoutMs))) \
        << "still false after " << (timeoutMs) << " ms: " #expr

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 5000)

#undef QTRY_COMPARE_WITH_TIMEOUT
#define QTRY_COMPARE_WITH_TIMEOUT(actual, expected, timeoutMs)                    \
    do {                                                                          \
        [[maybe_unused]] const bool vexaTryMet =                                  \
            QTest::qWaitFor([&] { return (actual) == (expected); }, (timeoutMs)); \
        ASSERT_EQ(actual, expected) << "after waiting " << (timeoutMs) << " ms";  \
    } while (false)

#undef QTRY_COMPARE
#define QTRY_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, 5000)
