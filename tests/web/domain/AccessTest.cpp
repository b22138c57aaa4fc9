// Who may use the page: sessions that end when idle, the lock-out after wrong logins,
// and the headers the server reads its facts from.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "web/domain/Access.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Every time the session and throttle tests pass is in milliseconds, so this is one hour in that
// unit.
constexpr int64_t kHour = 60LL * 60 * 1000;

TEST(Sessions, LastWhileUsedAndEndTwelveHoursAfterTheLastRequest) {
    SessionTable table;
    // The session starts at time 0; the loop uses it at 11, 22, 33, 44 and 55 hours, and no gap
    // between uses reaches twelve hours.
    table.Add("token", {"admin", "csrf", 0});
    // Used every eleven hours, a session lives on.
    for (int64_t now = 11 * kHour; now <= 55 * kHour; now += 11 * kHour) {
        ASSERT_TRUE(table.Use("token", now)) << now;
    }
    // Looking does not keep it alive; twelve idle hours end it, for good.
    EXPECT_TRUE(table.Peek("token", 55 * kHour + 12 * kHour));
    // At 67 hours Peek still finds the session, and Peek does not renew it; one millisecond later
    // Use fails, and the next Use at exactly 67 hours also fails, so the expired session was
    // removed rather than only refused.
    EXPECT_FALSE(table.Use("token", 55 * kHour + 12 * kHour + 1));
    EXPECT_FALSE(table.Use("token", 55 * kHour + 12 * kHour));
    EXPECT_EQ(table.Count(), 0U);
}

TEST(Sessions, UnknownTokensFindNothingAndAFloodForgetsTheIdlestOnly) {
    SessionTable table;
    EXPECT_FALSE(table.Use("", 0));
    // Session i is added at time i, and "0" is then used at time i, so "0" is always the freshest;
    // once the table is full, each addition drops the idlest, and "1" is the first of those.
    for (size_t i = 0; i < SessionTable::kMaxSessions + 10; ++i) {
        table.Add(std::to_string(i), {"admin", "c", static_cast<int64_t>(i)});
        // The first one keeps being used.
        ASSERT_TRUE(table.Use("0", static_cast<int64_t>(i))) << i;
    }
    EXPECT_EQ(table.Count(), SessionTable::kMaxSessions);
    EXPECT_TRUE(table.Peek("0", 100));
    EXPECT_FALSE(table.Peek("1", 100));
    table.Clear();
    EXPECT_FALSE(table.Peek("0", 100));
}

TEST(LoginThrottle, FiveWrongLoginsLockTheAddressForAMinuteAndSayItOnce) {
    LoginThrottle throttle;
    // Failures below kMaxFailures neither report nor lock.
    for (int i = 1; i < LoginThrottle::kMaxFailures; ++i) {
        EXPECT_FALSE(throttle.Failed("10.0.0.9", i));
        EXPECT_FALSE(throttle.Locked("10.0.0.9", i));
    }
    // The lock runs kLockMs from the failure that caused it, so 1000 ms later kLockMs - 1000 is
    // left.
    EXPECT_TRUE(throttle.Failed("10.0.0.9", 10)) << "the fifth locks, and says so";
    EXPECT_TRUE(throttle.Locked("10.0.0.9", 10));
    EXPECT_EQ(throttle.LockedForMs("10.0.0.9", 10 + 1000), LoginThrottle::kLockMs - 1000);
    EXPECT_FALSE(throttle.Failed("10.0.0.9", 20)) << "told once";
    EXPECT_FALSE(throttle.Locked("10.0.0.7", 10)) << "another address is not touched";
    // After the minute: unlocked, and five more tries before the next lock.
    const int64_t after = 10 + LoginThrottle::kLockMs;
    // The lock is over at exactly 10 + kLockMs, and the failure count has started again.
    EXPECT_FALSE(throttle.Locked("10.0.0.9", after));
    for (int i = 1; i < LoginThrottle::kMaxFailures; ++i) {
        EXPECT_FALSE(throttle.Failed("10.0.0.9", after + i));
    }
    EXPECT_TRUE(throttle.Failed("10.0.0.9", after + 9));
}

TEST(LoginThrottle, AGoodLoginStartsTheCountAgainAndTheTableStaysBounded) {
    LoginThrottle throttle;
    for (int i = 0; i < LoginThrottle::kMaxFailures - 1; ++i) {
        (void)throttle.Failed("::1", i);
    }
    // Without this reset, the failure at time 10 would be the fifth and would lock.
    throttle.Succeeded("::1");
    EXPECT_FALSE(throttle.Failed("::1", 10));
    // Wrong logins from ever new addresses forget the quietest, not the locked one.
    for (int i = 0; i < LoginThrottle::kMaxFailures; ++i) {
        (void)throttle.Failed("192.0.2.1", 20 + i);
    }
    // The address locked above still reads as locked after three times kMaxTracked new addresses
    // have failed, so the table does not drop a locked address.
    for (size_t i = 0; i < 3 * LoginThrottle::kMaxTracked; ++i) {
        (void)throttle.Failed(std::to_string(i), 30);
    }
    EXPECT_TRUE(throttle.Locked("192.0.2.1", 40));
}

struct CookieCase {
    const char* header;
    std::optional<std::string> token;
};

// The cookie name must match whole, since a prefix or suffix does not count. Blanks and quotes
// around the value are dropped, and a name without '=' gives nothing.
TEST(Headers, TheSessionCookieIsFoundAmongOthers) {
    const CookieCase cases[] = {
        {"vexa_session=abc", "abc"},
        {"theme=dark; vexa_session=abc; other=1", "abc"},
        {" vexa_session = \"abc\" ", "abc"},
        {"xvexa_session=abc", std::nullopt},
        {"vexa_sessionx=abc; vexa_session=def", "def"},
        {"vexa_session", std::nullopt},
        {"", std::nullopt},
    };
    for (const CookieCase& c : cases) {
        EXPECT_EQ(CookieValue(c.header, "vexa_session"), c.token) << c.header;
    }
}

// Entries are sorted by descending q, with no q meaning 1. A q of 0, an unreadable q or one above
// 1 drops that entry, and so do blank tags.
TEST(Headers, AcceptLanguageIsOrderedByWeight) {
    EXPECT_THAT(PreferredLanguages("en-US,en;q=0.9,es;q=0.8"), ElementsAre("en-US", "en", "es"));
    EXPECT_THAT(PreferredLanguages("de;q=0.5, es-AR;q=0.7, en;q=0.6"),
                ElementsAre("es-AR", "en", "de"));
    EXPECT_THAT(PreferredLanguages("en;q=0, es"), ElementsAre("es"));
    EXPECT_THAT(PreferredLanguages("fr, en;q=junk, es;q=2"), ElementsAre("fr"));
    EXPECT_THAT(PreferredLanguages(""), IsEmpty());
    EXPECT_THAT(PreferredLanguages(" , ;q=1"), IsEmpty());
}

// Strings of different lengths never match, even when one is a prefix of the other.
TEST(Headers, SecretsCompareWhole) {
    EXPECT_TRUE(SameSecret("abc", "abc"));
    EXPECT_FALSE(SameSecret("abc", "abd"));
    EXPECT_FALSE(SameSecret("abc", "abcd"));
    EXPECT_FALSE(SameSecret("", "a"));
    EXPECT_TRUE(SameSecret("", ""));
}

}  // namespace
