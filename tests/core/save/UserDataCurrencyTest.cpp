/*
 * Drives the money setters and the heart functions of UserData and checks their effects together:
 * the notification posted, the sound played and the value in the save file. One loop covers gold,
 * diamonds and tickets through a table of getter and setter lambdas. An observer takes a snapshot
 * of the sound count and the file while the post is being delivered, which reveals the order of
 * steps inside a setter. The heart tests move a simulated clock, since the heart notification
 * comes late and depends on a running scene.
 */
#include <functional>
#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "engine/base/Clock.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "tests/core/save/UserDataTest.h"
#include "tests/support/Recorders.h"

namespace testing_support {
namespace {

constexpr const char* kMoneySound = "effect/money.mp3";

// Counts over the whole audio log, which earlier steps have added to, so callers compare the count
// before and after a call.
int moneySounds() {
    int count = 0;
    for (const auto& call : eng::AudioEngine::getCallLog()) {
        if (call.op == "play2d" && call.path == kMoneySound) ++count;
    }
    return count;
}

struct MoneyCase {
    const char* name;
    std::function<int(UserData*)> get;
    std::function<void(UserData*, int)> set;
    std::vector<std::string> path;
    // True when the sound is already in the audio log by the time observers run; false when it
    // follows the post.
    bool soundBeforePost;
};

// What each observer of "updateMoney" can see when the notification arrives.
struct AtPost {
    int sounds;
    Json::Value saved;
};

TEST_F(UserDataTest, MoneySettersPostAndSoundInTheirOrderAndSaveLast) {
    const MoneyCase cases[] = {
        {"gold", [](UserData* d) { return d->getUserGoldNumber(); },
         [](UserData* d, int n) { d->setUserGoldNumber(n); }, {"user", "goldNumber"}, false},
        {"diamonds", [](UserData* d) { return d->getUserDiamondNumber(); },
         [](UserData* d, int n) { d->setUserDiamondNumber(n); }, {"user", "diamondNumber"}, true},
        {"tickets", [](UserData* d) { return d->getUserTicketNumber(); },
         [](UserData* d, int n) { d->setUserTicketNumber(n); }, {"user", "ticketNumber"}, true},
    };
    for (const MoneyCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AtPost> posts;
        int observer = 0;
        // The address of the local int serves as the observer's identity for the removal below.
        // The lambda holds a reference to posts, so it must be removed before posts goes out of
        // scope at the end of the loop body.
        eng::NotificationCenter::getInstance()->addObserver(
            &observer, [&](eng::Ref*) { posts.push_back({moneySounds(), at(savedDocument(), c.path)}); },
            kNotificationUpdateMoney);

        const int start = c.get(data());
        // Each step is 1 s apart, past the money sound's interval.
        const struct {
            // Only a rise sounds. Gold starts at 888, so the steps set 988 (sound), 988 again
            // (silent) and 838 (silent), yet all three post and save.
            int amount;
            bool sounds;
        } steps[] = {{start + 100, true}, {start + 100, false}, {start - 50, false}};
        for (const auto& step : steps) {
            eng::Clock::advance(1.0);
            posts.clear();
            const int soundsBefore = moneySounds();
            // Read before the call with the same lookup the observer uses, so the two compare
            // equal even on the first gold step, when no gold has been saved.
            const Json::Value savedBefore = at(savedDocument(), c.path);

            c.set(data(), step.amount);

            ASSERT_EQ(posts.size(), 1u) << "one \"updateMoney\" per call";
            EXPECT_EQ(moneySounds() - soundsBefore, step.sounds ? 1 : 0) << "to " << step.amount;
            if (step.sounds) {
                // The difference at post time is 0 for gold, whose sound comes after the post, and
                // 1 for diamonds and tickets.
                EXPECT_EQ(posts[0].sounds - soundsBefore, c.soundBeforePost ? 1 : 0) << "sound against the post";
            }
            EXPECT_EQ(posts[0].saved, savedBefore) << "the file is written after the post";
            EXPECT_EQ(at(savedDocument(), c.path), step.amount);
            EXPECT_EQ(c.get(data()), step.amount);
        }
        eng::NotificationCenter::getInstance()->removeAllObservers(&observer);
    }
}

TEST_F(UserDataTest, HeartsStayFullWhateverIsSpent) {
    // Twenty losses are more than the 15 hearts, so a count that really went down would have run
    // out.
    for (int i = 0; i < 20; ++i) data()->lostHeart();
    EXPECT_EQ(data()->getHeart(), 15);
    EXPECT_TRUE(data()->isFullHeart());
    EXPECT_EQ(data()->restoreHeart(), 15);
    EXPECT_FALSE(saveExists()) << "spending a heart stores nothing";
}

TEST_F(UserDataTest, AddingHeartsStoresTheMaximumAndAnnouncesIt300msLater) {
    runScene(eng::Scene::create());
    NotificationRecorder recorder({kNotificationHeartChanged});

    data()->addHeart(3);
    // The value is in the file at once; only the notification waits.
    EXPECT_EQ(at(savedDocument(), {"heart"}), 15);
    advance(0.25);
    EXPECT_EQ(recorder.count(kNotificationHeartChanged), 0);
    // The clock is now at 0.35 s, past the 300 ms delay. The further second below shows that the
    // post does not repeat.
    advance(0.1);
    EXPECT_EQ(recorder.count(kNotificationHeartChanged), 1);
    advance(1.0);
    EXPECT_EQ(recorder.count(kNotificationHeartChanged), 1);
}

TEST_F(UserDataTest, AddingHeartsWithoutARunningSceneOnlyStores) {
    NotificationRecorder recorder({kNotificationHeartChanged});
    data()->fullHeart();
    EXPECT_EQ(at(savedDocument(), {"heart"}), 15);
    // Well past the 300 ms delay, so a post that was merely late would have been counted.
    advance(1.0);
    EXPECT_EQ(recorder.count(kNotificationHeartChanged), 0);
}

TEST_F(UserDataTest, HeartClockCountsFromTheLastLossTime) {
    writeSave(R"({"lost_heart_time": 1773482300})");  // 100 s before the start time
    // One heart takes 300 s: 100 s have passed, so 200 s are left and a third is restored.
    EXPECT_DOUBLE_EQ(data()->heartRestoredLeftTime(), 200);
    EXPECT_FLOAT_EQ(data()->heartRestoredPercent(), 100.0f * 1 / 3);
}

}  // namespace
}  // namespace testing_support
