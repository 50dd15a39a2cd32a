/*
 * Checks Base64 coding in both directions, the calendar read from a clock that can be fixed, and
 * the seeded random source. The clock and random tests run on the harness fixture, while the
 * Base64 cases need no fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Base64.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;
class BaseTest : public Harness {};

TEST(Base64Test, RoundTripsAndRejectsGarbage) {
    struct Case {
        std::string plain, encoded;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(eng::base64::encode(c.plain), c.encoded);
        std::vector<unsigned char> out;
        ASSERT_TRUE(eng::base64::decode(c.encoded, out)) << c.encoded;
        EXPECT_EQ(std::string(out.begin(), out.end()), c.plain);
    }
    std::vector<unsigned char> out;
    // Three kinds of malformed text: a length that is no multiple of four, padding inside a group,
    // and characters outside the alphabet after a valid group. The last must not leave the decoded
    // "foo" behind in `out`.
    EXPECT_FALSE(eng::base64::decode("Zm9", out));
    EXPECT_FALSE(eng::base64::decode("Z=9v", out));
    EXPECT_FALSE(eng::base64::decode("Zm9v!!!!", out));
    EXPECT_TRUE(out.empty());
}

TEST_F(BaseTest, ClockCalendarFollowsTheSetOffset) {
    eng::Clock::setFixed(kStartTime);
    auto date = eng::Clock::today();
    EXPECT_EQ(date.year, 2026);
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.day, 14);
    EXPECT_EQ(date.hour, 10);
    // The clock stands at 10:00, so 13 hours on is 23:00 of the same day and 14 hours on is
    // midnight, which belongs to the next.
    EXPECT_TRUE(eng::Clock::sameDay(eng::Clock::seconds(), eng::Clock::seconds() + 13 * 3600));
    EXPECT_FALSE(eng::Clock::sameDay(eng::Clock::seconds(), eng::Clock::seconds() + 14 * 3600));
    eng::Clock::setUtcOffset(-11 * 3600);  // the same instant is still the 13th
    EXPECT_EQ(eng::Clock::today().day, 13);
}

TEST_F(BaseTest, RandomIsRepeatableForASeed) {
    eng::Random::seed(7);
    int a = eng::Random::range(0, 1000);
    double b = eng::Random::real01();
    // Seeding again restarts the sequence, so the draws have to come in the same order: the
    // integer first, then the real.
    eng::Random::seed(7);
    EXPECT_EQ(eng::Random::range(0, 1000), a);
    EXPECT_EQ(eng::Random::real01(), b);
    for (int i = 0; i < 200; ++i) {
        int v = eng::Random::range(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 4);
    }
}

}  // namespace
