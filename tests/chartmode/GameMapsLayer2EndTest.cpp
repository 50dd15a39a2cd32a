// The end of a chart run at 120 bpm: the revive-offer rule as a table, the death to the
// results, the revive with its 5 s of autoplay, the finish's timing and end art, exactly one
// results screen, the pause with its hand-over, and a rebuilt run from the handed-over notes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chartmode/BeanNote.h"
#include "core/save/UserData.h"
#include "core/ui/GameHelper.h"
#include "dialogs/GameOverUI.h"
#include "dialogs/GameResurrection.h"
#include "dialogs/StopUI.h"
#include "engine/base/Log.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scheduler.h"
#include "engine/ui/Button.h"
#include "run/GameLoadingScene.h"
#include "run/GameRole.h"
#include "run/LevelAnimations.h"
#include "run/MapObj.h"
#include "tests/support/ChartRunFixture.h"

namespace {

using testing_support::ChartRunTest;
using TouchType = eng::ui::Widget::TouchEventType;

// The lead note and one far beyond the tests' frames: the run goes on and never ends by itself.
constexpr const char* kFar = R"({"beat":[0,0,1]},{"beat":[400,0,1]})";
// Ends on a tap at beat 4, and on a hold from beat 4 to 5.
constexpr const char* kEndsOnTap = R"({"beat":[0,0,1]},{"beat":[2,0,1]},{"beat":[4,0,1]})";
constexpr const char* kEndsOnHold = R"({"beat":[0,0,1]},{"beat":[2,0,1]},{"beat":[4,0,1],"endbeat":[5,0,1]})";
// At 60 frames a second this is 48 + 30 frames, counted from the call that finishes the run to the
// frame that sets `isComplete`.
constexpr int kSlideFrames = 78;       // 0.8 s + 0.5 s
constexpr int kFireworksFrames = 120;  // after the arrival
constexpr int kResultsFrames = 240;    // after the arrival

// Each test calls `start` itself, because the chart, autoplay and art level differ from test to
// test. Helpers that walk through several cases rebuild the whole fixture between them, so no case
// inherits flags, offers or screens from the one before.
class ChartEndTest : public ChartRunTest {
protected:
    // Collisions start switched off, so a stray barrier cannot end a run that tests something
    // else. Tests about collisions turn them on again with `setIsCrash(true)`.
    void SetUp() override {
        ChartRunTest::SetUp();
        UserData::getInstance()->setIsCrash(false);
        loadLevelAnimations(0, UserData::getInstance()->getUserRoleID());
        artLevel(7);
    }
    // The level number alone is not enough: the end art is looked up by frame name in the cache,
    // so the matching sheet has to be loaded with it.
    static void artLevel(int art) {
        UserData::getInstance()->chartArtLevel = art;
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/gaming/ui/LevelRes_" + std::to_string(art) +
                                                                      ".plist");
    }
    // Collects each results screen on the running scene instead of stopping at the first, so that
    // a duplicate shows up as a size of 2.
    std::vector<GameOverUI*> results() const {
        std::vector<GameOverUI*> found;
        for (eng::Node* child : runningScene()->getChildren()) {
            if (auto* over = dynamic_cast<GameOverUI*>(child)) found.push_back(over);
        }
        return found;
    }
    // Looks at direct children only and returns the first of type `T`, or nullptr when there is
    // none. The parent therefore matters: the revive offer hangs on the layer, while the pause
    // screen hangs on the scene.
    template <typename T>
    static T* childOf(eng::Node* parent) {
        for (eng::Node* child : parent->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) return found;
        }
        return nullptr;
    }
    GameResurrection* offer() const { return childOf<GameResurrection>(layer); }
    StopUI* stopScreen() const { return childOf<StopUI>(runningScene()); }
    // The save's counters of the level a chart run is recorded under.
    static int saved(const char* name) {
        return UserData::getInstance()->getLevelDate(GameHelper::getLevelIdAt(0), name);
    }

    // Dies with `progress` and waits for the death animation's end.
    void dieAt(int progress) {
        // The progress must be in place before the death, because the offer rule reads it: 50 on a
        // first offer brings the dialog, while 9 goes straight to the results.
        layer->tally().progressPercent = progress;
        layer->gameOver();
        // Either screen ends the wait, so a caller that needs the offer must check for it. A
        // failed ASSERT here leaves just this helper, and the calling test carries on.
        ASSERT_TRUE(advanceUntil([&] { return offer() || !results().empty(); }, 5));
    }
    // The offer bought: the dialog posts "resurgence" and goes; waits for the revive's end.
    void revive() {
        if (GameResurrection* shown = offer()) shown->removeFromParent();
        post(kEventResurgence);
        // `isDead` drops when the revive has ended, which is also where the autoplay begins, so
        // callers can take the current frame as its start.
        ASSERT_TRUE(advanceUntil([&] { return !layer->isDead; }, 5));
    }
    // What the pause screen's "continue" does at the end of its countdown.
    void continueFromPause() {
        layer->doResume();
        layer->gaemContinue();
        // This drops the scene's hold on the screen, so a test that still needs its notes
        // afterwards must retain it first.
        if (StopUI* stop = stopScreen()) stop->removeFromParent();
    }
    // Puts a barrier at the role's own x and stops it from updating, so it does not scroll away
    // with the track. It stays in the role's path until collisions count again, even hundreds of
    // frames later.
    MapObj* barrierOnRole() {
        const eng::Vec2 at = layer->getRole()->getRolePos();
        layer->loadMapNext({GameMapsLayer2::pieceRecord(2, 1, 0, at.x, kGround + 18, false, true, 0)}, 0, false);
        MapObj* made = layer->getBarriers().back();
        made->setIsUpdate(false);
        return made;
    }
    // A case of its own: a new run past its opening that never ends by itself.
    void freshRun() {
        // The test framework runs these two once per test, not once per table row, so they are
        // called by hand here. The framework's own final `TearDown` then cleans up after the last
        // row.
        TearDown();
        SetUp();
        start(kFar);
        stepPastOpening();
    }
    // The finish's results come, and stay the only ones, with the run recorded once.
    void expectOneFinishedResults() {
        ASSERT_TRUE(advanceUntil([&] { return !results().empty(); }, 8));
        // 300 frames is longer than the 240 between arrival and results, so a second results
        // screen already on its way would have time to appear and fail the count.
        step(300);
        ASSERT_EQ(results().size(), 1u);
        EXPECT_EQ(results()[0]->tally().completeCount, 1);
        EXPECT_EQ(saved("complete"), 1);
    }
};

// ---- The offer rule

TEST_F(ChartEndTest, TheReviveOfferRuleAsATable) {
    enum Outcome { Results, Offer };
    // `offer`, `progress` and `reference` are the state put in. A first offer needs at least 10 %.
    // The second and third need more than 5 beyond the reference: 40 − 34.5 = 5.5 gets one, 40 −
    // 35 = 5 does not. From the fourth on there is none, and the reference becomes the progress
    // reached. `due` and `outcome` part in the declined row, where the rule holds but the caller
    // does not allow an offer.
    struct Case {
        const char* what;
        int offer;
        int progress;
        float reference;
        bool allowed;  // after a death; false after "GameOver"
        bool due;  // isResurrection
        Outcome outcome;
        float referenceAfter;
    } cases[] = {
        {"first at 9 %", 1, 9, 0, true, false, Results, 0},
        {"first at 10 %", 1, 10, 0, true, true, Offer, 0},
        {"second, reference 0, at 6 %", 2, 6, 0, true, true, Offer, 0},
        {"second, reference 0, at 5 %", 2, 5, 0, true, false, Results, 0},
        {"third, 5.5 past its reference", 3, 40, 34.5f, true, true, Offer, 34.5f},
        {"third, 5 past its reference", 3, 40, 35, true, false, Results, 35},
        {"declined at 50 %", 1, 50, 0, false, true, Results, 0},
        {"fourth", 4, 70, 10, true, false, Results, 70},
        {"fourth after GameOver", 4, 30, 10, false, false, Results, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshRun();
        layer->offerNumber = c.offer;
        layer->offerReference = c.reference;
        layer->tally().progressPercent = c.progress;
        // Marking the death directly skips its animation, so the rule is tested without waiting
        // frames for it.
        layer->isDead = true;
        GameOverUI* over = layer->loadGameOverLayer(c.allowed);
        // The return value tells the two outcomes apart: the results screen itself, or null when
        // an offer was shown in its place.
        EXPECT_EQ(over != nullptr, c.outcome == Results);
        EXPECT_EQ(results().size(), c.outcome == Results ? 1u : 0u);
        GameResurrection* shown = offer();
        ASSERT_EQ(shown != nullptr, c.outcome == Offer);
        if (shown) {
            EXPECT_EQ(shown->getOffer(), c.offer) << "its price and countdown go by its number";
            EXPECT_EQ(shown->getLocalZOrder(), 10);
            EXPECT_EQ(layer->offerNumber, c.offer + 1);
        }
        EXPECT_FLOAT_EQ(layer->offerReference, c.referenceAfter);
        if (over) {
            EXPECT_EQ(over->tally().progressPercent, c.progress);
            EXPECT_EQ(over->tally().completeCount, 0);
            EXPECT_EQ(over->getTag(), 128);
        }
        // The predicate alone, from the same state.
        layer->offerNumber = c.offer;
        // The call above may have raised the offer number or moved the reference, so both are put
        // back before the predicate is asked.
        layer->offerReference = c.reference;
        EXPECT_EQ(layer->isResurrection(), c.due);
    }
}

TEST_F(ChartEndTest, ADeclinedOfferEndsInTheResultsAndNoOtherOffer) {
    start(kFar);
    stepPastOpening();
    // A recognisable count that can be followed from the layer into the results screen and on into
    // the save.
    layer->tally().perfectCount = 7;
    dieAt(50);
    ASSERT_NE(offer(), nullptr) << "the first offer at 50 %";
    EXPECT_EQ(offer()->getOffer(), 1);
    // Stands in for the dialog being declined.
    post(kEventGameOver);
    ASSERT_EQ(results().size(), 1u);
    EXPECT_EQ(results()[0]->tally().completeCount, 0) << "the death path";
    EXPECT_EQ(results()[0]->tally().perfectCount, 7);
    // By the table a second offer would be due here, since 50 is more than 5 past a reference of
    // 0. What must stop it is that the run already has its results. A repeated recording would
    // show as 14 in the save instead of 7.
    layer->loadGameOverLayer(true);
    post(kEventGameOver);
    step(30);
    EXPECT_EQ(results().size(), 1u);
    EXPECT_EQ(layer->offerNumber, 2) << "no other offer";
    EXPECT_EQ(saved("perfect"), 7) << "recorded once";
}

// ---- The revive

TEST_F(ChartEndTest, AReviveAutoplays300FramesWithoutCollisionsAndThenPlaysByHand) {
    // Collisions are on for this test, so that the barrier set below can show both halves:
    // harmless during the autoplay, deadly after it.
    UserData::getInstance()->setIsCrash(true);
    start(kFar);
    stepPastOpening();
    dieAt(50);
    ASSERT_NE(offer(), nullptr);
    revive();
    // The frame from which the 300 are counted; the later `stepTo` is measured from it.
    const int revived = runFrames();
    EXPECT_TRUE(layer->isAutoPlay);
    EXPECT_TRUE(UserData::getInstance()->getIsTest());
    EXPECT_EQ(layer->getAutoLabel()->getString(), "5");
    // Full at the revive, and lowered by the same frame's loop.
    EXPECT_NEAR(layer->getAutoBar()->getPercentage(), 100 - 1.0f / 3, 1e-3f);
    step(30);
    EXPECT_TRUE(layer->getAutoBar()->isVisible());
    // 31 and not 30, because the frame of the revive already took its third: 100 − 31 / 3 is about
    // 89.67.
    EXPECT_NEAR(layer->getAutoBar()->getPercentage(), 100 - 31.0f / 3, 0.01f) << "1/3 % a frame";
    barrierOnRole();
    step(30);
    EXPECT_FALSE(layer->isDead) << "no collision kills during the autoplay";
    EXPECT_EQ(layer->getAutoLabel()->getString(), "4");

    // The pause holds the autoplay with the run.
    layer->gamePause();
    ASSERT_NE(stopScreen(), nullptr) << "the pause works meanwhile";
    const float bar = layer->getAutoBar()->getPercentage();
    step(100);
    EXPECT_FLOAT_EQ(layer->getAutoBar()->getPercentage(), bar);
    continueFromPause();
    // The 100 frames stepped while paused do not use up autoplay, so they are added to the target
    // frame further down.
    const int paused = 100;

    // The hidden button switches autoplay off and on again.
    auto* test = GameHelper::findWidget<eng::ui::Button>(layer, "btn_test");
    ASSERT_NE(test, nullptr);
    // The first press turns the flag off and the second turns it on by hand. That leaves it on for
    // a reason other than the revive, and the end of the autoplay has to clear it all the same.
    layer->buttonCallBack(test, TouchType::ENDED);
    layer->buttonCallBack(test, TouchType::ENDED);
    EXPECT_TRUE(UserData::getInstance()->getIsTest());
    for (const char* label : {"3", "2", "1"}) {
        ASSERT_TRUE(advanceUntil([&] { return layer->getAutoLabel()->getString() == label; }, 2)) << label;
    }
    // The target is an absolute frame, so however many frames the label loop used does not matter.
    // It stops on play frame 299, the last one with autoplay, and the next step is the 300th.
    stepTo(revived + paused + 299);
    EXPECT_TRUE(layer->isAutoPlay);
    EXPECT_FALSE(layer->isDead);
    step();
    EXPECT_FALSE(layer->isAutoPlay) << "300 frames of play";
    EXPECT_FALSE(UserData::getInstance()->getIsTest()) << "off even though the button had it on";
    EXPECT_FALSE(layer->getAutoBar()->isVisible());
    step(2);
    EXPECT_TRUE(layer->isDead) << "the barrier kills again";
}

TEST_F(ChartEndTest, MissingDeathAndReviveArtLetTheRunGoOnAtOnce) {
    for (const char* missing : {"animations", "pictures"}) {
        SCOPED_TRACE(missing);
        freshRun();
        // The conversion to `std::string` makes this compare the text; two `const char*` would
        // compare their addresses.
        if (std::string(missing) == "animations") {
            eng::AnimationCache::getInstance()->removeAnimation("roleDeath");
            eng::AnimationCache::getInstance()->removeAnimation("roleRevive");
        } else {
            eng::SpriteFrameCache::getInstance()->removeSpriteFrameByName(
                "roleDeath_" + std::to_string(UserData::getInstance()->getUserRoleID()) + "_1.png");
            eng::SpriteFrameCache::getInstance()->removeSpriteFrameByName("roleDeath_14.png");
        }
        layer->tally().progressPercent = 50;
        layer->gameOver();
        // Two frames are stepped by hand instead of calling `dieAt`, whose longer wait would also
        // pass if the offer came late. The revive below is posted directly for the same reason.
        step(2);
        ASSERT_NE(offer(), nullptr) << "the offer follows the death at once";
        offer()->removeFromParent();
        post(kEventResurgence);
        step(2);
        EXPECT_FALSE(layer->isDead) << "the revive too";
        EXPECT_TRUE(layer->isAutoPlay);
    }
}

TEST_F(ChartEndTest, TheCountdownOverThePausedRunGoesOnAfter180Frames) {
    start(kFar);
    stepPastOpening();
    // Counted before the pause, so that anything the countdown leaves behind on the layer shows as
    // a difference at the end.
    const size_t childrenBefore = layer->getChildrenCount();
    layer->gamePause();
    if (StopUI* stop = stopScreen()) stop->removeFromParent();  // as the SOS boxes pause it
    layer->gameCountdown(false);
    // One frame short of the 3 s, to pin the resume to frame 180 exactly and not merely to some
    // frame before it.
    step(179);
    EXPECT_TRUE(layer->isPause);
    step();
    EXPECT_FALSE(layer->isPause) << "3-2-1";
    step();
    EXPECT_EQ(layer->getChildrenCount(), childrenBefore) << "the mask and the number have gone";
}

// A chart layer whose revive offer and results screen cannot be made.
class ScreenlessChartLayer : public GameMapsLayer2 {
protected:
    // The constructor is protected, so the engine's creator needs this friendship to build the
    // layer through `createAutoreleased`.
    friend class eng::Creator;
    ScreenlessChartLayer() = default;
    GameResurrection* makeOffer(int) override { return nullptr; }
    GameOverUI* makeResults() override { return nullptr; }
};

TEST_F(ChartEndTest, AnOfferOrResultsThatCannotBeMadeEndTheRun) {
    read(kFar);
    // The fixture's `start` cannot make a layer type that is local to this file, so the level
    // data, the notes and the scene are put together by hand here.
    LevelLoader loader(0, false, eng::Director::getInstance()->getVisibleSize());
    loader.initMusic();
    loader.loadMaps();
    auto* screenless = eng::createAutoreleased<ScreenlessChartLayer>(loader.levelData());
    ASSERT_NE(screenless, nullptr);
    screenless->setNoteEndBeat(lastBeat);
    screenless->setNotes(notes, tempos);
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(screenless, 0, kPlayLayerTag);
    runScene(scene);
    step(250);
    screenless->isDead = true;
    // 50 % on a first offer makes one due, so the layer tries the offer, fails, and falls through
    // to the results, which fail too. One call covers both paths.
    screenless->tally().progressPercent = 50;
    eng::LogCapture log;
    EXPECT_EQ(screenless->loadGameOverLayer(true), nullptr);
    // The number rises when an offer is shown, not when one is tried; a successful first offer
    // would leave 2.
    EXPECT_EQ(screenless->offerNumber, 1) << "no offer was made";
    EXPECT_TRUE(log.contains("revive offer 1 cannot be made"));
    // The mark is set although no screen exists, so it records the request and not the screen.
    EXPECT_TRUE(screenless->hasResults()) << "declined: the results were asked for";
    EXPECT_TRUE(log.contains("the results screen cannot be made"));
    EXPECT_FALSE(eng::Director::getInstance()->getScheduler()->isUpdateScheduled(screenless)) << "the run has ended";
    // Nothing is left to press: the way home, through the loading scene.
    ASSERT_TRUE(advanceUntil([&] { return runningLayer<GameLoadingScene>() != nullptr; }, 2));
    EXPECT_TRUE(runningLayer<GameLoadingScene>()->isToMenu());
}

TEST_F(ChartEndTest, AReviveOnAStillTrackLiftsTheRoleAtOnce) {
    start(kFar);
    stepPastOpening();
    dieAt(50);
    // Stopped after the death and before the revive, because the revive's lift is timed by the
    // scroll speed and a speed of 0 gives no usable time.
    layer->getSpawner()->frameScroll = 0;
    revive();
    EXPECT_FALSE(layer->getRole()->getIsResurgence()) << "no lift over a time divided by nothing";
    EXPECT_GT(layer->getRole()->getRolePos().y, kGround) << "lifted to the next note's height";
    // Needed beside the check above, since an infinite height would also be greater than the
    // ground's.
    EXPECT_TRUE(std::isfinite(layer->getRole()->getRolePos().y));
}

// ---- The finish

TEST_F(ChartEndTest, TheEndArtOfEachArtLevelArrivesAfter78Frames) {
    // `main` is the frame expected on the sprite tagged 1874. A null `second` means that no sprite
    // tagged 1875 may exist.
    struct Case {
        int art;
        const char* main;
        const char* second;  // tag 1875, or none
    } cases[] = {
        {2, "over_2_2.png", "over_2_1.png"}, {3, "over_3_1.png", nullptr}, {4, "over_4_3.png", nullptr},
        {5, "over_5_2.png", "over_5_1.png"}, {7, "over_7.png", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.art);
        // `freshRun` would not do here: it starts the run straight away, with the art level 7 that
        // `SetUp` leaves.
        TearDown();
        SetUp();
        artLevel(c.art);
        start(kFar);
        stepPastOpening();
        layer->gameComplete();
        eng::Node* bgRoot = layer->getBgRoot();
        auto* main = dynamic_cast<eng::Sprite*>(bgRoot->getChildByTag(1874));
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->getSpriteFrame(),
                  eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(c.main));
        EXPECT_EQ(bgRoot->getChildByTag(1875) != nullptr, c.second != nullptr);
        if (c.art == 3) {
            EXPECT_EQ(main->getChildrenCount(), 1u) << "\"over_3.png\" fixed to its right edge";
        }
        const float edge = bgRoot->getContentSize().width;
        // The art starts with its x on the right edge of the background root and slides left by
        // its own width. For an edge at 1136 and a picture 300 wide it would stop at 836.
        EXPECT_FLOAT_EQ(main->getPositionX(), edge);
        step(kSlideFrames - 1);
        EXPECT_FALSE(layer->isComplete);
        step();
        EXPECT_TRUE(layer->isComplete) << "arrived";
        EXPECT_FLOAT_EQ(main->getPositionX(), edge - main->getContentSize().width);
        EXPECT_FLOAT_EQ(main->getPositionY(), 142);
        layer->gameComplete();
        EXPECT_EQ(bgRoot->getChildByTag(1874), main) << "a second finish does nothing";
    }
}

TEST_F(ChartEndTest, MissingEndArtArrivesAtOnce) {
    // Set directly and not through `artLevel`, so no sheet is loaded for this level and its end
    // art has no frames to find.
    UserData::getInstance()->chartArtLevel = 99;
    start(kFar);
    stepPastOpening();
    layer->gameComplete();
    // No frame is stepped after the call, so the arrival has to happen inside `gameComplete`
    // itself.
    EXPECT_TRUE(layer->isComplete);
    EXPECT_EQ(layer->tally().completeCount, 1);
}

TEST_F(ChartEndTest, ATapChartFinishesAtItsLastHitIntoOneResultsScreen) {
    UserData::getInstance()->setIsTest(true);
    start(kEndsOnTap);
    ASSERT_TRUE(advanceUntil([&] { return layer->tally().completeCount == 1; }, 10));
    // The chart holds three notes but the count is 2: the lead note at beat 0 adds no hit.
    EXPECT_EQ(layer->tally().perfectCount, 2) << "completed at the hit of its last note";
    EXPECT_EQ(layer->tally().progressPercent, 100);
    // Counted from the last hit, the arrival is due at frame 78, the fireworks at 78 + 120 = 198
    // and the results at 78 + 240 = 318. Each is checked one frame early as well, so a shift by a
    // single frame fails.
    step(kSlideFrames - 1);
    EXPECT_FALSE(layer->isComplete);
    step();
    ASSERT_TRUE(layer->isComplete);
    step(kFireworksFrames - 1);
    EXPECT_FALSE(testing_support::played("effect/map_level_complete.mp3"));
    step();
    EXPECT_TRUE(testing_support::played("effect/map_level_complete.mp3")) << "the fireworks 2 s later";
    step(kResultsFrames - kFireworksFrames - 1);
    EXPECT_TRUE(results().empty());
    step();
    ASSERT_EQ(results().size(), 1u) << "4 s after the arrival";
    const RunTally& over = results()[0]->tally();
    EXPECT_EQ(over.completeCount, 1);
    EXPECT_EQ(over.progressPercent, 100);
    // A finished run sets this flag too, so on its own it does not tell a death from a finish;
    // `completeCount` does.
    EXPECT_TRUE(layer->isDead);
    step(120);
    EXPECT_EQ(results().size(), 1u);
    EXPECT_EQ(saved("complete"), 1);
    EXPECT_EQ(saved("perfect"), 2);
}

TEST_F(ChartEndTest, AHoldChartFinishesOnlyWhenTheHoldEnds) {
    UserData::getInstance()->setIsTest(true);
    start(kEndsOnHold);
    // Hitting the head already brings the progress to 100 %, but the run just notes that a finish
    // is due and leaves `completeCount` at 0 until the hold is over.
    ASSERT_TRUE(advanceUntil([&] { return layer->isFinishPending; }, 10)) << "the head of the last hold";
    EXPECT_EQ(layer->tally().completeCount, 0);
    EXPECT_EQ(layer->tally().progressPercent, 100);
    // Emptied so that the single "longOver" counted below is the one that ends this last hold.
    events->clear();
    ASSERT_TRUE(advanceUntil([&] { return layer->tally().completeCount == 1; }, 5));
    ASSERT_EQ(count(kEventLongOver), 1);
    // `advanceUntil` stops on the frame where the count changed, so equal frame numbers mean that
    // the finish came with the event and not a frame later.
    EXPECT_EQ(events->records().back().frame, frame()) << "on the frame of its \"longOver\"";
    EXPECT_NE(layer->getBgRoot()->getChildByTag(1874), nullptr);
}

// ---- One results screen

TEST_F(ChartEndTest, ABarrierMetDuringTheSlideKillsNothing) {
    UserData::getInstance()->setIsTest(true);
    UserData::getInstance()->setIsCrash(true);
    start(kEndsOnTap);
    ASSERT_TRUE(advanceUntil([&] { return layer->tally().completeCount == 1; }, 10));
    // Autoplay goes off again so that the finish alone, and not autoplay, accounts for the role's
    // survival.
    UserData::getInstance()->setIsTest(false);
    barrierOnRole();
    step(10);
    EXPECT_FALSE(layer->isDead);
    expectOneFinishedResults();
}

TEST_F(ChartEndTest, AnEndWhileDeadWaitsAndTheRevivedRunFinishesOnce) {
    start(kEndsOnTap);
    stepPastOpening();
    ASSERT_TRUE(layer->getSpawner()->getPendingNotes().empty()) << "every note is out";
    dieAt(50);
    ASSERT_NE(offer(), nullptr);
    // The sender has to be this layer's own spawner. A finish sent by another one is ignored
    // anyway, and the check would then prove nothing about the dead role.
    eng::NotificationCenter::getInstance()->postNotification(kNotificationGameWin, layer->getSpawner());
    post(kEventLongOver);  // a finger lifting off the last hold
    // The first "longOver" came with no finish pending and this one comes with it pending, so both
    // states are tried against a dead role.
    layer->isFinishPending = true;
    post(kEventLongOver);
    EXPECT_EQ(layer->tally().completeCount, 0) << "a dead role finishes nothing";
    EXPECT_EQ(layer->getBgRoot()->getChildByTag(1874), nullptr);
    revive();
    ASSERT_TRUE(advanceUntil([&] { return layer->tally().completeCount == 1; }, 5)) << "the revived run finishes";
    expectOneFinishedResults();
}

TEST_F(ChartEndTest, AnotherLayersSpawnerEndsNothingHere) {
    start(kFar);
    stepPastOpening();
    GameMapsLayer2* newer = GameMapsLayer2::create(layer->level());
    ASSERT_NE(newer, nullptr);
    newer->setNoteEndBeat(lastBeat);
    newer->setNotes(notes, tempos);
    runningScene()->addChild(newer);
    // The new layer is stepped until it has its own spawner, so it could react to a finish if it
    // did not tell the senders apart.
    step(kSpawnerFrame + 1);
    ASSERT_NE(newer->getSpawner(), nullptr);
    eng::NotificationCenter::getInstance()->postNotification(kNotificationGameWin, layer->getSpawner());
    EXPECT_EQ(newer->tally().completeCount, 0);
    EXPECT_EQ(layer->tally().completeCount, 1);
    // 78 + 240 frames bring the older layer's results, and one more allows for the frame on which
    // they appear.
    step(kSlideFrames + kResultsFrames + 1);
    EXPECT_EQ(results().size(), 1u);
    EXPECT_EQ(newer->tally().completeCount, 0);
    EXPECT_FALSE(newer->hasResults());
    EXPECT_EQ(saved("complete"), 1);
}

TEST_F(ChartEndTest, ANewGameStartsTheAttemptAfresh) {
    start(kFar);
    stepPastOpening();
    layer->tally().perfectCount = 5;
    // From here on the state is pushed away from its starting values: end art, pending finish,
    // offer number, reference, death and results. Whatever `newGame` failed to reset would show in
    // the checks below.
    layer->gameComplete();
    layer->isFinishPending = true;
    layer->offerNumber = 3;
    layer->offerReference = 40;
    layer->isDead = true;
    ASSERT_NE(layer->loadGameOverLayer(false), nullptr);
    layer->newGame();
    EXPECT_FALSE(layer->isDead);
    EXPECT_FALSE(layer->isFinishPending) << "the next attempt ends at its own last note";
    EXPECT_FALSE(layer->hasResults()) << "and may have its own results";
    EXPECT_EQ(layer->offerNumber, 1);
    EXPECT_FLOAT_EQ(layer->offerReference, 0);
    EXPECT_EQ(layer->tally().perfectCount, 0);
    EXPECT_EQ(layer->tally().completeCount, 0);
    EXPECT_EQ(layer->getBgRoot()->getChildByTag(1874), nullptr) << "the end art goes";
    EXPECT_TRUE(layer->getGrounds().empty());
    EXPECT_FALSE(layer->getAutoBar()->isVisible());
}

// ---- The pause

TEST_F(ChartEndTest, ThePauseIsRefusedWhileDeadPausedOrUnderTheSosTutorial) {
    // The flags are set straight on a running layer, one per row, so each refusal is seen on its
    // own. The "paused" row has no pause screen yet, which means that any screen found was opened
    // by this call.
    struct Case {
        const char* what;
        bool dead, paused, sosTutorial;
        bool opens;
    } cases[] = {
        {"running", false, false, false, true},
        {"dead", true, false, false, false},
        {"paused", false, true, false, false},
        {"the SOS tutorial", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshRun();
        layer->isDead = c.dead;
        layer->isPause = c.paused;
        layer->isSosTutorial = c.sosTutorial;
        layer->gamePause();
        StopUI* stop = stopScreen();
        ASSERT_EQ(stop != nullptr, c.opens);
        if (!stop) continue;
        EXPECT_TRUE(layer->isPause);
        EXPECT_EQ(stop->getTag(), 127);
        EXPECT_EQ(stop->getParent(), runningScene()) << "on the scene, not the layer";
    }
}

TEST_F(ChartEndTest, ThePauseScreenGetsTheCountsAndTheLiveNotesAndNoNoteIsJudgedTwice) {
    for (bool autoplay : {false, true}) {
        SCOPED_TRACE(autoplay ? "autoplay" : "by hand");
        TearDown();
        SetUp();
        UserData::getInstance()->setIsTest(autoplay);
        // The note at beat 12 keeps the run going after the one at beat 2 is judged, and it gives
        // the end beat expected on the pause screen.
        start(R"({"beat":[0,0,1]},{"beat":[2,0,1]},{"beat":[12,0,1]})");
        stepTo(kSpawnerFrame + 1);
        // Notes move left towards the hit line, so this stops as soon as one is less than 4 px to
        // the right of it, close enough for a tap to be perfect.
        ASSERT_TRUE(advanceUntil(
            [&] {
                for (eng::Sprite* sprite : layer->getSpawner()->getLiveNotes()) {
                    if (sprite->getPositionX() - kHitLine < 4) return true;
                }
                return false;
            },
            5));
        if (!autoplay) tap(eng::Vec2(600, 300));
        // Autoplay judges in the frame loop, so it needs a frame where the tap by hand needs none.
        if (autoplay) step();
        ASSERT_EQ(layer->tally().perfectCount, 1);
        // Different numbers for each counter, so that two swapped on the way to the pause screen
        // would be noticed.
        layer->tally().coolCount = 2;
        layer->tally().passCount = 3;
        layer->tally().missCount = 4;
        layer->gamePause();
        StopUI* stop = stopScreen();
        ASSERT_NE(stop, nullptr);
        EXPECT_EQ(stop->tally().perfectCount, 1);
        EXPECT_EQ(stop->tally().coolCount, 2);
        EXPECT_EQ(stop->tally().passCount, 3);
        EXPECT_EQ(stop->tally().missCount, 4);
        EXPECT_EQ(stop->tally().progressPercent, layer->tally().progressPercent);
        EXPECT_EQ(stop->level().noteTotal, layer->level().noteTotal);
        EXPECT_EQ(stop->getNoteEndBeat(), 12);
        EXPECT_EQ(stop->chartNotes(), layer->getHandOverNotes()) << "the run's own notes";
        bool judgedKept = false;
        for (const BeanNote* note : stop->chartNotes()) judgedKept |= note->beatInt == 2 && note->noteState == 2;
        EXPECT_TRUE(judgedKept) << "handed over as they stand";
        step(10);  // nothing moves while paused
        continueFromPause();
        // A judged note made live again would be judged now, a few px past the hit line.
        if (!autoplay) tap(eng::Vec2(600, 300));
        step(30);
        EXPECT_EQ(layer->tally().perfectCount, 1) << "the judged note stays judged";
    }
}

TEST_F(ChartEndTest, ARunRebuiltFromThePauseScreensNotesPlaysTheSameNotes) {
    UserData::getInstance()->setIsTest(true);
    start(kEndsOnTap);
    stepTo(kSpawnerFrame);
    // Taken on the spawner's frame, while the notes are still pending, and compared below with the
    // rebuilt run at the same point of its life.
    std::vector<int> first;
    for (const BeanNote* note : layer->getSpawner()->getPendingNotes()) first.push_back(note->getID());
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(advanceUntil([&] { return layer->tally().perfectCount == 1; }, 5));
    layer->gamePause();
    StopUI* stop = stopScreen();
    ASSERT_NE(stop, nullptr);
    stop->retain();  // "continue" takes it off the scene
    // The lambda runs at once and lets the tally be const. It uses EXPECT because a fatal ASSERT
    // cannot be used in a function that returns a value.
    const RunTally firstRun = [&] {
        continueFromPause();
        EXPECT_TRUE(advanceUntil([&] { return !results().empty(); }, 15));
        return results().empty() ? RunTally{} : results()[0]->tally();
    }();

    // Both screens are treated as `RunLayer`, the base through which they hand on the level, the
    // notes and the tempos. A retry from either must therefore rebuild the same run.
    for (RunLayer* from : {static_cast<RunLayer*>(stop), static_cast<RunLayer*>(results()[0])}) {
        SCOPED_TRACE(from == stop ? "from the pause screen" : "from the results");
        GameMapsLayer2* again = GameMapsLayer2::create(from->level());
        ASSERT_NE(again, nullptr);
        again->setNoteEndBeat(from->level().noteEndBeat);
        again->setNotes(from->chartNotes(), from->chartTempos());
        eng::Scene* scene = eng::Scene::create();
        scene->setTag(kRunSceneTag);
        scene->addChild(again, 0, kPlayLayerTag);
        // The fixture's `layer` and `entered` are pointed at the new run, because `stepTo` counts
        // its frames from the moment the run was entered.
        layer = again;
        entered = frame();
        runScene(scene);
        stepTo(kSpawnerFrame);
        std::vector<int> rebuilt;
        for (const BeanNote* note : again->getSpawner()->getPendingNotes()) rebuilt.push_back(note->getID());
        // Comparing the vectors checks the order of the notes as well as their IDs.
        EXPECT_EQ(rebuilt, first) << "the same lane-0 notes";
        ASSERT_TRUE(advanceUntil([&] { return !results().empty(); }, 15));
        const RunTally& tally = results()[0]->tally();
        EXPECT_EQ(tally.perfectCount, firstRun.perfectCount);
        EXPECT_EQ(tally.jumpCount, firstRun.jumpCount);
        EXPECT_EQ(tally.completeCount, firstRun.completeCount);
        EXPECT_EQ(tally.progressPercent, firstRun.progressPercent);
    }
    // Balances the `retain` above, now that the loop no longer reads the notes from this screen.
    stop->release();
}

}  // namespace
