/*
 * Covers the progress part of UserData: run counters, completion, badges, gift flags and unlocks.
 * Values are set through the public setters and read back through the getters, and the save file
 * is inspected where it matters whether something was stored. The counters are kept per level and,
 * apart from that, per role and level, and the two sets follow different rules for "Completeness".
 * Unlock tests also watch the posted notification and the audio log.
 */
#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "economy/DailyTasksMgr.h"
#include "engine/base/Clock.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/NotificationCenter.h"
#include "tests/core/save/UserDataTest.h"
#include "tests/support/Recorders.h"

namespace testing_support {
namespace {

// Counts since the log began, so a caller interested in one action subtracts the count taken
// before it.
int plays(const std::string& path) {
    int count = 0;
    for (const auto& call : eng::AudioEngine::getCallLog()) {
        if (call.op == "play2d" && call.path == path) ++count;
    }
    return count;
}

TEST_F(UserDataTest, RunCountersAddUpAndCompletenessKeepsTheMaximum) {
    struct Step {
        const char* name;
        int n;
        int expected;
    };
    // The steps share one document, so their order matters. "Completeness" goes 60, stays 60 at
    // 40, then rises to 80; "perfect" adds up as 10, 20 and, with a negative step, 15.
    const Step levelSteps[] = {
        {"Completeness", 60, 60}, {"Completeness", 40, 60}, {"Completeness", 80, 80},
        {"perfect", 10, 10},      {"perfect", 10, 20},      {"perfect", -5, 15},
    };
    for (const Step& s : levelSteps) {
        data()->setLevelDate(4, s.name, s.n);
        EXPECT_EQ(data()->getLevelDate(4, s.name), s.expected) << s.name << " after " << s.n;
    }
    // Per role every counter adds up, "Completeness" too.
    data()->setRoleLevelDate(2, 4, "Completeness", 5);
    // The second 5 makes 10, where the level's rule of keeping the maximum would leave 5.
    data()->setRoleLevelDate(2, 4, "Completeness", 5);
    EXPECT_EQ(data()->getRoleTaskDate(2, 4, "Completeness"), 10);
    EXPECT_EQ(data()->getRoleTaskDate(3, 4, "Completeness"), 0) << "another role's counter";
    EXPECT_EQ(data()->getLevelDate(4, "Completeness"), 80) << "the role counter is apart from the level's";
}

TEST_F(UserDataTest, CountersNeverWrapPastTheIntRange) {
    data()->setLevelDate(1, "jump", 2147483000);
    // The sum would be 4294966000, which wraps to -1296 in 32 bits; it is held at the largest int
    // instead.
    data()->setLevelDate(1, "jump", 2147483000);
    EXPECT_EQ(data()->getLevelDate(1, "jump"), 2147483647);
}

TEST_F(UserDataTest, ATaskCounterIsPerRoleOnlyWhenTheTaskNamesARole) {
    data()->setLevelDate(5, "jump", 7);
    data()->setRoleLevelDate(2, 5, "jump", 3);
    DailyTaskCfg anyRole;
    // RoleID keeps its default here, which selects the level's counter (7). The copy below sets
    // role 2 and so reads that role's counter (3).
    anyRole.LevelID = 5;
    DailyTaskCfg role2 = anyRole;
    role2.RoleID = 2;
    EXPECT_EQ(data()->getLevelDate(anyRole, "jump"), 7);
    EXPECT_EQ(data()->getLevelDate(role2, "jump"), 3);
}

TEST_F(UserDataTest, CompletionIsKeptOnlyWhenItDoesNotFall) {
    data()->setMusicCompletionOrModel(4, 2, 80, true);
    const std::string saved = rawSave();
    data()->setMusicCompletionOrModel(4, 2, 70, true);
    EXPECT_EQ(data()->getMusicCompletionOrModel(4, 2), 80);
    EXPECT_EQ(rawSave(), saved) << "a smaller completion changes nothing";
    // An equal completion does not count as a fall, and passing false leaves the file alone.
    data()->setMusicCompletionOrModel(4, 2, 80, false);
    EXPECT_EQ(data()->getMusicCompletionOrModel(4, 2), 80);
    EXPECT_EQ(data()->getMusicCompletionOrModel(4, 1), 0) << "normal is apart from hard";
    // The getter still answers 2 after this call, so the model set here has no effect on what
    // callers get.
    data()->setUserMusicModel(3, 1);
    EXPECT_EQ(data()->getUserMusicModel(3), 2) << "every level is played hard";
}

TEST_F(UserDataTest, BadgesAndGiftFlagsAnswerTheirSpecialValueUntilTheirParentExists) {
    EXPECT_TRUE(data()->getLevelIsNew(5));
    EXPECT_FALSE(data()->getLevelIsReceive(5));
    EXPECT_FALSE(data()->getUserIsReceiveLevel());
    // Writes the document out so that the file shows whether the three reads above inserted a
    // parent member.
    data()->record();
    EXPECT_FALSE(savedDocument().isMember("Level")) << "the parent test inserts nothing";
    EXPECT_FALSE(savedDocument().isMember("user"));

    // This creates the "Level" parent. Level 5 stays new because its own badge was not written,
    // and level 6 still reads false because its entry is absent.
    data()->setLevelIsReceive(5, true);
    EXPECT_TRUE(data()->getLevelIsNew(5));
    EXPECT_TRUE(data()->getLevelIsReceive(5));
    EXPECT_FALSE(data()->getLevelIsReceive(6));
    data()->setRoleIsNew(1, true);
    EXPECT_FALSE(data()->getRoleIsNew(1)) << "the first role is never new";
}

TEST_F(UserDataTest, ARoleUnlockStoresSoundsAndAnnouncesTheIdOrMinusOne) {
    NotificationRecorder recorder({kNotificationUnlockRole});
    struct Case {
        bool unlock;
        bool playSound;
        int posted;
    };
    // Both cases store the flag and post once. An unlock carries the role's id, 3; storing false
    // carries -1, so observers must handle an id that is no role.
    const Case cases[] = {{true, true, 3}, {false, false, -1}};
    for (const Case& c : cases) {
        recorder.clear();
        eng::Clock::advance(1.0);  // past the sound's interval
        const int soundsBefore = plays("effect/winning.mp3");
        data()->setRoleIsUnlock(c.unlock, 3, c.playSound, false);
        EXPECT_EQ(at(savedDocument(), {"roleIsUnlock", "3"}), c.unlock);
        ASSERT_EQ(recorder.records().size(), 1u);
        // The id travels as an eng::Integer object. The cast gives null for another type, which
        // the assertion catches before the value is read.
        auto* id = dynamic_cast<eng::Integer*>(recorder.records()[0].object);
        ASSERT_NE(id, nullptr);
        EXPECT_EQ(id->getValue(), c.posted);
        EXPECT_EQ(plays("effect/winning.mp3") - soundsBefore, c.playSound ? 1 : 0);
    }
}

TEST_F(UserDataTest, ALevelUnlockChangesNothingSinceEveryLevelIsOpen) {
    NotificationRecorder recorder({kNotificationUnlockLevel});
    data()->setLevelIsUnlock(true, 3, true, false);
    // The getter reads false even after an unlock, so this flag can't be used to tell whether a
    // level may be played.
    EXPECT_FALSE(data()->getLevelIsUnlock(3));
    EXPECT_EQ(recorder.records().size(), 0u);
    EXPECT_EQ(plays("effect/winning.mp3"), 0);
    EXPECT_FALSE(saveExists());
}

}  // namespace
}  // namespace testing_support
