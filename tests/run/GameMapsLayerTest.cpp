/*
 * Drives a run's layer through a fake engine, one frame per step, and checks what its handlers
 * leave behind. Most checks follow one path: a fixture puts the layer in a scene, steps at 60
 * frames a second bring in the track after 2 s, and posted events or direct calls then change the
 * tally, the role and the bars. The event dispatcher, the director and the user data are
 * singletons, so layers and cases share them. Where a case needs the track, the 2 s must pass
 * before its first event.
 */
#include "run/GameMapsLayer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "dialogs/StopUI.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/AudioEngine.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "run/GameMusicNote.h"
#include "run/GameRole.h"
#include "run/JumpSolver.h"
#include "run/MapObj.h"
#include "run/NoteObj.h"
#include "tests/support/Harness.h"
#include "tests/support/RunFixture.h"
#include "tests/support/TrackDriver.h"

namespace {

using testing_support::Harness;
using testing_support::RunFixture;
using testing_support::RunOptions;

eng::EventDispatcher* dispatcher() { return eng::Director::getInstance()->getEventDispatcher(); }
// The handlers have run by the time this returns, so a test can check the layer on the next line
// without a step. The payload travels as a bare void pointer: a note must be passed as a NoteObj
// pointer, because nothing checks its type on the way.
void post(const char* name, void* payload = nullptr) { dispatcher()->dispatchCustomEvent(name, payload); }

// The start takes 120 frames at 60 a second; the 122 steps leave a small margin, so tests that use
// startRun don't depend on the exact frame.
class GameMapsLayerTest : public Harness {
protected:
    // Steps past the 2 s delayed start: the track is built on the frame after.
    void startRun() { step(122); }
};

// A level needs at least one bucket of each kind, equally many of both, and an end beat above 0.
// Each row breaks one of these rules, and the accepted level after the loop differs from the rows
// only in that, which shows the refusals come from the broken rule.
TEST_F(GameMapsLayerTest, CreateRefusesALevelItCannotPlay) {
    struct Case {
        const char* what;
        // In these initialisers {{}} is a list holding one empty bucket while {} is a list with no
        // bucket, so an empty bucket is accepted and a missing one is not.
        LevelData level;
    } cases[] = {
        {"no map buckets", LevelData{{}, {{}}, 1, 16}},
        {"no note buckets", LevelData{{{}}, {}, 1, 16}},
        {"buckets of two lengths", LevelData{{{}, {}}, {{}}, 1, 16}},
        {"an end beat of 0", LevelData{{{}}, {{}}, 1, 0}},
        {"a negative end beat", LevelData{{{}}, {{}}, 1, -4}},
    };
    testing_support::loadRunAssets(1);
    for (const Case& c : cases) EXPECT_EQ(GameMapsLayer::create(c.level), nullptr) << c.what;
    EXPECT_NE(GameMapsLayer::create(LevelData{{{}}, {{}}, 1, 16}), nullptr);
    // With a level that create refuses, createScene still returns a scene with its usual tag 126.
    // What is missing is the layer child with tag 125, so a caller has to look for that child and
    // not test the scene for null.
    eng::Scene* scene = GameMapsLayer::createScene(LevelData{{}, {}, 0, 16});
    EXPECT_EQ(scene->getTag(), 126);
    EXPECT_EQ(scene->getChildByTag(125), nullptr);
}

TEST_F(GameMapsLayerTest, TheHudIsBuiltFromTheSceneFile) {
    RunFixture run(testing_support::fixtureLevel());
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->levelId, 1);
    EXPECT_EQ(layer->getScale(), 1.5f);
    EXPECT_FLOAT_EQ(layer->bgRoot->getScale(), 0.8f);
    EXPECT_EQ(layer->bgRoot->getContentSize(), eng::Size(1420, 800));
    EXPECT_EQ(layer->grounds[1]->getContentSize().height, 142);
    EXPECT_TRUE(layer->pauseButton->isVisible());
    EXPECT_EQ(layer->pauseButton->getTag(), 10);
    EXPECT_FALSE(layer->sosButton->isVisible());
    EXPECT_FALSE(layer->isLifeModel);
    ASSERT_EQ(layer->lifeSprites.size(), 3u);
    for (eng::Node* icon : layer->lifeSprites) EXPECT_FALSE(icon->isVisible());
    EXPECT_EQ(layer->role->getParent(), layer->bgRoot);
    EXPECT_EQ(layer->role->getLocalZOrder(), 21);
    // The second tile starts exactly where the first one ends, so the far background has no gap
    // between them.
    EXPECT_EQ(layer->farBgs[1]->getPositionX(), layer->farBgs[0]->getPositionX() + layer->farBgs[0]->getContentSize().width);
    EXPECT_EQ(UserData::getInstance()->runingGameIndex, 1);
    EXPECT_EQ(layer->musicNote, nullptr) << "the track comes 2 s later";
    // Frame 119 is the last one without a track and frame 120, at 2 s, brings it. The two steps
    // pin the delay from both sides.
    step(119);
    EXPECT_EQ(layer->musicNote, nullptr);
    step(1);
    ASSERT_NE(layer->musicNote, nullptr);
    EXPECT_EQ(layer->musicNote->getParent(), layer->bgRoot);
    EXPECT_EQ(layer->musicNote->getLocalZOrder(), 20);
    EXPECT_EQ(layer->musicNote->getLastBeat(), 60);
    // 119 + 1 + 120 makes 240 frames, the 4 s in which the layer's scale goes from 1.5 to 1.
    step(120);
    EXPECT_FLOAT_EQ(layer->getScale(), 1.0f) << "the opening zoom lasts 4 s";
}

// While the tutorial isn't done the layer takes level 0, whatever music index is stored. The run
// then waits for its tips, and neither gamePause nor the back key may stop it.
TEST_F(GameMapsLayerTest, TheTutorialLevelHidesThePauseButtonAndTheCity) {
    RunOptions options;
    options.tutorialDone = false;
    options.levelOrderIndex = 5;  // any music id plays as the tutorial
    RunFixture run(testing_support::fixtureLevel(), options);
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->levelId, 0);
    EXPECT_FALSE(layer->pauseButton->isVisible());
    for (eng::Sprite* tile : layer->farBgs) EXPECT_FALSE(tile->isVisible());
    for (eng::Sprite* tile : layer->nearBgs) EXPECT_FALSE(tile->isVisible());
    EXPECT_FALSE(layer->grounds[1]->isVisible());
    // 200 frames are well past the 120 after which a normal level has its track, so a null track
    // here means the delayed start was never set up.
    step(200);
    EXPECT_EQ(layer->musicNote, nullptr) << "the tutorial's tips start it";
    layer->gamePause();
    key(eng::EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_FALSE(layer->isPause);
    EXPECT_EQ(run.scene()->getChildByTag(127), nullptr);
}

// A start beat below 200 or past the buckets' range goes to 200, not to the nearest edge: 600 with
// two buckets gives 200, although 399 is still accepted there. With three buckets 600 fits and
// stays.
TEST_F(GameMapsLayerTest, TheStartBeatIsClampedToTheBuckets) {
    struct Case {
        int stored;
        size_t buckets;
        int expected;
    } cases[] = {
        {600, 2, 200}, {100, 2, 200}, {200, 2, 200}, {399, 2, 399}, {600, 3, 600},
    };
    // No RunFixture is used here, so the test loads the run's assets itself before it makes a
    // layer.
    testing_support::loadRunAssets(1);
    for (const Case& c : cases) {
        // The layer reads the stored beat while it is created, so it has to be set before create.
        UserData::getInstance()->setStartBeat(c.stored);
        LevelData level{MapBuckets(c.buckets), NoteBuckets(c.buckets), 1, 16};
        GameMapsLayer* layer = GameMapsLayer::create(level);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->startBeat, c.expected) << c.stored << " with " << c.buckets;
    }
}

// Each event is checked through what it changes in the layer. Perfect and cool feed the streak, so
// two perfects and a cool give 3 and the pass adds nothing.
TEST_F(GameMapsLayerTest, TheHandlersCountAndCommandFromPostedEvents) {
    RunFixture run(testing_support::fixtureLevel());
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    startRun();
    EXPECT_EQ(layer->runEventListeners().size(), 17u);
    post(kEventPerfect);
    post(kEventPerfect);
    post(kEventCool);
    post(kEventPass);
    EXPECT_EQ(layer->tally().perfectCount, 2);
    EXPECT_EQ(layer->tally().coolCount, 1);
    EXPECT_EQ(layer->tally().passCount, 1);
    EXPECT_EQ(layer->comboNum, 3) << "pass leaves the streak alone";

    // A double hit opens the sprint and hides the particle; its over event must undo both, or the
    // role would go on sprinting.
    post(kEventRoleDoubleHit);
    EXPECT_TRUE(layer->isSprint);
    EXPECT_EQ(layer->role->getRoleState(), 6);
    EXPECT_FALSE(layer->particle->isVisible());
    EXPECT_EQ(layer->tally().glideCount, 1);
    post(kEventRoleDoubleHitOver);
    EXPECT_FALSE(layer->isSprint);
    EXPECT_TRUE(layer->particle->isVisible());

    // The gravity is set by hand to a known value, so the check after the jump can tell that a
    // free jump sets its speed to 21 but leaves gravity as it was.
    layer->gravity = -1.4f;
    post(kEventRoleJump);
    EXPECT_EQ(layer->role->getRoleState(), 1);
    EXPECT_EQ(layer->jumpSpeed, 21);
    EXPECT_EQ(layer->gravity, -1.4f) << "a free jump keeps the last gravity";
    EXPECT_EQ(layer->tally().jumpCount, 0) << "only a solved jump counts";

    // The beat moves on by 200 for each map update, so the check is made against the value before
    // the event and doesn't depend on the fixture's start.
    const int start = layer->startBeat;
    post(kEventUpdateMaps);
    EXPECT_EQ(layer->startBeat, start + 200);

    post(kEventLongOver);
    EXPECT_FALSE(layer->isLongNote);
    EXPECT_EQ(layer->role->getRoleState(), 3);
}

// The bar shows the note's tag as a share of the level's note total: tag 3 of 10 gives 30 and tag
// 2 of 8 gives 25. A total of 0 must give 0, since dividing by it would put an infinite or
// undefined percent into the bar.
TEST_F(GameMapsLayerTest, TheMissBarIsTheTagOverTheNoteTotal) {
    struct Case {
        uint64_t total;
        int tag;
        float percent;
    } cases[] = {{10, 3, 30}, {8, 2, 25}, {0, 3, 0}};
    for (const Case& c : cases) {
        LevelData level = testing_support::fixtureLevel();
        level.noteTotal = c.total;
        RunFixture run(level);
        ASSERT_NE(run.layer(), nullptr);
        NoteObj* note = NoteObj::create("note_2_1.png", 4, 1);
        note->setTag(c.tag);
        post(kEventMiss, note);
        EXPECT_EQ(run.layer()->tally().missCount, 1);
        EXPECT_FLOAT_EQ(run.layer()->progressBar->getPercent(), c.percent) << c.total;
        EXPECT_TRUE(std::isfinite(run.layer()->progressBar->getPercent()));
    }
}

// During a restart two layers exist for a while and listen to the same names. Making the new one
// takes the old one's listeners off, so the count stays at 17 and no event is handled twice. When
// the old layer is destroyed later it must remove just its own listeners; removing by name would
// leave the new layer deaf.
TEST_F(GameMapsLayerTest, ARestartsLayerKeepsItsListenersWhenTheOldOneGoes) {
    auto count = [] {
        size_t n = 0;
        for (const char* name : kRunEventNames) n += dispatcher()->getListenerCount(name);
        return n;
    };
    testing_support::loadRunAssets(1);
    eng::Scene* first = GameMapsLayer::createScene(testing_support::fixtureLevel());
    runScene(first);
    EXPECT_EQ(count(), 17u);
    eng::Scene* second = GameMapsLayer::createScene(testing_support::fixtureLevel());
    auto* layer = dynamic_cast<GameMapsLayer*>(second->getChildByTag(125));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(count(), 17u) << "the new layer removed the old one's first";
    eng::Director::getInstance()->replaceScene(second);
    step(2);  // the old layer goes after the new one stands
    EXPECT_EQ(count(), 17u);
    // The count alone wouldn't show whose listeners are left. The event reaching the second
    // layer's tally does.
    post(kEventPerfect);
    EXPECT_EQ(layer->tally().perfectCount, 1);
    eng::Director::getInstance()->replaceScene(eng::Scene::create());
    step(2);
    EXPECT_EQ(count(), 0u) << "a layer takes its own listeners with it";
}

TEST_F(GameMapsLayerTest, PauseOpensThePauseScreenWithTheRunsCounts) {
    RunFixture run(testing_support::fixtureLevel());
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    startRun();
    // The values are filled in by position: perfect, cool, pass and miss come first and the
    // progress percent last. A field added to or moved within RunTally shifts them, and the checks
    // below would then compare the wrong counts.
    layer->tally() = RunTally{4, 3, 2, 1, 0, 0, 0, 0, 37};
    key(eng::EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_TRUE(layer->isPause);
    EXPECT_TRUE(layer->isGamePaused());
    auto* stop = dynamic_cast<StopUI*>(run.scene()->getChildByTag(127));
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->tally().perfectCount, 4);
    EXPECT_EQ(stop->tally().coolCount, 3);
    EXPECT_EQ(stop->tally().passCount, 2);
    EXPECT_EQ(stop->tally().missCount, 1);
    EXPECT_EQ(stop->tally().progressPercent, 37);
    EXPECT_EQ(stop->level().noteTotal, layer->level().noteTotal);
    EXPECT_EQ(stop->getNoteEndBeat(), 60);
    EXPECT_EQ(stop->level().mapBuckets.size(), 4u);
    // The pause really pauses: the track stands still.
    const float x = layer->musicNote->getUpdateNoteLength();
    step(30);
    EXPECT_EQ(layer->musicNote->getUpdateNoteLength(), x);
    // Both ways into the pause are tried again while it is open. The screens are counted by type,
    // because looking up tag 127 would find the first one and hide a second.
    layer->gamePause();
    key(eng::EventKeyboard::KeyCode::KEY_BACK);
    int screens = 0;
    for (eng::Node* child : run.scene()->getChildren()) screens += dynamic_cast<StopUI*>(child) != nullptr;
    EXPECT_EQ(screens, 1);
}

TEST_F(GameMapsLayerTest, NoPauseOnceTheFinishIsReached) {
    RunFixture run(testing_support::fixtureLevel());
    startRun();
    // Setting the count by hand puts the run past its finish without playing it through; from then
    // on gamePause must do nothing.
    run.layer()->tally().completeCount = 1;
    run.layer()->gamePause();
    EXPECT_FALSE(run.layer()->isPause);
    EXPECT_EQ(run.scene()->getChildByTag(127), nullptr);
}

// The note at the end beat, 60, finishes the run. A category 3 note that was hit is still being
// held at that moment, so the finish waits for the long-over event; a missed one has no hold to
// wait for. Progress is 100 in each case, also while the finish waits.
TEST_F(GameMapsLayerTest, TheLastNoteFinishesAtOnceUnlessAHitHoldIsStillOn) {
    struct Case {
        const char* what;
        int category;
        bool missed;
        bool waits;
    } cases[] = {
        {"a plain last note", 2, false, false},
        {"a hit last long note", 3, false, true},
        {"a missed last long note", 3, true, false},
    };
    for (const Case& c : cases) {
        RunFixture run(testing_support::fixtureLevel());
        GameMapsLayer* layer = run.layer();
        ASSERT_NE(layer, nullptr);
        startRun();
        NoteObj* note = NoteObj::create("note_2_1.png", 60, 1);
        note->setCategory(c.category);
        note->setImageID(2);
        note->setIsMiss(c.missed);
        note->setTag(9);
        layer->noteCallBack(note);
        EXPECT_EQ(layer->isWaitLongOver, c.waits) << c.what;
        EXPECT_EQ(layer->hasFinished(), !c.waits) << c.what << ": finished at once unless a hit hold is on";
        EXPECT_EQ(layer->tally().progressPercent, 100) << c.what;
        EXPECT_FLOAT_EQ(layer->progressBar->getPercent(), 100) << c.what;
        if (c.waits) {
            post(kEventLongOver);
            EXPECT_TRUE(layer->hasFinished()) << c.what << ": the hold's end finishes it";
        }
    }
}

TEST_F(GameMapsLayerTest, TheLeadInNoteShowsTheSosButtonAndMovesNoBar) {
    RunFixture run(testing_support::fixtureLevel());
    GameMapsLayer* layer = run.layer();
    startRun();
    NoteObj* note = NoteObj::create("note_2_1.png", 0, 1);
    // This tag marks the lead-in note, which isn't part of the level's progress: it brings up the
    // SOS button and the bar and percent stay at 0.
    note->setTag(GameMusicNote::kFirstNoteTag);
    layer->noteCallBack(note);
    EXPECT_TRUE(layer->sosButton->isVisible());
    EXPECT_EQ(layer->progressBar->getPercent(), 0);
    EXPECT_EQ(layer->tally().progressPercent, 0);
    layer->noteCallBack(nullptr);  // ignored
}

// The first stop sets isPause and the second must see it and return. Without that the audio would
// be paused twice for one stop.
TEST_F(GameMapsLayerTest, TwoTutorialStopsInOneFramePauseOnce) {
    RunOptions options;
    options.tutorialDone = false;
    RunFixture run(testing_support::fixtureLevel(), options);
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    step(1);
    // Cleared just before the two events, so the count below holds no calls from the setup.
    eng::AudioEngine::clearCallLog();
    NoteObj* first = NoteObj::create("note_1_1.png", 4, 1);
    first->setCategory(1);
    NoteObj* second = NoteObj::create("note_1_1.png", 6, 1);
    second->setCategory(1);
    post(kEventPause, first);
    post(kEventPause, second);
    EXPECT_TRUE(layer->isPause);
    int pauses = 0;
    for (const auto& call : eng::AudioEngine::getCallLog()) pauses += call.op == "pauseAll";
    EXPECT_EQ(pauses, 1);
    // The pause flag is cleared as well; otherwise the last check couldn't tell an ignored stop
    // from the earlier pause still being on.
    layer->isTutorialOver = true;
    layer->isPause = false;
    post(kEventPause, first);
    EXPECT_FALSE(layer->isPause) << "after the tutorial's first finish the stops are over";
}

// The effect runs some frames after noteObjAction returns, when the track may have dropped the
// note. The pending call therefore holds one reference, which the test sees as before + 1 and then
// as before once the call has run.
TEST_F(GameMapsLayerTest, DelayedEffectsHoldTheirNoteUntilTheyRun) {
    RunFixture run(testing_support::fixtureLevel());
    GameMapsLayer* layer = run.layer();
    startRun();
    NoteObj* note = NoteObj::create("note_3_1.png", 8, 1);
    // Keeps the note alive beyond the step that drops the reference create gave it; the release at
    // the end pairs with this.
    note->retain();
    note->setImageID(3);
    step(1);  // only this test holds it now
    const unsigned before = note->getReferenceCount();
    layer->noteObjAction(note);
    EXPECT_EQ(note->getReferenceCount(), before + 1);
    step(13);
    EXPECT_EQ(note->getReferenceCount(), before) << "let go once the call ran";
    note->setImageID(4);
    // Image 4 takes a shorter delay than image 3: its reference is gone within 7 frames, where
    // image 3 is given 13.
    layer->noteObjAction(note);
    EXPECT_EQ(note->getReferenceCount(), before + 1);
    step(7);
    EXPECT_EQ(note->getReferenceCount(), before);
    note->release();
}

TEST_F(GameMapsLayerTest, TheHoldStartsAFlightAndAStillTrackFliesAtOnce) {
    // A moving track flies the role up over the time the hold's height takes to arrive; a still
    // one (a frame of no time) takes it there at once.
    for (bool still : {false, true}) {
        SCOPED_TRACE(still ? "a still track" : "a moving track");
        freshCase();
        RunFixture run(testing_support::fixtureLevel());
        GameMapsLayer* layer = run.layer();
        startRun();
        ASSERT_NE(layer->musicNote, nullptr);
        // An update of no time leaves a frame step of 0. A flight time worked out from that step
        // would divide by zero, hence the separate path for a still track.
        if (still) layer->musicNote->update(0);
        ASSERT_EQ(layer->musicNote->getFrameStep() == 0, still);
        NoteObj* note = NoteObj::create("note_2_1.png", 8, 1);
        note->setPosition(600, 200);
        note->setLongEndPosY(300);
        eng::Node* box = layer->role->getRoleBoxNode();
        const float before = box->getPositionY();
        const size_t actions = box->getNumberOfRunningActions();
        post(kEventLongStart, note);
        EXPECT_EQ(box->getPositionY() != before, still) << "at once only on a still track";
        EXPECT_EQ(box->getNumberOfRunningActions() > actions, !still) << "a move over time only on a moving one";
    }
    RunFixture run(testing_support::fixtureLevel());
    GameMapsLayer* layer = run.layer();
    startRun();
    NoteObj* note = NoteObj::create("note_2_1.png", 8, 1);
    note->setPosition(600, 200);
    note->setLongEndPosY(300);
    post(kEventLongStart, note);
    EXPECT_TRUE(layer->isLongNote);
    EXPECT_EQ(layer->tally().flightCount, 1);
    EXPECT_EQ(layer->role->getRoleState(), 5);
    EXPECT_FALSE(layer->particle->isVisible());
    EXPECT_EQ(layer->flyPosY, 300);
    // Sets up a run that died inside its last hold. The long-over event must leave the waiting
    // flag on while the role is dead.
    layer->isWaitLongOver = true;
    layer->isDead = true;
    post(kEventLongOver);
    EXPECT_TRUE(layer->isWaitLongOver) << "kept, so that a revive's hold still finishes";
}

// This createScene overload takes no end beat and still makes a layer, unlike create with an end
// beat of 0. The beat has to be set before the delayed start comes due: with 0 no track appears
// after 125 frames, with 60 it does.
TEST_F(GameMapsLayerTest, ALayerMadeWithoutItsEndBeatStartsOnlyOnceItHasOne) {
    testing_support::loadRunAssets(1);
    eng::UserDefault::getInstance()->setBoolForKey("isTutorial", true);
    UserData::getInstance()->setUserMusicID(1);
    const LevelData level = testing_support::fixtureLevel();
    for (int endBeat : {0, 60}) {
        eng::Scene* scene = GameMapsLayer::createScene(level.noteTotal, level.mapBuckets, level.noteBuckets);
        auto* layer = dynamic_cast<GameMapsLayer*>(scene->getChildByTag(125));
        ASSERT_NE(layer, nullptr);
        if (endBeat > 0) layer->setNoteEndBeat(endBeat);
        runScene(scene);
        step(125);
        EXPECT_EQ(layer->musicNote != nullptr, endBeat > 0) << endBeat;
    }
}

}  // namespace
