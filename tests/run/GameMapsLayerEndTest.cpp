// The end of a song-level run: the end of a life as a table, whole runs to the results under
// autoplay and from scripted taps, a death with revive offers, and the mended end cases.
#include <gtest/gtest.h>

#include <cmath>

#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "dialogs/GameOverUI.h"
#include "dialogs/GameResurrection.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/ui/Button.h"
#include "run/GameLoadingScene.h"
#include "run/GameMapsLayer.h"
#include "run/GameMusicNote.h"
#include "run/GameRole.h"
#include "run/LevelLoader.h"
#include "run/MapObj.h"
#include "run/NoteObj.h"
#include "tests/support/Harness.h"
#include "tests/support/RunFixture.h"
#include "tests/support/TrackDriver.h"

namespace {

using testing_support::Harness;
using testing_support::RunFixture;
using testing_support::leadInRecord;
using testing_support::noteRecord;
using testing_support::pieceRecord;

// 0.3 of the 1136 design width is 340.8 px. The tap test subtracts it from a note's x, so a
// positive distance means the note has not yet reached the hit line.
constexpr float kHitLine = 0.3f * 1136;
// The runs count these frames from the moment progress reads 100, and allow one frame either way.
constexpr int kFinishFrames = 318;  // 0.8 + 0.5 + 4 s at 60 frames a second

// Collisions start switched off, so a run dies only where a test turns them on or sets the death
// by hand. Most cases change the layer's fields directly and then call the same entry points the
// run uses.
class GameMapsLayerEndTest : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        UserData::getInstance()->setIsCrash(false);
    }
    // Plain notes every `every` beats from `every` to `lastBeat` at height y, after the lead-in.
    static std::vector<NOTE_INFO> plainNotes(int lastBeat, int every, float y = 220) {
        // A beat is 71 px of track. plainNotes(16, 4) gives the lead-in and notes at beats 4, 8,
        // 12 and 16, five records with the last at x 1136. `every` must be above zero or the loop
        // does not end, and if it does not divide `lastBeat` the last note falls short of that
        // beat.
        std::vector<NOTE_INFO> notes = {leadInRecord(120)};
        for (int beat = every; beat <= lastBeat; beat += every) notes.push_back(noteRecord(beat, beat * 71.0f, y));
        return notes;
    }
    // Stands in for a dialog button: the event goes out by name with no data, so the listeners
    // must act on the name alone.
    void post(const char* name) { eng::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, nullptr); }
    // A play layer of type L (made as the loading scene makes one) on level 1 in a running
    // scene, past its lead-in.
    template <typename L>
    L* runLayerOfType() {
        // The assets and the save's chosen level are set before the layer is made. The 121 frames
        // stepped at the end are one more than two seconds at 60 frames a second.
        testing_support::loadRunAssets(1);
        UserData::getInstance()->setUserMusicID(1);
        eng::UserDefault::getInstance()->setBoolForKey("isTutorial", true);
        auto* layer = eng::createAutoreleased<L>(testing_support::bucketLevel({}, plainNotes(16, 4), 16));
        // A layer that cannot be made comes back as null, which the callers assert on before they
        // touch it.
        if (!layer) return nullptr;
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(layer, 0, 125);
        runScene(scene);
        step(121);
        return layer;
    }
    // Counts the children of bgRoot that carry the finish art's tag 1874. One means the finish ran
    // once, two would mean it ran again, and none is expected after newGame.
    static int finishArt(GameMapsLayer* layer) {
        int n = 0;
        for (eng::Node* child : layer->bgRoot->getChildren()) n += child->getTag() == 1874 ? 1 : 0;
        return n;
    }
    // The save's counters of level 1 (per level, and per the chosen role).
    static int saved(const char* name) { return UserData::getInstance()->getLevelDate(1, name); }
    static int savedForRole(const char* name) {
        UserData* data = UserData::getInstance();
        return data->getRoleTaskDate(data->getUserRoleID(), 1, name);
    }
};

// The limits are tried from both sides: the first offer needs 10 % and is refused at 9, the second
// needs more than 5 %. The finish, the tutorial and a spare life are each set against a progress
// that would otherwise decide differently or be the same as a plain offer.
TEST_F(GameMapsLayerEndTest, TheEndOfALifeAsATable) {
    enum Outcome { Results, Offer, FreeRevive };
    struct Case {
        const char* what;
        int offer;  // resurrectionNum
        int progress;
        bool finished;  // isComplete
        bool tutorial;
        // Passed to loadGameOverLayer. False is the way a "GameOver" ends the life, and at 50 % it
        // goes to the results where a death would get an offer.
        bool died;
        // Turns on isLifeModel, which is looked at before the offer rule: the row with a spare
        // life revives at 50 % without an offer.
        bool lives;
        Outcome outcome;
    } cases[] = {
        {"9 %", 1, 9, false, false, true, false, Results},
        {"10 %", 1, 10, false, false, true, false, Offer},
        {"offer 2 past 5 %", 2, 6, false, false, true, false, Offer},
        {"offer 2 at 5 %", 2, 5, false, false, true, false, Results},
        {"offer 3", 3, 40, false, false, true, false, Offer},
        {"offer 4", 4, 90, false, false, true, false, Results},
        {"GameOver", 1, 50, false, false, false, false, Results},
        {"after the finish", 1, 50, true, false, true, false, Results},
        {"the tutorial", 1, 50, false, true, true, false, FreeRevive},
        {"the tutorial at 2 %", 1, 2, false, true, true, false, FreeRevive},
        {"a spare life", 1, 50, false, false, true, true, FreeRevive},
    };
    for (const Case& c : cases) {
        // The rows share one test body, so state left by the row before must go before a new run
        // is built.
        freshCase();
        RunFixture run(testing_support::bucketLevel({}, plainNotes(16, 4), 16));
        GameMapsLayer* layer = run.layer();
        ASSERT_NE(layer, nullptr);
        step(121);
        layer->resurrectionNum = c.offer;
        layer->tally().progressPercent = c.progress;
        layer->isComplete = c.finished;
        layer->isLifeModel = c.lives;
        // Level id 0 is what marks the tutorial to the layer. It is set after the run is built, so
        // the level itself stays the ordinary one.
        if (c.tutorial) layer->levelId = 0;
        layer->isDead = true;
        // Drops what was recorded during the lead-in, so that the count of revive events below
        // belongs to this one call.
        run.events().clear();
        // The return value is the results screen alone. An offer or a free revive gives null, and
        // is found through the run's offer and its recorded events.
        GameOverUI* over = layer->loadGameOverLayer(c.died);
        EXPECT_EQ(over != nullptr, c.outcome == Results) << c.what;
        EXPECT_EQ(run.results().size(), c.outcome == Results ? 1u : 0u) << c.what;
        GameResurrection* offer = run.offer();
        EXPECT_EQ(offer != nullptr, c.outcome == Offer) << c.what;
        // The dialog keeps the number it was made with while the layer moves on to the next: with
        // offer 1 shown, resurrectionNum is already 2.
        if (offer) {
            EXPECT_EQ(offer->getOffer(), c.offer) << c.what;
            EXPECT_EQ(offer->getLocalZOrder(), 10) << c.what;
            EXPECT_EQ(layer->resurrectionNum, c.offer + 1) << c.what;
        }
        EXPECT_EQ(run.events().count(kEventResurgence), c.outcome == FreeRevive ? 1 : 0) << c.what;
        // One of three lives is spent by the call, which leaves two.
        if (c.lives) {
            EXPECT_EQ(layer->lifeNum, 2) << c.what;
        }
        // The results must carry the layer's own tally and level: the progress planted above has
        // to arrive there, and 16 is the end beat given to bucketLevel.
        if (over) {
            EXPECT_EQ(over->tally().progressPercent, c.progress) << c.what;
            EXPECT_EQ(over->level().noteTotal, layer->level().noteTotal) << c.what;
            EXPECT_EQ(over->level().noteEndBeat, 16) << c.what;
        }
    }
}

// Each of three deaths takes a life and posts the revive event. With none left, the fourth falls
// through to the offer rule, where 50 % is enough for the first offer.
TEST_F(GameMapsLayerEndTest, ThreeLivesRevivesForFreeThenTheOfferRule) {
    RunFixture run(testing_support::bucketLevel({}, plainNotes(16, 4), 16));
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    step(121);
    layer->isLifeModel = true;
    // Life mode is switched on after the layer is built, so the icons are shown by hand before
    // their blinking out can be checked.
    for (eng::Node* icon : layer->lifeSprites) icon->setVisible(true);
    layer->tally().progressPercent = 50;
    for (int death = 1; death <= 3; ++death) {
        run.events().clear();
        EXPECT_EQ(layer->loadGameOverLayer(true), nullptr);
        EXPECT_EQ(run.events().count(kEventResurgence), 1) << death;
        // Half a second is 30 frames; the extra one lets the blink finish and hide the icon.
        step(31);  // the icon blinks out in 0.5 s
        EXPECT_EQ(layer->lifeNum, 3 - death);
        // Icons go from the highest index down. After the first death lifeNum is 2, so icons 0 and
        // 1 stay visible and icon 2 is hidden.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(layer->lifeSprites[static_cast<size_t>(i)]->isVisible(), i < 3 - death) << death;
    }
    layer->loadGameOverLayer(true);
    EXPECT_NE(run.offer(), nullptr) << "the fourth death follows the offer rule";
}

TEST_F(GameMapsLayerEndTest, AnAutoplayRunEndsInOneResultsScreen) {
    // This save flag is the autoplay switch. The death test shows that the layer itself clears it
    // when the assist after a revive runs out.
    UserData::getInstance()->setIsTest(true);
    const LevelData level = testing_support::fixtureLevel();
    RunFixture run(level);
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    // Progress reaches 100 and completeCount becomes 1 when the finish begins, well before the
    // results appear, so the frame count starts here.
    ASSERT_TRUE(advanceUntil([&] { return layer->tally().progressPercent == 100; }, 40));
    EXPECT_EQ(layer->tally().completeCount, 1);
    int frames = 0;
    // The cap of 600 frames ends the loop if no results come; the check on the frame count then
    // fails instead of the test hanging.
    while (run.results().empty() && frames < 600) {
        step(1);
        ++frames;
    }
    EXPECT_NEAR(frames, kFinishFrames, 1) << "5.3 s after the last note's callback";
    EXPECT_TRUE(layer->isComplete);
    EXPECT_TRUE(layer->isDead) << "the frame step stops under the results";
    // Ten more seconds with the results up would bring out a second screen or a second save
    // record, which the counts below rule out.
    advance(10);
    ASSERT_EQ(run.results().size(), 1u);
    const RunTally& tally = run.results()[0]->tally();
    EXPECT_EQ(static_cast<uint64_t>(tally.perfectCount), level.noteTotal - 1) << "all but the lead-in";
    EXPECT_EQ(tally.coolCount + tally.passCount + tally.missCount, 0);
    EXPECT_EQ(tally.jumpCount, 2);
    EXPECT_EQ(tally.flightCount, 1);
    EXPECT_EQ(tally.glideCount, 1);
    EXPECT_EQ(tally.completeCount, 1);
    EXPECT_EQ(tally.progressPercent, 100);
    EXPECT_EQ(saved("perfect"), tally.perfectCount) << "recorded once";
    EXPECT_EQ(saved("complete"), 1);
    EXPECT_EQ(saved("jump"), 2);
    EXPECT_EQ(saved("flight"), 1);
    EXPECT_EQ(saved("glide"), 1);
    EXPECT_EQ(saved("Completeness"), 100);
    EXPECT_EQ(savedForRole("perfect"), tally.perfectCount);
    EXPECT_EQ(UserData::getInstance()->getMusicCompletionOrModel(1, 2), 100);
    EXPECT_EQ(finishArt(layer), 1);
}

// Runs a level read by the real loader. Its jumps, flights and glides are not known here as fixed
// numbers, so the save is compared with the results' tally instead.
TEST_F(GameMapsLayerEndTest, SampleLevelOneUnderAutoplayEndsInItsResults) {
    UserData::getInstance()->setIsTest(true);
    LevelLoader loader(1, false, eng::Director::getInstance()->getVisibleSize());
    // The level data is taken only after both loading steps, so that it holds the notes as well as
    // the pieces.
    loader.initMusic();
    loader.loadMaps();
    const LevelData level = loader.levelData();
    // More than the lead-in must be there. It also keeps noteTotal - 1 from wrapping around to a
    // huge number in the check of the perfect count.
    ASSERT_GT(level.noteTotal, 1u);
    RunFixture run(level);
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(advanceUntil([&] { return layer->tally().progressPercent == 100; }, 120));
    int frames = 0;
    while (run.results().empty() && frames < 600) {
        step(1);
        ++frames;
    }
    EXPECT_NEAR(frames, kFinishFrames, 1);
    advance(5);
    ASSERT_EQ(run.results().size(), 1u);
    const RunTally& tally = run.results()[0]->tally();
    EXPECT_EQ(static_cast<uint64_t>(tally.perfectCount), level.noteTotal - 1) << "all but the lead-in";
    EXPECT_EQ(tally.coolCount + tally.passCount + tally.missCount, 0);
    EXPECT_EQ(tally.completeCount, 1);
    EXPECT_EQ(tally.progressPercent, 100);
    EXPECT_EQ(saved("perfect"), tally.perfectCount);
    EXPECT_EQ(saved("jump"), tally.jumpCount);
    EXPECT_EQ(saved("flight"), tally.flightCount);
    EXPECT_EQ(saved("glide"), tally.glideCount);
    EXPECT_EQ(saved("complete"), 1);
}

TEST_F(GameMapsLayerEndTest, ScriptedTapsAreJudgedByTheirDistanceAndAMissedLastNoteFinishes) {
    // Plain notes at the character's height, 120 bpm, four beats apart; the last is left alone.
    const float y = 177;
    std::vector<NOTE_INFO> notes = plainNotes(16, 4, y);
    RunFixture run(testing_support::bucketLevel({}, notes, 16));
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    step(121);
    ASSERT_NE(layer->musicNote, nullptr);
    // Pixels before the hit line at the tap, for beats 4, 8 and 12: within 5 is judged perfect, 60
    // cool and 100 pass. The note at beat 16 gets no tap and counts as the miss.
    const float distances[] = {5, 60, 100};
    for (size_t i = 0; i < 3; ++i) {
        const int beat = 4 * static_cast<int>(i + 1);
        NoteObj* note = nullptr;
        // The track moves 568 px a second, about 9.5 px a frame, so the tap may come up to that
        // much nearer than the wanted distance. For beat 8 the wait ends once the note's x is at
        // or below 400.8.
        ASSERT_TRUE(advanceUntil(
            [&] {
                for (NoteObj* n : layer->musicNote->getNotes()) {
                    if (n->getBeat() == beat && n->getPositionX() - kHitLine <= distances[i]) note = n;
                }
                return note != nullptr;
            },
            20))
            << beat;
        // A press and release in the same frame, so the tap cannot turn into a held touch.
        layer->onTouchBegan(eng::Vec2(500, 300));
        layer->onTouchEnded();
    }
    ASSERT_TRUE(advanceUntil([&] { return !run.results().empty(); }, 20)) << "the missed last note still finishes";
    const RunTally& tally = run.results()[0]->tally();
    EXPECT_EQ(tally.perfectCount, 1);
    EXPECT_EQ(tally.coolCount, 1);
    EXPECT_EQ(tally.passCount, 1);
    EXPECT_EQ(tally.missCount, 1);
    EXPECT_EQ(tally.completeCount, 1);
    EXPECT_EQ(tally.progressPercent, 100);
}

// Follows one run through two deaths: the first offer is taken and its five-second assist watched
// to the end, the second is declined and leads to the results.
TEST_F(GameMapsLayerEndTest, ADeathWithReviveOffers) {
    UserData* data = UserData::getInstance();
    data->setIsTest(true);
    // Autoplay hits the notes but does not keep the character off the barriers, so both flags on
    // give a run that plays well and still dies at a known place.
    data->setIsCrash(true);
    // Barriers at beats 24 and 84 of 120: 4260 px, 7.5 s of track apart at 120 bpm.
    LevelData level = testing_support::bucketLevel({pieceRecord(2, 1, 24 * 71, 182), pieceRecord(2, 1, 84 * 71, 182)},
                                                   plainNotes(120, 2), 120);
    RunFixture run(level);
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(advanceUntil([&] { return layer->isDead; }, 30)) << "the first barrier";
    const int firstDeathProgress = layer->tally().progressPercent;
    // Beat 24 of 120 is a fifth of the level, clear of the 10 % the first offer needs.
    EXPECT_GT(firstDeathProgress, 9);
    ASSERT_TRUE(advanceUntil([&] { return run.offer() != nullptr; }, 3)) << "after the death animation";
    EXPECT_EQ(run.offer()->getOffer(), 1);
    EXPECT_EQ(run.offer()->getLocalZOrder(), 10);
    EXPECT_TRUE(run.results().empty());

    // The offer pays and goes, as the dialog does.
    post(kEventResurgence);
    run.offer()->removeFromParent();
    // isAutoPlay turns on when the revive animation ends, not when the event is posted, so the
    // wait is for the flag.
    ASSERT_TRUE(advanceUntil([&] { return layer->isAutoPlay; }, 3)) << "the revive animation ends";
    EXPECT_FALSE(layer->isDead);
    EXPECT_TRUE(data->getIsTest());
    EXPECT_EQ(layer->autoTime, 5);
    step(1);
    EXPECT_TRUE(layer->autoTimer->isVisible());
    // autoTime must fall by exactly one in each second, from 5 to 0. In those five seconds the
    // track runs 2840 px, less than the 4260 between the barriers, so the second barrier cannot
    // fall inside the assist.
    int lastShown = layer->autoTime;
    for (int s = 0; s < 5; ++s) {
        advance(1);
        EXPECT_EQ(layer->autoTime, lastShown - 1);
        lastShown = layer->autoTime;
        EXPECT_FALSE(layer->isDead) << "no collision in the assist";
    }
    EXPECT_EQ(layer->autoTime, 0);
    // The timer and the flags are brought up to date by the next frame step, so one frame is run
    // after the count reaches 0.
    step(1);
    EXPECT_FALSE(layer->autoTimer->isVisible());
    EXPECT_FALSE(layer->isAutoPlay);
    EXPECT_FALSE(data->getIsTest()) << "autoplay off after the assist";

    // Beat 84 of 120 is 70 % of the level, past the 5 % the second offer needs, even with autoplay
    // now off.
    ASSERT_TRUE(advanceUntil([&] { return layer->isDead; }, 30)) << "the second barrier";
    ASSERT_TRUE(advanceUntil([&] { return run.offer() != nullptr; }, 3));
    EXPECT_EQ(run.offer()->getOffer(), 2);
    // Declining posts the "GameOver" event, which ends in the results with no completion counted,
    // while the notes hit so far are still saved.
    post(kEventGameOver);
    run.offer()->removeFromParent();
    step(1);
    ASSERT_EQ(run.results().size(), 1u);
    EXPECT_EQ(run.results()[0]->tally().completeCount, 0);
    advance(3);
    EXPECT_EQ(run.results().size(), 1u);
    EXPECT_EQ(saved("complete"), 0);
    EXPECT_EQ(saved("perfect"), run.results()[0]->tally().perfectCount);
}

TEST_F(GameMapsLayerEndTest, AnEarlyReleaseOnTheLastHoldFinishesOnce) {
    UserData::getInstance()->setIsTest(true);
    // The plain notes stop at beat 12 so that the hold is the one note on the last beat.
    std::vector<NOTE_INFO> notes = plainNotes(12, 4);
    notes.push_back(noteRecord(16, 16 * 71, 220, 3, 2, 20));
    RunFixture run(testing_support::bucketLevel({}, notes, 16));
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    // The flag is up while the finish waits for the end of the hold. The first event below uses up
    // that wait, and the second must find nothing to finish.
    ASSERT_TRUE(advanceUntil([&] { return layer->isWaitLongOver; }, 30));
    post(kEventLongOver);  // the early release
    post(kEventLongOver);  // the hold's end reaching the hit line
    // Eight seconds outlast the 5.3 s from finish to results, so a second finish would have had
    // time to show.
    advance(8);
    EXPECT_EQ(finishArt(layer), 1);
    ASSERT_EQ(run.results().size(), 1u);
    EXPECT_EQ(saved("complete"), 1) << "one record";
    EXPECT_EQ(saved("perfect"), run.results()[0]->tally().perfectCount);
}

TEST_F(GameMapsLayerEndTest, ABarrierInTheFinishSlideNeitherKillsNorOffers) {
    UserData* data = UserData::getInstance();
    data->setIsTest(true);
    RunFixture run(testing_support::bucketLevel({}, plainNotes(16, 4), 16));
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    // completeCount rises as the finish starts and isComplete only later. Between the two the run
    // looks alive though it is already decided, and that gap is what this test works in.
    ASSERT_TRUE(advanceUntil([&] { return layer->tally().completeCount == 1; }, 30));
    ASSERT_FALSE(layer->isComplete) << "the art is still sliding in";
    // With autoplay off and collisions on, nothing but the started finish can keep the barrier
    // from killing.
    data->setIsTest(false);
    data->setIsCrash(true);
    MapObj* barrier = MapObj::create("barrier_1_2.png", 2, 1, 1);
    ASSERT_NE(barrier, nullptr);
    barrier->setTag(2);
    // Puts the barrier on the character, so that the very next frame step would meet it.
    barrier->setPosition(layer->role->getRolePos() + eng::Vec2(0, 20));
    layer->bgRoot->addChild(barrier, 11);
    layer->setBarrierObb(barrier);
    // The entry in barrierObjs gets a reference besides the one bgRoot holds, so it stays valid if
    // the node leaves its parent first.
    barrier->retain();
    layer->barrierObjs.push_back(barrier);
    step(1);
    EXPECT_FALSE(layer->isDead);
    layer->loadGameOverLayer(false);  // a late "GameOver" makes the one results screen
    // Six seconds cover the 5.3 s of the finish already under way, whose own call for the results
    // must not add a second screen.
    advance(6);
    EXPECT_EQ(run.offer(), nullptr);
    ASSERT_EQ(run.results().size(), 1u) << "one results screen";
    EXPECT_EQ(saved("complete"), 1) << "one record";
}

// A last note that asks for no touch has no tap or miss to set off the finish, so reaching it must
// do so.
TEST_F(GameMapsLayerEndTest, ALastBeatNoteThatFiresByItselfStillFinishes) {
    struct Case {
        const char* what;
        std::vector<NOTE_INFO> notes;
    } cases[] = {
        {"a self-firing last note", [] {
             std::vector<NOTE_INFO> notes = plainNotes(12, 4);
             NOTE_INFO last = noteRecord(16, 16 * 71, 220);
             last.needTouch = 0;
             notes.push_back(last);
             return notes;
         }()},
        {"only the lead-in, on the last beat", [] {
             NOTE_INFO leadIn = leadInRecord(120);
             leadIn.beat = 8;
             leadIn.x = 8 * 71;
             return std::vector<NOTE_INFO>{leadIn};
         }()},
    };
    for (Case& c : cases) {
        freshCase();
        UserData::getInstance()->setIsTest(true);
        // The end beat is taken from the last record, 16 in one case and 8 in the other, so the
        // self-firing note really is on the level's last beat.
        RunFixture run(testing_support::bucketLevel({}, c.notes, c.notes.back().beat));
        GameMapsLayer* layer = run.layer();
        ASSERT_NE(layer, nullptr) << c.what;
        EXPECT_TRUE(advanceUntil([&] { return !run.results().empty(); }, 30)) << c.what;
        EXPECT_EQ(layer->tally().completeCount, 1) << c.what;
    }
}

// The death, the revive and the finish each go on from a callback after their animation. If
// missing art dropped the sequence, the run would stop there for good.
TEST_F(GameMapsLayerEndTest, MissingArtNeverHangsTheSequences) {
    UserData* data = UserData::getInstance();
    data->setIsTest(true);
    RunFixture run(testing_support::bucketLevel({}, plainNotes(16, 4), 16));
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    auto* frames = eng::SpriteFrameCache::getInstance();
    auto* animations = eng::AnimationCache::getInstance();
    // The art is taken away after the layer is built, so it is the later lookups that fail and not
    // the making of the layer.
    for (const char* frame : {"roleDeath_1_1.png", "roleDeath_14.png", "over_1.png"}) frames->removeSpriteFrameByName(frame);
    animations->removeAnimation("roleDeath");
    animations->removeAnimation("roleRevive");
    step(121);
    // Half the level is enough for the first offer, so the death below must lead to one and not to
    // the results.
    ASSERT_TRUE(advanceUntil([&] { return layer->tally().progressPercent >= 50; }, 10));
    layer->gameOver();
    ASSERT_TRUE(advanceUntil([&] { return run.offer() != nullptr; }, 1)) << "the death goes on to the offer";
    post(kEventResurgence);
    run.offer()->removeFromParent();
    ASSERT_TRUE(advanceUntil([&] { return layer->isAutoPlay && !layer->isDead; }, 1)) << "the revive goes on";
    ASSERT_TRUE(advanceUntil([&] { return !run.results().empty(); }, 20)) << "the finish goes on to the results";
    EXPECT_EQ(finishArt(layer), 1) << "an empty sprite stands for the missing art";
}

// A play layer whose revive offer, results and pause screens cannot be made.
class ScreenlessLayer : public GameMapsLayer {
protected:
    // The constructor is protected and friendship is not inherited, so the creator must be named
    // again here for createAutoreleased to build this type.
    friend class eng::Creator;
    ScreenlessLayer() = default;
    GameResurrection* makeOffer(int) override { return nullptr; }
    GameOverUI* makeResults() override { return nullptr; }
    StopUI* makePause() override { return nullptr; }
};


// At 50 % the first offer is due. When it cannot be made the death is treated as declined, the
// results fail as well, and the layer must then leave by itself.
TEST_F(GameMapsLayerEndTest, AnOfferOrResultsThatCannotBeMadeEndTheRun) {
    ScreenlessLayer* layer = runLayerOfType<ScreenlessLayer>();
    ASSERT_NE(layer, nullptr);
    layer->isDead = true;
    layer->tally().progressPercent = 50;
    eng::LogCapture log;
    EXPECT_EQ(layer->loadGameOverLayer(true), nullptr);
    // The number goes up when an offer is really made, so a failed one does not use up the first
    // offer.
    EXPECT_EQ(layer->resurrectionNum, 1) << "no offer was made";
    EXPECT_TRUE(log.contains("revive offer 1 cannot be made"));
    // The flag records that the results were asked for, not that a screen exists. It is also why
    // the second call below returns null without trying again.
    EXPECT_TRUE(layer->hasResults()) << "declined: the results were asked for";
    EXPECT_TRUE(log.contains("the results screen cannot be made"));
    EXPECT_FALSE(eng::Director::getInstance()->getScheduler()->isUpdateScheduled(layer)) << "the run has ended";
    EXPECT_EQ(layer->loadGameOverLayer(false), nullptr);
    // Nothing is left to press: the way home, through the loading scene.
    ASSERT_TRUE(advanceUntil([&] { return runningLayer<GameLoadingScene>() != nullptr; }, 2));
    EXPECT_TRUE(runningLayer<GameLoadingScene>()->isToMenu());
}

// A pause whose screen cannot be made is undone: nothing could take the player back.
TEST_F(GameMapsLayerEndTest, APauseScreenThatCannotBeMadeLeavesTheRunGoingOn) {
    ScreenlessLayer* layer = runLayerOfType<ScreenlessLayer>();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->musicNote, nullptr);
    eng::LogCapture log;
    layer->gamePause();
    EXPECT_TRUE(log.contains("the pause screen cannot be made"));
    EXPECT_FALSE(layer->isPause);
    // moveLength grows with the track, so a larger value 40 frames later shows that the frame step
    // was not left paused.
    const float before = layer->moveLength;
    step(40);
    EXPECT_GT(layer->moveLength, before) << "the track runs on";
    EXPECT_EQ(layer->pauseButton->getOpacity(), 255) << "the buttons are back";
    // The undone pause must leave no state that blocks a second try; this one fails in the same
    // way and is undone again.
    layer->gamePause();
    EXPECT_FALSE(layer->isPause) << "and the pause can be tried again";
}

TEST_F(GameMapsLayerEndTest, FinishAndResultsOncePerPlayAndNewGameRearms) {
    RunFixture run(testing_support::bucketLevel({}, plainNotes(16, 4), 16));
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    step(121);
    // Planted by hand to look like a play that ended on a hold. If newGame left it set, the
    // hold-end event posted later would finish the new play at once.
    layer->isWaitLongOver = true;
    layer->gameComplete();
    layer->gameComplete();
    EXPECT_EQ(finishArt(layer), 1);
    EXPECT_TRUE(layer->hasFinished());
    layer->newGame();
    EXPECT_FALSE(layer->isWaitLongOver) << "a first play ended on a hold must not end the next one";
    EXPECT_FALSE(layer->hasFinished());
    EXPECT_EQ(finishArt(layer), 0) << "the art goes with the reset";
    EXPECT_EQ(layer->tally().completeCount, 0);
    EXPECT_EQ(layer->resurrectionNum, 1);
    EXPECT_EQ(layer->tutorialStep, 3);
    post(kEventLongOver);
    EXPECT_FALSE(layer->hasFinished()) << "a hold's end finishes nothing now";
    layer->gameComplete();
    EXPECT_TRUE(layer->hasFinished()) << "re-armed";

    // 5 % is under the first offer's limit, so this death goes straight to the results. The call
    // after it asks again and must get null, not a second screen.
    layer->isDead = true;
    layer->tally().progressPercent = 5;
    EXPECT_NE(layer->loadGameOverLayer(true), nullptr);
    EXPECT_EQ(layer->loadGameOverLayer(false), nullptr) << "one results screen a play";
    EXPECT_EQ(run.results().size(), 1u);
}

// The revive moves the character over a time that depends on the track's speed. With a frame step
// of zero a plain division would give infinity or NaN, and the character's position could go the
// same way.
TEST_F(GameMapsLayerEndTest, ARevivesMoveTimeIsZeroWhenTheTrackDoesNotMoveForward) {
    RunFixture run(testing_support::bucketLevel({}, plainNotes(16, 4), 16));
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    UserData::getInstance()->setIsTest(true);
    // The track is first seen moving, so the zero step checked next comes from the empty frame and
    // not from a track that had yet to start.
    ASSERT_TRUE(advanceUntil([&] { return layer->musicNote && layer->musicNote->getFrameStep() > 0; }, 20));
    // A frame of no time: the track stands (a tempo that would run it backwards is refused).
    layer->musicNote->update(0);
    ASSERT_FLOAT_EQ(layer->musicNote->getFrameStep(), 0);
    layer->role->setRolePosY(142);
    layer->gameResurgence();
    // One frame is enough when the move time is zero; a move with a real length would still have
    // the resurgence flag set here.
    step(1);
    EXPECT_FALSE(layer->role->getIsResurgence()) << "the move is made at once";
    EXPECT_TRUE(std::isfinite(layer->role->getRolePos().y));
}

}  // namespace
