// Whole song-level runs through the pause screen, the revive offer and the results screen: a
// restart builds a fresh run in a new scene without the loading scene, and the offer answers
// the run once.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "core/ui/SceneTags.h"
#include "dialogs/GameOverUI.h"
#include "dialogs/GameResurrection.h"
#include "dialogs/StopUI.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Transition.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "run/GameMapsLayer.h"
#include "run/LevelLoader.h"
#include "tests/support/Harness.h"
#include "tests/support/RunFixture.h"
#include "tests/support/TrackDriver.h"

namespace {

using testing_support::Harness;
using testing_support::RunFixture;
using testing_support::leadInRecord;
using testing_support::noteRecord;
using testing_support::pieceRecord;

// Shared by the reward flag in SetUp() and the loader, which must refer to the same level.
constexpr int kLevel = 1;

// Base for tests that play whole runs. Collisions start switched off, so a run reaches its end
// unless a test turns them on.
class RunRestartTest : public Harness {
protected:
    // The base class has to be set up before the save data is touched. UserData is a singleton, so
    // the switches set here apply to any run built later in the test.
    void SetUp() override {
        Harness::SetUp();
        data = UserData::getInstance();
        data->setIsCrash(false);
        // The first completion's reward is taken: the results screen grants at once, input follows.
        data->setLevelIsReceive(kLevel, true);
    }
    // Loads the real data of the level in the loader's order, music and then maps, and returns it
    // by value, so it outlives the local loader.
    static LevelData sampleLevel() {
        LevelLoader loader(kLevel, false, eng::Director::getInstance()->getVisibleSize());
        loader.initMusic();
        loader.loadMaps();
        return loader.levelData();
    }
    void tapNamed(eng::Node* root, const char* name) { tap(dynamic_cast<eng::ui::Widget*>(GameHelper::getChild(root, name))); }
    // The play layer of the running scene once a fade has handed it over.
    GameMapsLayer* newLayerAfterFade(eng::Scene* old) {
        // During the fade the running scene is the transition itself, which already differs from
        // the old one. Checking both conditions avoids looking for the play layer too early.
        const bool handedOver = advanceUntil(
            [&] { return runningScene() != old && !dynamic_cast<eng::TransitionScene*>(runningScene()); }, 5);
        EXPECT_TRUE(handedOver);
        eng::Scene* scene = runningScene();
        EXPECT_EQ(scene->getTag(), kRunSceneTag);
        // Null when the scene has no such layer, so callers assert on the result before using it.
        return dynamic_cast<GameMapsLayer*>(scene->getChildByTag(kPlayLayerTag));
    }
    // Sends a run event by hand with no data, which lets a test see which layers are still
    // listening.
    static void dispatch(const char* name) {
        eng::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, nullptr);
    }

    UserData* data = nullptr;
};

// Pauses a run after four seconds and restarts it from the pause screen. The new layer must hold
// the same level with cleared counters, and autoplay is switched on first so that turning it off
// can be observed.
TEST_F(RunRestartTest, APauseThenRestartBuildsAFreshRunWithAutoplayOff) {
    data->setIsTest(true);
    RunFixture run(sampleLevel());
    GameMapsLayer* old = run.layer();
    ASSERT_NE(old, nullptr);
    advance(4);
    old->gamePause();
    // The pause screen is looked up by tag only after these frames, and its restart panel is
    // tapped straight away.
    step(31);
    auto* stop = dynamic_cast<StopUI*>(run.scene()->getChildByTag(kStopUITag));
    ASSERT_NE(stop, nullptr);
    tapNamed(stop, "restartPanel");
    GameMapsLayer* fresh = newLayerAfterFade(run.scene());
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh, old);
    EXPECT_FALSE(data->getIsTest()) << "a restart from the pause screen turns autoplay off";
    EXPECT_EQ(fresh->level().noteTotal, old->level().noteTotal);
    EXPECT_EQ(fresh->level().noteEndBeat, old->level().noteEndBeat);
    EXPECT_EQ(fresh->tally().perfectCount, 0);
    // One event is sent after the handover: the new layer must count it and the old one must not.
    // A layer left subscribed would go on counting hits of a run it no longer belongs to.
    const int oldPerfect = old->tally().perfectCount;
    dispatch(kEventPerfect);
    EXPECT_EQ(fresh->tally().perfectCount, 1);
    EXPECT_EQ(old->tally().perfectCount, oldPerfect) << "the old layer hears nothing of the new run";
}

// Plays the level twice under autoplay and compares the two results, which would differ if any
// counter or note state leaked through the restart.
TEST_F(RunRestartTest, AnAutoplayRunRestartedFromItsResultsEndsWithTheSameCounters) {
    data->setIsTest(true);
    RunFixture run(sampleLevel());
    ASSERT_NE(run.layer(), nullptr);
    ASSERT_TRUE(advanceUntil([&] { return !run.results().empty(); }, 150));
    GameOverUI* first = run.results()[0];
    // Taken as a copy, because the first results screen belongs to a scene that the restart
    // replaces.
    const RunTally firstTally = first->tally();
    EXPECT_EQ(firstTally.completeCount, 1);
    // These bounds make sure the run really scored, so the comparison below is not between two
    // sets of zeros.
    EXPECT_GT(firstTally.perfectCount, 10);
    EXPECT_GT(firstTally.jumpCount, 0);
    step(40);  // the results' grant point: input is taken from then on
    tapNamed(first, "restartPanel");
    GameMapsLayer* fresh = newLayerAfterFade(run.scene());
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(data->getIsTest()) << "a restart from the results screen keeps autoplay";
    eng::Scene* second = runningScene();
    ASSERT_TRUE(advanceUntil([&] { return second->getChildByTag(kGameOverUITag) != nullptr; }, 150));
    auto* again = dynamic_cast<GameOverUI*>(second->getChildByTag(kGameOverUITag));
    ASSERT_NE(again, nullptr);
    const RunTally& t = again->tally();
    // Both arrays must list the counters in the same order, as they are compared by position. A
    // failure prints the index: 0 is perfectCount, 8 is progressPercent.
    const int firstCounts[] = {firstTally.perfectCount, firstTally.coolCount, firstTally.passCount, firstTally.missCount,
                               firstTally.jumpCount,    firstTally.flightCount, firstTally.glideCount,
                               firstTally.completeCount, firstTally.progressPercent};
    const int secondCounts[] = {t.perfectCount, t.coolCount,  t.passCount,     t.missCount,      t.jumpCount,
                                t.flightCount,  t.glideCount, t.completeCount, t.progressPercent};
    for (size_t i = 0; i < std::size(firstCounts); ++i) EXPECT_EQ(secondCounts[i], firstCounts[i]) << "counter " << i;
    EXPECT_TRUE(data->getIsTest());
}

// Adds a level that kills the player at a known point, so that the revive offer appears.
class RunReviveTest : public RunRestartTest {
protected:
    // A barrier at beat 24 of 120 under autoplay with collisions on: a death at about 20 %.
    static LevelData barrierLevel() {
        // Notes sit on the even beats from 2 to 120, 60 in all, spaced 71 per beat. The barrier at
        // 24 x 71 = 1704 therefore lines up with the note of beat 24, a fifth of the way through.
        std::vector<NOTE_INFO> notes = {leadInRecord(120)};
        for (int beat = 2; beat <= 120; beat += 2) notes.push_back(noteRecord(beat, beat * 71.0f, 220));
        return testing_support::bucketLevel({pieceRecord(2, 1, 24 * 71, 182)}, notes, 120);
    }
    // Turns on autoplay and the collisions that SetUp() disabled, then waits for the death and for
    // the offer. It may return null, so callers assert on it.
    GameResurrection* dieIntoTheOffer(RunFixture& run) {
        data->setIsTest(true);
        data->setIsCrash(true);
        EXPECT_TRUE(advanceUntil([&] { return run.layer()->isDead; }, 30));
        EXPECT_GT(run.layer()->tally().progressPercent, 9);
        EXPECT_TRUE(advanceUntil([&] { return run.offer() != nullptr; }, 3));
        return run.offer();
    }
};

// An ignored offer must close by itself about five seconds after it appears: nothing at 4.9, the
// results by 5.1. The run is then told once that the game is over and never that it resumes.
TEST_F(RunReviveTest, AnUnansweredOfferEndsInTheResults) {
    RunFixture run(barrierLevel());
    ASSERT_NE(run.layer(), nullptr);
    GameResurrection* offer = dieIntoTheOffer(run);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getOffer(), 1);
    advance(4.9);
    EXPECT_TRUE(run.results().empty());
    advance(0.2);
    EXPECT_EQ(run.offer(), nullptr);
    ASSERT_EQ(run.results().size(), 1u);
    EXPECT_EQ(run.results()[0]->tally().completeCount, 0);
    EXPECT_EQ(run.events().count(kEventGameOver), 1);
    EXPECT_EQ(run.events().count(kEventResurgence), 0);
}

TEST_F(RunReviveTest, ARevivePaidInGoldContinuesTheRun) {
    // Exactly the price of one revive: the tap must accept a balance equal to the cost and leave
    // 0.
    data->setUserGoldNumber(400);
    RunFixture run(barrierLevel());
    ASSERT_NE(run.layer(), nullptr);
    GameResurrection* offer = dieIntoTheOffer(run);
    ASSERT_NE(offer, nullptr);
    step(20);
    tap(dynamic_cast<eng::ui::Widget*>(GameHelper::getChild(offer, "b_gold")));
    EXPECT_EQ(data->getUserGoldNumber(), 0);
    EXPECT_EQ(run.offer(), nullptr);
    // Read after paying but before the revival, so the later comparison shows that the run really
    // moves on instead of merely leaving the dead state.
    const float length = run.layer()->moveLength;
    ASSERT_TRUE(advanceUntil([&] { return run.layer()->isAutoPlay && !run.layer()->isDead; }, 3)) << "revived";
    advance(2);
    EXPECT_GT(run.layer()->moveLength, length) << "the run goes on";
    EXPECT_TRUE(run.results().empty());
    EXPECT_EQ(run.events().count(kEventResurgence), 1);
    EXPECT_EQ(run.events().count(kEventGameOver), 0);
}

}  // namespace
