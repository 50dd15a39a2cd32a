// A chart run with the real pause screen and revive offer: the pause screen's continue, restarts
// from the pause and results screens that play the same notes again, and the offers' prices and
// answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chartmode/BeanNote.h"
#include "core/save/UserData.h"
#include "core/ui/GameHelper.h"
#include "core/ui/SceneTags.h"
#include "dialogs/GameOverUI.h"
#include "dialogs/GameResurrection.h"
#include "dialogs/StopUI.h"
#include "engine/nodes/Transition.h"
#include "engine/ui/Widget.h"
#include "run/LevelAnimations.h"
#include "tests/support/ChartRunFixture.h"

namespace {

using testing_support::ChartRunTest;

// Taps every beat from 2 to 12: the run ends on the tap at beat 12.
constexpr const char* kChart =
    R"({"beat":[0,0,1]},{"beat":[2,0,1]},{"beat":[3,0,1]},{"beat":[4,0,1]},{"beat":[5,0,1]},{"beat":[6,0,1]},)"
    R"({"beat":[7,0,1]},{"beat":[8,0,1]},{"beat":[9,0,1]},{"beat":[10,0,1]},{"beat":[11,0,1]},{"beat":[12,0,1]})";
// The chart has 12 entries, but the one at beat 0 is only the lead and is not judged; beats 2 to
// 12 leave 11, the full perfect count of an autoplay run.
constexpr int kNotes = 11;

class ChartScreensTest : public ChartRunTest {
protected:
    void SetUp() override {
        ChartRunTest::SetUp();
        user = UserData::getInstance();
        user->setIsCrash(false);
        user->playMode = 2;
        user->chartArtLevel = 7;
        // The sheet's 7 matches the chartArtLevel set above, so change the two together.
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/gaming/ui/LevelRes_7.plist");
        loadLevelAnimations(0, user->getUserRoleID());
    }
    // Gives nullptr both when no direct child of the running scene has the tag and when that child
    // is another type, so one call serves checks for an open screen and for a closed one.
    template <typename T>
    T* screen(int tag) const {
        return dynamic_cast<T*>(runningScene()->getChildByTag(tag));
    }
    // The offer hangs under the play layer rather than the scene, so it is found by type among the
    // layer's children; nullptr means none is up.
    GameResurrection* offer() const {
        for (eng::Node* child : layer->getChildren()) {
            if (auto* shown = dynamic_cast<GameResurrection*>(child)) return shown;
        }
        return nullptr;
    }
    // Copies the ids rather than the note pointers, so the list can still be compared after a
    // restart has replaced the layer and its notes.
    std::vector<int> pendingIds() const {
        std::vector<int> ids;
        for (const BeanNote* note : layer->getSpawner()->getPendingNotes()) ids.push_back(note->getID());
        return ids;
    }
    // The new run a restart fades to, past its spawner's start.
    void takeTheRebuiltRun(eng::Scene* old) {
        // The fade is itself a scene that runs for a while, so a changed scene is not enough: the
        // wait also goes on until the running scene is no TransitionScene.
        ASSERT_TRUE(advanceUntil(
            [&] { return runningScene() != old && !dynamic_cast<eng::TransitionScene*>(runningScene()); }, 5));
        auto* fresh = dynamic_cast<GameMapsLayer2*>(runningScene()->getChildByTag(kPlayLayerTag));
        ASSERT_NE(fresh, nullptr);
        ASSERT_NE(fresh, layer);
        // The inherited pointer must follow the new run, because the tests read the tally and the
        // pending notes through it.
        layer = fresh;
        // The spawner is null until the run starts it, and pendingIds() dereferences it.
        ASSERT_TRUE(advanceUntil([&] { return layer->getSpawner() != nullptr; }, 3));
    }
    UserData* user = nullptr;
};

TEST_F(ChartScreensTest, ContinueResumesAfter180FramesAndTheHitNoteStaysJudged) {
    user->setIsTest(true);
    start(kChart);
    ASSERT_TRUE(advanceUntil([&] { return layer->tally().perfectCount == 1; }, 10));
    layer->gamePause();
    auto* stop = screen<StopUI>(kStopUITag);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->tally().perfectCount, 1);
    EXPECT_EQ(stop->chartNotes(), layer->getHandOverNotes());
    step(30);
    // Taken while paused, as the baseline for both the frozen countdown and the later movement.
    const float scrolled = layer->getScrolled();
    stop->continueGameCountdown();
    // The countdown is checked at its edge: after 179 frames the run is still paused, and the
    // single step below makes it 180, which is 3 s at 60 frames a second.
    step(179);
    EXPECT_TRUE(layer->isPause);
    EXPECT_FLOAT_EQ(layer->getScrolled(), scrolled) << "nothing moves under the countdown";
    step();
    EXPECT_FALSE(layer->isPause) << "3-2-1, then the run goes on";
    step(2);
    EXPECT_GT(layer->getScrolled(), scrolled);
    EXPECT_EQ(screen<StopUI>(kStopUITag), nullptr);
    EXPECT_EQ(layer->tally().perfectCount, 1) << "the note judged before the pause is not judged again";
    ASSERT_TRUE(advanceUntil([&] { return screen<GameOverUI>(kGameOverUITag) != nullptr; }, 20));
    // A second judging of the first note would give 12 here, and a lost note 10.
    EXPECT_EQ(screen<GameOverUI>(kGameOverUITag)->tally().perfectCount, kNotes) << "each note once";
}

TEST_F(ChartScreensTest, ARestartFromThePauseScreenPlaysTheSameNotes) {
    user->setIsTest(true);
    start(kChart);
    // The ids are taken as soon as the spawner is there, before any note is judged, so the list
    // holds all 11.
    stepTo(kSpawnerFrame);
    const std::vector<int> first = pendingIds();
    ASSERT_EQ(first.size(), static_cast<size_t>(kNotes));
    // Three judged notes give the old run a state to lose; without them the zero count after the
    // restart would prove nothing.
    ASSERT_TRUE(advanceUntil([&] { return layer->tally().perfectCount == 3; }, 10));
    layer->gamePause();
    auto* stop = screen<StopUI>(kStopUITag);
    ASSERT_NE(stop, nullptr);
    // Must be read before the restart, since takeTheRebuiltRun() recognises the new scene by its
    // difference from this one.
    eng::Scene* old = runningScene();
    stop->doRestart();
    takeTheRebuiltRun(old);
    EXPECT_FALSE(user->getIsTest()) << "the pause screen's restart plays by hand";
    EXPECT_EQ(pendingIds(), first) << "the same lane-0 notes, none of them judged";
    EXPECT_EQ(layer->tally().perfectCount, 0);
}

TEST_F(ChartScreensTest, AnAutoplayRestartFromTheResultsEndsWithTheSameCounters) {
    user->setIsTest(true);
    start(kChart);
    ASSERT_TRUE(advanceUntil([&] { return screen<GameOverUI>(kGameOverUITag) != nullptr; }, 20));
    GameOverUI* over = screen<GameOverUI>(kGameOverUITag);
    // A copy, not a reference: the restart replaces the scene that this results screen belongs to,
    // and the numbers are needed after that.
    const RunTally first = over->tally();
    EXPECT_EQ(first.completeCount, 1);
    EXPECT_EQ(first.perfectCount, kNotes);
    eng::Scene* old = runningScene();
    over->doRestart();
    takeTheRebuiltRun(old);
    EXPECT_TRUE(user->getIsTest()) << "the results' restart keeps autoplay";
    ASSERT_TRUE(advanceUntil([&] { return screen<GameOverUI>(kGameOverUITag) != nullptr; }, 20));
    const RunTally& again = screen<GameOverUI>(kGameOverUITag)->tally();
    // Both arrays list the nine counters in the same order, so the index in a failure names the
    // counter: 3 is missCount, 8 is progressPercent. A new counter must go at the same place in
    // both.
    const int a[] = {first.perfectCount, first.coolCount,  first.passCount,     first.missCount,      first.jumpCount,
                     first.flightCount,  first.glideCount, first.completeCount, first.progressPercent};
    const int b[] = {again.perfectCount, again.coolCount,  again.passCount,     again.missCount,      again.jumpCount,
                     again.flightCount,  again.glideCount, again.completeCount, again.progressPercent};
    for (size_t i = 0; i < sizeof a / sizeof a[0]; ++i) EXPECT_EQ(b[i], a[i]) << "counter " << i;
}

TEST_F(ChartScreensTest, TheOffersArePricedByTheirNumberAndADeclinedOneEndsTheRun) {
    // Exactly the first offer's price, so paying it must bring the balance to 0.
    user->setUserGoldNumber(400);
    start(R"({"beat":[0,0,1]},{"beat":[400,0,1]})");
    stepPastOpening();
    // The run has barely begun, so the progress is set by hand, well beyond the margin of 5
    // mentioned at the second offer.
    layer->tally().progressPercent = 10;
    layer->gameOver();
    ASSERT_TRUE(advanceUntil([&] { return offer() != nullptr; }, 3));
    EXPECT_EQ(offer()->getPrice(), 400) << "the first offer";
    step(20);
    tap(dynamic_cast<eng::ui::Widget*>(GameHelper::getChild(offer(), "b_gold")));
    EXPECT_EQ(user->getUserGoldNumber(), 0);
    ASSERT_TRUE(advanceUntil([&] { return !layer->isDead && layer->isAutoPlay; }, 3)) << "revived";
    // A revived run plays itself for a while. The second death waits until that has ended, so it
    // happens in ordinary play.
    ASSERT_TRUE(advanceUntil([&] { return !layer->isAutoPlay; }, 6));

    layer->tally().progressPercent = 16;  // past the reference 0 by more than 5
    layer->gameOver();
    ASSERT_TRUE(advanceUntil([&] { return offer() != nullptr; }, 3));
    EXPECT_EQ(offer()->getPrice(), 800) << "the second offer";
    ASSERT_TRUE(advanceUntil([&] { return screen<GameOverUI>(kGameOverUITag) != nullptr; }, 6))
        << "unanswered, it declines";
    EXPECT_EQ(offer(), nullptr);
    // A run that ends on a declined offer still gets its results screen but does not count as
    // completed, unlike the autoplay run above with its 1.
    EXPECT_EQ(screen<GameOverUI>(kGameOverUITag)->tally().completeCount, 0);
    // Two offers were made, numbered 1 and 2, and the number has moved on to 3. The 120 frames
    // that follow show that no third offer comes.
    EXPECT_EQ(layer->offerNumber, 3);
    step(120);
    EXPECT_EQ(offer(), nullptr) << "never another offer";
}

}  // namespace
