/*
 * Checks the GameHelper functions that only look up or compute: level and pet orders, name and
 * colour tables, local time, string splitting and float comparison. No scene is needed; what the
 * tests share is the clock, the log and the random source behind those functions. Most rows sit at
 * the ends of a table, because what an id outside it gives differs: the first entry and a log line
 * for levels and pets, an empty name, or white.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/ui/GameHelper.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;

class GameHelperTablesTest : public Harness {};

// The carousel opens on level 7 and ends on the world level; the order and the lookup by
// index agree at both ends and where level 7 left its place.
TEST_F(GameHelperTablesTest, LevelOrderPutsLevelSevenFirstAndTheWorldLevelLast) {
    std::vector<int> order = GameHelper::getLevelIdSort();
    // Asserted, not expected: the lines below index the vector and would read past its end if it
    // were shorter.
    ASSERT_EQ(order.size(), static_cast<size_t>(GameHelper::kLevelCount));
    EXPECT_EQ(order.front(), 7);
    EXPECT_EQ(order.back(), GameHelper::kLevelCount);
    // Moving 7 to the front shifts 1 to 6 up by one place, so index 6 holds 6. From index 7 on
    // each index holds itself plus one: 7 gives 8, and 24 gives 25.
    EXPECT_EQ(order[6], 6);
    EXPECT_EQ(order[7], 8);
    EXPECT_EQ(GameHelper::getLevelIdAt(0), order.front());
    EXPECT_EQ(GameHelper::getLevelIdAt(GameHelper::kLevelCount - 1), order.back());
}

TEST_F(GameHelperTablesTest, OutOfRangeIdsFallBackToTheFirstEntryWithALogLine) {
    eng::LogCapture capture;
    // Levels are looked up by index from 0, so 25 is the first one past the end. Pets are looked
    // up by role number from 1, which makes 0 and 11 the nearest misses there.
    EXPECT_EQ(GameHelper::getLevelIdAt(25), 7);
    EXPECT_EQ(GameHelper::getLevelIdAt(-1), 7);
    EXPECT_EQ(GameHelper::getRolePetId(0), 1);
    EXPECT_EQ(GameHelper::getRolePetId(11), 1);
    // One line for each of the four misses. The count is taken before the valid lookups that
    // follow.
    EXPECT_EQ(capture.lines().size(), 4u);
    EXPECT_EQ(GameHelper::getRolePetId(4), 12);
    EXPECT_EQ(GameHelper::getRolePetId(10), 18);
}

// Entry r - 1 of the pet order is the pet of role r: the ends of both agree.
TEST_F(GameHelperTablesTest, RolePetOrderEndsAreThePetsOfTheFirstAndLastRole) {
    std::vector<int> pets = GameHelper::getRolePetIdSort();
    ASSERT_EQ(pets.size(), static_cast<size_t>(GameHelper::kRoleCount));
    EXPECT_EQ(pets.front(), 1);
    EXPECT_EQ(pets.back(), 18);
    EXPECT_EQ(GameHelper::getRolePetId(1), pets.front());
    EXPECT_EQ(GameHelper::getRolePetId(GameHelper::kRoleCount), pets.back());
}

TEST_F(GameHelperTablesTest, NameTablesAndTheirEnds) {
    // The rows take the first and last id of a table and the ids just outside. A name outside its
    // table is empty, but getModelString answers Normal for 1 and 3 alike, so an unknown value
    // there cannot be told from a real one.
    struct Case {
        std::string got, want;
    } cases[] = {
        {GameHelper::getMusicName(1), "PHYLLIS"},
        {GameHelper::getMusicName(7), "BAMBI"},
        {GameHelper::getMusicName(9), "COMING SOON"},
        {GameHelper::getMusicName(0), ""},
        {GameHelper::getMusicName(10), ""},
        {GameHelper::getCdFileName(1), "cover_ellie"},
        {GameHelper::getCdFileName(6), "cover_kuraki"},
        {GameHelper::getCdFileName(7), ""},
        {GameHelper::getModelString(2), "Hard"},
        {GameHelper::getModelString(1), "Normal"},
        {GameHelper::getModelString(3), "Normal"},
        {GameHelper::getChannelName(11), "HUAWEI"},
        {GameHelper::getChannelName(17), "MEIZU"},
        {GameHelper::getChannelName(7), ""},
        {GameHelper::getChannelName(18), ""},
        {GameHelper::getAnimationFileName(1), "animationRun/Phyllis/phyllis"},
        {GameHelper::getAnimationFileName(7), "animationRun/Mirana/Mirana"},
        {GameHelper::getAnimationFileName(10), "animationRun/emily/emily"},
        {GameHelper::getAnimationFileName(0), ""},
        {GameHelper::getAnimationFileName(11), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(GameHelperTablesTest, LevelBackgroundColours) {
    EXPECT_EQ(GameHelper::getLevelBgColor(0), eng::Color3B(124, 99, 255));
    EXPECT_EQ(GameHelper::getLevelBgColor(13), eng::Color3B(252, 0, 116));
    EXPECT_EQ(GameHelper::getLevelBgColor(24), eng::Color3B(0, 65, 255));
    EXPECT_EQ(GameHelper::getLevelBgColor(25), eng::Color3B::WHITE);
    EXPECT_EQ(GameHelper::getLevelBgColor(-1), eng::Color3B::WHITE);
}

TEST_F(GameHelperTablesTest, RandomColourIsOneOfThree) {
    // Sixty draws make a chance failure negligible: with three equally likely colours, the odds of
    // missing one are about 3 * (2/3)^60, less than one in ten billion.
    bool seen[3] = {};
    for (int i = 0; i < 60; ++i) {
        eng::Color3B c = GameHelper::getColor();
        if (c == eng::Color3B(63, 239, 255)) seen[0] = true;
        else if (c == eng::Color3B(63, 255, 199)) seen[1] = true;
        else if (c == eng::Color3B(179, 133, 255)) seen[2] = true;
        else ADD_FAILURE() << "unexpected colour";
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST_F(GameHelperTablesTest, LocalTimeHelpers) {
    // kStartTime is 2026-03-14 10:00:00 at UTC offset 0.
    EXPECT_EQ(GameHelper::chgTimeToDay(static_cast<long>(kStartTime)), 14);
    // Harness has the clock at 10:00, which leaves 14 hours until midnight.
    EXPECT_EQ(GameHelper::nowTimeTo24Difference(), 14 * 3600);
    eng::Clock::setFixed(kStartTime + 13 * 3600 + 59 * 60 + 30);  // 23:59:30
    EXPECT_EQ(GameHelper::nowTimeTo24Difference(), 30);
    eng::Clock::setFixed(kStartTime + 14 * 3600);  // midnight
    // Midnight belongs to the day that begins, so the result is a full 86400 and not 0.
    EXPECT_EQ(GameHelper::nowTimeTo24Difference(), 86400);
    // The offset moves the local day, not the moment: the same instant now reads 01:00, and an
    // hour less is left.
    eng::Clock::setUtcOffset(3600);  // 01:00 local
    EXPECT_EQ(GameHelper::nowTimeTo24Difference(), 86400 - 3600);
    EXPECT_EQ(GameHelper::chgTimeToDay(static_cast<long>(kStartTime + 14 * 3600)), 15);
    EXPECT_FALSE(GameHelper::isSetSystemTime(0, "any"));
}

TEST_F(GameHelperTablesTest, PartitionStringSkipsEmptyPieces) {
    // The delimiters are a set of characters, each of which splits on its own, so one text may mix
    // commas and semicolons. Leading, trailing and doubled delimiters add no zeros: a caller
    // cannot tell from the result that a piece was empty.
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<int> want;
    } cases[] = {
        {"4000,,22000", ",", {4000, 22000}},
        {",1,2,", ",", {1, 2}},
        {"1;2,3", ",;", {1, 2, 3}},
        {"7x,8", ",", {7, 8}},  // atoi reads the leading digits
        {"", ",", {}},
        {",,,", ",", {}},
        {"12", "", {12}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameHelper::getPartitionString(c.text, c.delimiters), c.want) << c.text;
    }
}

TEST_F(GameHelperTablesTest, DistanceAndApproximately) {
    EXPECT_FLOAT_EQ(GameHelper::twoPointDist({0, 0}, {3, 4}), 5.0f);
    // Around 0 a difference of 0.00001 still counts as equal and 0.00002 does not; around 1,
    // 0.000005 passes and 0.0001 fails.
    EXPECT_TRUE(GameHelper::Approximately(1.0f, 1.0f));
    EXPECT_TRUE(GameHelper::Approximately(1.0f, 1.000005f));
    EXPECT_TRUE(GameHelper::Approximately(0.0f, -0.00001f));
    EXPECT_FALSE(GameHelper::Approximately(1.0f, 1.0001f));
    EXPECT_FALSE(GameHelper::Approximately(0.0f, 0.00002f));
}

}  // namespace
