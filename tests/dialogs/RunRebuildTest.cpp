// The rebuild both run screens share: a chart run is rebuilt from its kept chart, and a level
// that can no longer be played leaves for the menu instead of resuming an unheard run.
#include "dialogs/RunRebuild.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "core/ui/SceneTags.h"
#include "dialogs/StopUI.h"
#include "engine/base/Log.h"
#include "engine/nodes/Transition.h"
#include "run/GameLoadingScene.h"
#include "run/GameMapsLayer.h"
#include "tests/support/ChartRunFixture.h"
#include "tests/support/Harness.h"
#include "tests/support/RunFixture.h"

namespace {

using testing_support::ChartRunTest;
using testing_support::Harness;
using testing_support::RunFixture;

class RunRebuildChartTest : public ChartRunTest {};

TEST_F(RunRebuildChartTest, AChartRunIsRebuiltFromItsKeptChart) {
    start(R"({"beat":[0,0,1]},{"beat":[4,0,1]},{"beat":[8,0,1]})");
    ASSERT_NE(layer, nullptr);
    UserData* data = UserData::getInstance();
    data->playMode = 2;
    data->setIsTest(true);
    StopUI* stop = StopUI::create(layer->level());
    ASSERT_NE(stop, nullptr);
    stop->setChartNotes(layer->getHandOverNotes(), layer->getHandOverTempos());
    stop->retain();  // as the old scene held it: it goes with that scene
    // The old layer goes with its scene: what it held is taken now (the notes stay, retained).
    const std::vector<BeanNote*> keptNotes = layer->getHandOverNotes();
    const size_t keptTempos = layer->getHandOverTempos().size();
    const int endBeat = layer->level().noteEndBeat;
    ASSERT_EQ(keptNotes.size(), 3u);
    eng::Scene* old = runningScene();
    ASSERT_TRUE(run_rebuild::rebuild(*stop, run_rebuild::Autoplay::SwitchOff));
    EXPECT_FALSE(data->getIsTest());
    ASSERT_TRUE(advanceUntil(
        [&] { return runningScene() != old && !dynamic_cast<eng::TransitionScene*>(runningScene()); }, 3));
    auto* fresh = dynamic_cast<GameMapsLayer2*>(runningScene()->getChildByTag(kPlayLayerTag));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(runningScene()->getTag(), kRunSceneTag);
    EXPECT_EQ(fresh->getHandOverNotes(), keptNotes) << "the same notes, retained again";
    EXPECT_EQ(fresh->getHandOverTempos().size(), keptTempos);
    EXPECT_EQ(fresh->level().noteEndBeat, endBeat);
    stop->release();
}

class RunRebuildTest : public Harness {};

TEST_F(RunRebuildTest, ALevelThatCannotBePlayedLeavesForTheMenu) {
    UserData::getInstance()->setIsCrash(false);
    RunFixture run(testing_support::fixtureLevel());
    GameMapsLayer* old = run.layer();
    ASSERT_NE(old, nullptr);
    advance(2.5);
    // Kept data whose end beat is gone: the new layer refuses it.
    StopUI* stop = StopUI::create(LevelData{old->level().mapBuckets, old->level().noteBuckets, 10, 0});
    ASSERT_NE(stop, nullptr);
    stop->retain();
    eng::LogCapture log;
    EXPECT_FALSE(run_rebuild::rebuild(*stop, run_rebuild::Autoplay::SwitchOff));
    EXPECT_TRUE(log.contains("cannot be played again"));
    const int perfect = old->tally().perfectCount;
    eng::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kEventPerfect, nullptr);
    EXPECT_EQ(old->tally().perfectCount, perfect) << "the old layer listens no more";
    advance(1.1);
    EXPECT_NE(layerOf<GameLoadingScene>(runningScene()), nullptr) << "the way home";
    stop->release();
}

}  // namespace
