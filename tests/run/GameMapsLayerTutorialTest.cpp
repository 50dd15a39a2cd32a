// The tutorial level's flow across its two plays, its boxes and stops, the 3-2-1 countdown and
// the assist timer.
#include <gtest/gtest.h>

#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "engine/base/Log.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "run/GameLoadingScene.h"
#include "run/GameMapsLayer.h"
#include "run/GameMusicNote.h"
#include "tests/support/Harness.h"
#include "tests/support/RunFixture.h"
#include "tests/support/TrackDriver.h"

namespace {

using testing_support::Harness;
using testing_support::RunFixture;
using testing_support::leadInRecord;
using testing_support::noteRecord;

// Plays the tutorial level through from start to finish, so the helpers here supply a short level,
// the options that make it a tutorial and a way to measure delays in frames.
class GameMapsLayerTutorialTest : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        UserData::getInstance()->setIsCrash(false);
    }
    // Two category 1 notes, at beats 8 and 14, each cause a tutorial stop. The plain note at beat
    // 20 sits on the end beat and finishes the play, so moving one means moving the other.
    static LevelData tutorialLevel() {
        return testing_support::bucketLevel({},
                                            {leadInRecord(120), noteRecord(8, 8 * 71, 260, 1, 1),
                                             noteRecord(14, 14 * 71, 260, 1, 1), noteRecord(20, 20 * 71, 220)},
                                            20);
    }
    static testing_support::RunOptions tutorialOptions() {
        testing_support::RunOptions options;
        options.tutorialDone = false;
        return options;
    }
    // The condition is tested before each step, so one that already holds gives 0. If it never
    // holds the result is the limit itself, so callers pass a limit well above the count they
    // expect and a timeout fails their comparison.
    int framesUntil(const std::function<bool()>& done, int most) {
        int frames = 0;
        while (!done() && frames < most) {
            step(1);
            ++frames;
        }
        return frames;
    }
};

// The first play stops at the tutorial notes and ends in a dialog; its OK starts a second play on
// the same layer, which runs by itself. Only the second finish stores the tutorial as done and
// leads to the loading scene.
TEST_F(GameMapsLayerTutorialTest, TheTutorialPlaysTwiceThenHandsOverToTheLoadingScene) {
    RunFixture run(tutorialLevel(), tutorialOptions());
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->levelId, 0);
    EXPECT_FALSE(layer->pauseButton->isVisible());

    // Box 1 at 4 s; it starts the run 2.5 s later.
    const int boxAt = framesUntil([&] { return layer->getChildByTag(126) != nullptr; }, 600);
    EXPECT_NEAR(boxAt, 240, 2);
    // Counted from the start of the run: 240 frames to the box plus 150 for its 2.5 s gives 390.
    const int runAt = boxAt + framesUntil([&] { return layer->musicNote != nullptr; }, 600);
    EXPECT_NEAR(runAt, 390, 3);

    // A stop with its tip at each tutorial note; a tap goes on.
    int stops = 0;
    while (!layer->hasFinished()) {
        // Waiting for either event keeps the loop from hanging after the last stop, and the break
        // below keeps the finish from being counted as one.
        ASSERT_TRUE(advanceUntil([&] { return layer->isPause || layer->hasFinished(); }, 30));
        if (!layer->isPause) break;
        ++stops;
        ASSERT_NE(layer->getChildByTag(125), nullptr) << "the tip overlay";
        tap(eng::Vec2(500, 300));
        EXPECT_FALSE(layer->isPause);
        EXPECT_EQ(layer->getChildByTag(125), nullptr);
    }
    EXPECT_EQ(stops, 2);
    EXPECT_TRUE(layer->isTutorialOver);
    EXPECT_TRUE(run.results().empty()) << "the tutorial never shows the results";

    // The closing dialog 2 s later, with automatic play on.
    const int dialogAfter = framesUntil([&] { return layer->getChildByTag(125) != nullptr; }, 300);
    EXPECT_NEAR(dialogAfter, 120, 2);
    // Automatic play is already on while the dialog is open, so the play that OK starts needs no
    // taps.
    EXPECT_TRUE(UserData::getInstance()->getIsTest());
    auto* ok = GameHelper::findWidget<eng::ui::Button>(layer->getChildByTag(125), "b_defineCenter");
    ASSERT_NE(ok, nullptr);
    tap(ok);
    step(1);
    EXPECT_EQ(layer->getChildByTag(125), nullptr) << "the dialog goes";
    EXPECT_FALSE(layer->hasFinished()) << "newGame";
    // Step 3 marks the demonstration; the finish flag has to be cleared with it, or the second
    // play would count as finished from the start.
    EXPECT_EQ(layer->tutorialStep, 3);

    // The demonstration plays itself without stops.
    bool stopped = false;
    ASSERT_TRUE(advanceUntil(
        [&] {
            stopped = stopped || layer->isPause || layer->getChildByTag(125) != nullptr;
            return layer->hasFinished();
        },
        60));
    EXPECT_FALSE(stopped);

    // The second finish: stored, boxes 3 and 4, the loading scene 5 s later.
    EXPECT_TRUE(eng::UserDefault::getInstance()->getBoolForKey("isTutorial", false));
    EXPECT_FALSE(UserData::getInstance()->getIsTest());
    EXPECT_NE(layer->getChildByTag(126), nullptr) << "box 3";
    auto* director = eng::Director::getInstance();
    // The running scene changes when the fade takes over, not when the loading scene stands: 300
    // frames for the 5 s and one more for the switch.
    const int replacedAfter = framesUntil([&] { return director->getRunningScene() != run.scene(); }, 600);
    EXPECT_NEAR(replacedAfter, 301, 2) << "5 s, and the fade takes over on the next frame";
    EXPECT_TRUE(layer->isDead) << "set before the loading scene is made";
    // Lets the fade run out, so that the running scene is the loading scene itself and its layer
    // can be found.
    advance(1.1);
    auto* loading = layerOf<GameLoadingScene>(runningScene());
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->isFromWritablePath());
    EXPECT_FALSE(loading->isToMenu());
    // From now on a run plays the level of the music index.
    GameMapsLayer* next = GameMapsLayer::create(tutorialLevel());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->levelId, GameHelper::getLevelIdAt(UserData::getInstance()->getUserMusicID()));
}

// A closing dialog that cannot be made (its file broken, without "root" or without its OK)
// could never be closed: the tutorial goes on to its demonstration with a log line.
TEST_F(GameMapsLayerTutorialTest, AClosingDialogThatCannotBeMadeGoesOnToTheDemonstration) {
    const struct {
        const char* what;
        const char* scene;
    } cases[] = {
        {"a broken file", "{ not a scene"},
        {"no root", R"({"root": {"type": "Layer", "name": "GameGeneralPop", "children": []}})"},
        {"no OK", R"({"root": {"type": "Layer", "name": "GameGeneralPop", "children": [
            {"type": "Layout", "name": "root", "size": [200, 100]}]}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        UserData::getInstance()->setIsCrash(false);
        // Written after freshCase and before the run, so the dialog meets this case's file when it
        // is built at the end of the first play.
        writeFixture("res/scene/GameGeneralPop.csb", c.scene);
        RunFixture run(tutorialLevel(), tutorialOptions());
        GameMapsLayer* layer = run.layer();
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(advanceUntil(
            [&] {
                // The condition also taps each stop away as it comes; without the tap the play
                // would stand at the first tutorial note until the limit.
                if (layer->isPause && layer->getChildByTag(125)) tap(eng::Vec2(500, 300));
                return layer->hasFinished();
            },
            60));
        // Capturing starts after the first finish, so the line found below belongs to the attempt
        // to make the closing dialog.
        eng::LogCapture log;
        ASSERT_TRUE(advanceUntil([&] { return !layer->hasFinished(); }, 3)) << "newGame";
        EXPECT_TRUE(log.contains("the retry box is left out"));
        EXPECT_EQ(layer->getChildByTag(125), nullptr);
        EXPECT_EQ(layer->tutorialStep, 3);
        ASSERT_TRUE(advanceUntil([&] { return layer->hasFinished(); }, 60)) << "the demonstration plays";
        EXPECT_TRUE(eng::UserDefault::getInstance()->getBoolForKey("isTutorial", false));
    }
}

// Box 3 is up for 120 frames and box 4 for 180, 2 s and 3 s in all. Box 4 must be there as soon as
// box 3 has gone, since the loop looks it up without another step.
TEST_F(GameMapsLayerTutorialTest, TheBoxesTimesAndSizes) {
    RunFixture run(tutorialLevel());  // no box of its own at 4 s
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    struct Case {
        int step;
        int frames;  // fade in, stay, fade out
        bool sized;
    } cases[] = {{3, 120, false}, {4, 180, true}};
    layer->tutorialStep = 3;
    layer->addTutorialTips();
    for (const Case& c : cases) {
        auto* box = dynamic_cast<eng::ui::ImageView*>(layer->getChildByTag(126));
        ASSERT_NE(box, nullptr) << c.step;
        EXPECT_EQ(box->getContentSize().width == 310 && box->getContentSize().height == 100, c.sized) << c.step;
        // The box may lose its last owner when it leaves the layer, and the condition still asks
        // it for its parent. The extra reference keeps it valid until the release.
        box->retain();
        const int frames = framesUntil([&] { return box->getParent() == nullptr; }, 400);
        EXPECT_NEAR(frames, c.frames, 2) << c.step;
        box->release();
    }
    step(200);
    EXPECT_EQ(layer->getChildByTag(126), nullptr) << "box 4 ends the chain";
    // Each box moves the step on by one, so two boxes take it from 3 to 5.
    EXPECT_EQ(layer->tutorialStep, 5);
}

// Three seconds are 180 frames: the run is still paused after 179 and goes on by 181. Passing
// false asks for a plain resume, so the SOS flag must stay off.
TEST_F(GameMapsLayerTutorialTest, TheCountdownResumesAfterThreeSeconds) {
    RunFixture run(testing_support::bucketLevel({}, {leadInRecord(120), noteRecord(40, 40 * 71, 220)}, 40));
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    // The track comes 120 frames in, so this pauses a run that is really moving.
    step(121);
    layer->gamePause();
    ASSERT_TRUE(layer->isPause);
    layer->gameCountdown(false);
    step(179);
    EXPECT_TRUE(layer->isPause);
    step(2);
    EXPECT_FALSE(layer->isPause);
    EXPECT_TRUE(layer->sosButton->isTouchEnabled());
    EXPECT_FALSE(UserData::getInstance()->getIsSos()) << "no SOS without asking";
}

TEST_F(GameMapsLayerTutorialTest, TheAssistTimerCountsDownAndHidesAtZero) {
    RunFixture run(testing_support::bucketLevel({}, {leadInRecord(120), noteRecord(40, 40 * 71, 220)}, 40));
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    step(121);
    layer->autoTimer->setVisible(true);
    layer->autoTime = 1;
    // Called directly instead of waiting for the schedule: a count of 1 drops to 0, which has to
    // update the label and hide the timer in the same call.
    layer->autoCountdown(1);
    EXPECT_EQ(layer->autoTimeLabel->getString(), "0");
    EXPECT_FALSE(layer->autoTimer->isVisible());
}

// Dying inside a hold leaves the role without the tap that started it, so the revive doesn't just
// run on: it switches automatic play on, pauses and shows the overlay again.
TEST_F(GameMapsLayerTutorialTest, AReviveInsideAHoldStopsAgainWithTipThree) {
    // Autoplay holds the long note; the run dies inside it.
    UserData::getInstance()->setIsTest(true);
    LevelData level = testing_support::bucketLevel(
        {}, {leadInRecord(120), noteRecord(6, 6 * 71, 220, 3, 2, 16), noteRecord(20, 20 * 71, 220)}, 20);
    RunFixture run(std::move(level), tutorialOptions());
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    // Starts the track at once, without the 4 s wait for box 1 and the 2.5 s after it.
    layer->startGame(0);
    ASSERT_TRUE(advanceUntil([&] { return layer->isPause; }, 20)) << "the long note's stop";
    tap(eng::Vec2(500, 300));
    // The run has to die while the note is held; calling gameOver before isLongNote is set would
    // test an ordinary revive.
    ASSERT_TRUE(advanceUntil([&] { return layer->isLongNote; }, 5));
    layer->gameOver();
    ASSERT_TRUE(advanceUntil([&] { return layer->isAutoPlay; }, 5)) << "the tutorial revives for free";
    EXPECT_TRUE(layer->isPause);
    EXPECT_NE(layer->getChildByTag(125), nullptr) << "tip 3 again";
}

}  // namespace
