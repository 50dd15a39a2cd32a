// The running spawner at 120 bpm (one beat = 30 frames, notes 622 px/s): timing, judging,
// holds, stopping, autoplay, and the mended faults. The role stands on the hit line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/AudioEngine.h"
#include "tests/chartmode/SpawnerFixture.h"

namespace spawner_test {
namespace {

// A note covers the way from its start x of 1336 to the hit line in 1.6 s, which is 96 frames.
// Many of the frame numbers below rest on that 96.
constexpr float kSpeed = (1336 - kHitLine) / 1.6f;  // px per s
constexpr const char* kSong = "UI_Click.mp3";

class RunTest : public SpawnerTest {
protected:
    void SetUp() override {
        SpawnerTest::SetUp();
        UserData::getInstance()->chartMusicPath = kSong;
    }

    // Whether the run's song has been started.
    bool songStarted() const {
        // Matching the path as well as the operation keeps other sounds in the log from counting
        // as the song.
        for (const eng::AudioEngine::Call& call : eng::AudioEngine::getCallLog()) {
            if (call.op == "play2d" && call.path == kSong) return true;
        }
        return false;
    }

    // Notes the frame after start() returns, so frame() - started counts the steps made since
    // then. Whatever belongs to whole beat 0 is already live at that point.
    MpsMangeUi* startSpawner() {
        MpsMangeUi* spawner = makeSpawner();
        spawner->start();
        started = frame();
        return spawner;
    }

    uint64_t started = 0;
};

TEST_F(RunTest, NotesComeOnTheirBeatsAndReachTheHitLineOnTime) {
    // Entry 0 leads and is dropped at start.
    read(R"({"beat":[0,0,1]},{"beat":[0,2,4]},{"beat":[1,0,1]},{"beat":[2,1,4]},{"beat":[3,2,4]})");
    MpsMangeUi* spawner = startSpawner();
    // Note 1 sits at beat 0.5, so it belongs to whole beat 0 and has left the pending list during
    // start().
    EXPECT_EQ(idsOf(spawner->getPendingNotes()), (std::vector<int>{2, 3, 4}));
    // Indexed by note id, with slot 0 unused. A note appears on the tick of its whole beat, and
    // the fraction delays its arrival instead: the one at 2.25 appears at frame 60 and reaches the
    // line at 30 x 2.25 + 96 = 163.5.
    const int wholeBeats[] = {0, 0, 1, 2, 3};
    const float positions[] = {0, 0.5f, 1, 2.25f, 3.5f};
    long appeared[5] = {-1, -1, -1, -1, -1};
    long reached[5] = {-1, -1, -1, -1, -1};
    // Looks before it steps, so frame 0 is the state start() left. The last arrival is due at 30 x
    // 3.5 + 96 = 201, well inside the 300.
    for (int frames = 0; frames <= 300; ++frames) {
        for (int id = 1; id <= 4; ++id) {
            const std::vector<eng::Sprite*> sprites = spritesOf(spawner, id);
            if (sprites.empty()) continue;
            if (appeared[id] < 0) appeared[id] = frames;
            if (reached[id] < 0 && sprites[0]->getPositionX() <= kHitLine) reached[id] = frames;
        }
        step();
    }
    for (int id = 1; id <= 4; ++id) {
        SCOPED_TRACE("note at beat " + std::to_string(positions[id]));
        EXPECT_EQ(appeared[id], 30 * wholeBeats[id]);
        // One frame of tolerance, because an arrival such as 163.5 falls between two frames.
        EXPECT_NEAR(reached[id], 30 * positions[id] + 96, 1);
    }
}

TEST_F(RunTest, TheSongStartsAtFrame96) {
    read(R"({"beat":[0,0,1]},{"beat":[1,0,1]})");
    startSpawner();
    // The song waits for the 96 frames a note needs to reach the hit line, so its first beat
    // sounds when a note of beat 0 would arrive.
    step(95);
    EXPECT_FALSE(songStarted());
    step();
    EXPECT_TRUE(songStarted());
}

TEST_F(RunTest, ATempoSegmentChangesTheInterval) {
    read(R"({"beat":[0,0,1]},{"beat":[15,0,1]},{"beat":[16,0,1]})", 4,
         R"([{"beat":[0,0,1],"bpm":120},{"beat":[16,0,1],"bpm":60}])");
    MpsMangeUi* spawner = startSpawner();
    ASSERT_TRUE(stepUntil([&] { return !spritesOf(spawner, 1).empty(); }, 600));
    // Beat 15 comes after 15 x 30 = 450 frames. The interval that leads to beat 16 already has the
    // new length of 60 frames.
    EXPECT_EQ(frame() - started, 450u);
    ASSERT_TRUE(stepUntil([&] { return !spritesOf(spawner, 2).empty(); }, 600));
    EXPECT_EQ(frame() - started, 510u) << "one interval of 60 bpm after beat 15";
    EXPECT_EQ(spawner->curBpm, 60);
    EXPECT_FLOAT_EQ(spawner->getScrollSpeed(), 1136 * 60 / 14400.0f);
}

TEST_F(RunTest, TheChartEndsOnceAtTheFirstTickAfterTheLastNotePassed) {
    read(R"({"beat":[0,0,1]},{"beat":[1,0,1]},{"beat":[3,0,1]})");
    MpsMangeUi* spawner = startSpawner();
    // Beat 3 spawns at 90 and needs 96 more frames. The tick at 180 comes too early for the end,
    // so the one at 210 is the first that can report it.
    step(209);  // beat 3's note reaches the hit line at frame 186; the ticks come every 30
    EXPECT_EQ(wins->count(kNotificationGameWin), 0);
    step();
    ASSERT_EQ(wins->count(kNotificationGameWin), 1);
    EXPECT_EQ(wins->records()[0].object, spawner);
    step(300);
    EXPECT_EQ(wins->count(kNotificationGameWin), 1);
}

TEST_F(RunTest, TapsAreJudgedByDistance) {
    struct Case {
        float offset;  // note x - hit line
        const char* judgement;  // null: nothing
    };
    // The limits are inclusive and the same on both sides of the line: up to 40 px is perfect, up
    // to 80 cool, up to 110 a pass. Beyond that the tap is ignored.
    const Case cases[] = {
        {0, kEventPerfect},  {40, kEventPerfect}, {-40, kEventPerfect}, {40.5f, kEventCool}, {80, kEventCool},
        {-80, kEventCool},   {110, kEventPass},   {-110, kEventPass},   {110.5f, nullptr},   {-110.5f, nullptr},
    };
    read(R"({"beat":[0,0,1]},{"beat":[0,2,4]})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // The chart is read once and its note objects are reused. Building a new spawner clears
        // the done state left by the previous case.
        MpsMangeUi* spawner = startSpawner();
        ASSERT_EQ(spawner->getLiveNotes().size(), 1u);
        eng::Sprite* sprite = spawner->getLiveNotes()[0];
        // The sprite is placed by hand and judged without a step between, so movement cannot blur
        // a limit such as 40 against 40.5.
        sprite->setPositionX(kHitLine + c.offset);
        events->clear();
        // The touch point and the rectangle are left at their defaults: the result follows from
        // the sprite's distance to the hit line, not from where the finger lands.
        const bool judged = spawner->noteTouchBegan(eng::Vec2(), eng::Rect(), 0);
        EXPECT_EQ(judged, c.judgement != nullptr);
        if (c.judgement) {
            ASSERT_FALSE(events->records().empty());
            EXPECT_EQ(events->records()[0].name, c.judgement);
            EXPECT_EQ(noteOf(sprite)->noteState, 2);
            EXPECT_FALSE(spawner->noteTouchBegan(eng::Vec2(), eng::Rect(), 0)) << "a done note is not judged again";
        } else {
            EXPECT_TRUE(events->records().empty());
        }
        spawner->removeFromParent();
    }
}

TEST_F(RunTest, AtEqualDistancesTheOlderNoteIsJudged) {
    read(R"({"beat":[0,0,1]},{"beat":[0,2,4]},{"beat":[0,3,4]})");
    MpsMangeUi* spawner = startSpawner();
    ASSERT_EQ(spawner->getLiveNotes().size(), 2u);
    // Live notes stand in the order they were spawned, so on a tie the earlier list entry must
    // win.
    eng::Sprite* older = spawner->getLiveNotes()[0];
    eng::Sprite* newer = spawner->getLiveNotes()[1];
    older->setPositionX(kHitLine - 30);
    newer->setPositionX(kHitLine + 30);
    EXPECT_TRUE(spawner->noteTouchBegan(eng::Vec2(), eng::Rect(), 0));
    EXPECT_EQ(noteOf(older)->noteState, 2);
    EXPECT_EQ(noteOf(newer)->noteState, 0);
}

// A hold of one beat at 120 bpm lasts 0.5 s: 311 px of travel, 8 pieces.
class HoldTest : public RunTest {
protected:
    // The head appears on the tick of beat 2, at frame 60. The wait uses EXPECT because a gtest
    // ASSERT cannot be used in a function that returns a value.
    MpsMangeUi* startHold() {
        read(R"({"beat":[0,0,1]},{"beat":[2,0,1],"endbeat":[3,0,1]})");
        MpsMangeUi* spawner = startSpawner();
        EXPECT_TRUE(stepUntil([&] { return !spritesOf(spawner, 1).empty(); }, 120));
        return spawner;
    }
    // Taps the head with `finger` once it is within the perfect window.
    void tapHead(MpsMangeUi* spawner, int finger) {
        eng::Sprite* head = spritesOf(spawner, 1)[0];
        ASSERT_TRUE(noteOf(head)->isHoldHead);
        // A frame moves a note by about 10.4 px, so the head stops between roughly 10 and 20 px
        // right of the line and cannot skip the 40 px window.
        ASSERT_TRUE(stepUntil([&] { return head->getPositionX() <= kHitLine + 20; }, 200));
        ASSERT_TRUE(spawner->noteTouchBegan(eng::Vec2(), eng::Rect(), finger));
    }
};

TEST_F(HoldTest, HeldToItsEndAHoldGivesAPerfectPerPiece) {
    MpsMangeUi* spawner = startHold();
    const std::vector<eng::Sprite*> pieces = spritesOf(spawner, 1);
    ASSERT_EQ(pieces.size(), 8u);
    EXPECT_TRUE(noteOf(pieces.back())->isHoldTail);
    for (size_t i = 1; i < pieces.size(); ++i) {
        // The pieces are spread evenly over the hold's time, 0.5 / 8 = 0.0625 s apart, with the
        // head at no delay.
        EXPECT_NEAR(noteOf(pieces[i])->startDelay, i * 0.5f / 8, 1e-5);
    }
    tapHead(spawner, 3);
    EXPECT_EQ(count(kEventLongStart), 1);
    // The tail follows the head by 7 x 0.0625 = 0.44 s, about 26 frames, so 120 frames are enough
    // for all pieces to arrive.
    step(120);
    // The head's own perfect is one of the eight.
    EXPECT_EQ(count(kEventPerfect), 8);
    EXPECT_EQ(count(kEventLongOver), 1);
    EXPECT_EQ(events->records().back().name, kEventLongOver) << "the tail ends it";
}

// No sane chart holds longer than 256 beats: a hold from beat 1 to 2001 would spawn 15,550
// sprites in one tick. It is cut there, with a log line.
TEST_F(HoldTest, AHoldIsCutAt256Beats) {
    read(R"({"beat":[0,0,1]},{"beat":[1,0,1],"endbeat":[2001,0,1]})");
    eng::LogCapture log;
    MpsMangeUi* spawner = startSpawner();
    // 128 s x 622 px/s is about 79,616 px, or 1990.4 spacings of 40 px, rounded up to 1991 pieces.
    ASSERT_TRUE(stepUntil([&] { return !spritesOf(spawner, 1).empty(); }, 120));
    // 256 beats at 120 bpm: 128 s of 622 px/s, 40 px apart.
    EXPECT_EQ(spritesOf(spawner, 1).size(), 1991u);
    EXPECT_TRUE(log.contains("cut at 256 beats"));
    EXPECT_NEAR(noteOf(spritesOf(spawner, 1).back())->startDelay, 1990 * 128.0f / 1991, 1e-2);
}

// The judgements a spawner will make: every tap and hold piece left after the fold and the
// sweeps, without the throwaway first entry that starts drops.
TEST_F(RunTest, TheJudgementCountIsTheTapsAndHoldPiecesThatArePlayed) {
    // A tap counts once and a hold once per piece, so one tap and a one-beat hold make 1 + 8 = 9.
    // A column-1 tap counts because it folds into lane 0, and the note at beat 2.5 disappears
    // inside the hold from 2 to 3.
    const struct {
        const char* what;
        const char* entries;
        uint64_t judgements;
    } cases[] = {
        {"two taps", R"({"beat":[0,0,1]},{"beat":[2,0,1]},{"beat":[4,0,1],"column":1})", 2},
        {"lane 1 is dropped", R"({"beat":[0,0,1]},{"beat":[2,0,1]},{"beat":[4,0,1],"column":2})", 1},
        {"a tap and a one-beat hold", R"({"beat":[0,0,1]},{"beat":[2,0,1]},{"beat":[4,0,1],"endbeat":[5,0,1]})", 9},
        {"a note inside a hold is dropped",
         R"({"beat":[0,0,1]},{"beat":[2,0,1],"endbeat":[3,0,1]},{"beat":[2,1,2]})", 8},
        {"a hold past 256 beats", R"({"beat":[0,0,1]},{"beat":[1,0,1],"endbeat":[2001,0,1]})", 1991},
        {"only the throwaway", R"({"beat":[0,0,1]})", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        read(c.entries);
        MpsMangeUi* spawner = makeSpawner();
        // Asked before start(), so the throwaway entry is still pending and has to be left out of
        // the sum.
        EXPECT_EQ(spawner->judgementCount(), c.judgements);
    }
}

TEST_F(HoldTest, AOnePieceHoldEndsNineFramesAfterItsHit) {
    read(R"({"beat":[0,0,1]},{"beat":[2,0,1],"endbeat":[2,1,8]})");
    MpsMangeUi* spawner = startSpawner();
    ASSERT_TRUE(stepUntil([&] { return !spritesOf(spawner, 1).empty(); }, 120));
    // An eighth of a beat at 120 bpm is 0.0625 s, about 39 px of travel. That fits within a single
    // 40 px spacing, so one piece is head and tail together.
    ASSERT_EQ(spritesOf(spawner, 1).size(), 1u);
    eng::Sprite* only = spritesOf(spawner, 1)[0];
    EXPECT_TRUE(noteOf(only)->isHoldHead && noteOf(only)->isHoldTail);
    ASSERT_TRUE(stepUntil([&] { return only->getPositionX() <= kHitLine + 20; }, 200));
    ASSERT_TRUE(spawner->noteTouchBegan(eng::Vec2(), eng::Rect(), 0));
    EXPECT_EQ(count(kEventLongStart), 1);
    // No later tail can end this hold, so the end comes by delay: nothing after 8 frames, the
    // longOver on the ninth.
    step(8);
    EXPECT_EQ(count(kEventLongOver), 0);
    step();
    EXPECT_EQ(count(kEventLongOver), 1);
}

TEST_F(HoldTest, OnlyItsOwnFingerReleasesAHold) {
    MpsMangeUi* spawner = startHold();
    const std::vector<eng::Sprite*> pieces = spritesOf(spawner, 1);
    tapHead(spawner, 3);
    spawner->noteTouchEnd(9);
    EXPECT_EQ(count(kEventLongOver), 0) << "another finger's lift changes nothing";
    // Starts at 1 because the head is already done. The states seen here are 0 for untouched, 1
    // for held and 2 for done.
    for (size_t i = 1; i < pieces.size(); ++i) EXPECT_EQ(noteOf(pieces[i])->noteState, 1);

    // Lifts in the middle of the hold, after the head and three more pieces have been judged.
    ASSERT_TRUE(stepUntil([&] { return count(kEventPerfect) == 4; }, 60));
    spawner->noteTouchEnd(3);
    EXPECT_EQ(count(kEventLongOver), 1);
    // The release also marks the pieces still on their way as done, which is why they cannot be
    // judged later.
    for (eng::Sprite* piece : pieces) EXPECT_EQ(noteOf(piece)->noteState, 2);
    step(120);
    EXPECT_EQ(count(kEventPerfect), 4) << "the pieces ahead are never judged";
    EXPECT_EQ(count(kEventLongOver), 1);
}

TEST_F(RunTest, AfterGameOverTheNotesStandStillUntilTheResume) {
    read(R"({"beat":[0,0,1]},{"beat":[0,2,4]},{"beat":[1,0,1]},{"beat":[3,0,1]})");
    MpsMangeUi* spawner = startSpawner();
    step(10);
    eng::Sprite* sprite = spawner->getLiveNotes()[0];
    spawner->GameOver();
    const eng::Vec2 stopped = sprite->getPosition();
    // Three beats' worth of frames: a spawn tick still running would have brought in further
    // notes.
    step(90);
    EXPECT_EQ(sprite->getPosition(), stopped);
    EXPECT_EQ(spawner->getLiveNotes().size(), 1u) << "no spawning";
    spawner->gameResume();
    step();
    // The first step after the resume covers one ordinary frame of travel, about 10.4 px, with no
    // jump to make up for the 90 frames.
    EXPECT_NEAR(sprite->getPositionX(), stopped.x - kSpeed / 60, 0.01);
    ASSERT_TRUE(stepUntil([&] { return spawner->getLiveNotes().size() == 2; }, 30)) << "spawning resumes";
}

TEST_F(RunTest, AutoplayAndTheSosHelpHitEveryNotePerfectly) {
    struct Case {
        bool autoplay;
        bool sos;
        // Entry 0 is dropped at start, which leaves three taps and a one-beat hold of 8 pieces.
        // The last case is the control with both helps off.
        int perfects;  // taps plus hold pieces
    };
    const Case cases[] = {{true, false, 3 + 8}, {false, true, 3 + 8}, {false, false, 0}};
    read(R"({"beat":[0,0,1]},{"beat":[1,0,1]},{"beat":[2,0,1]},{"beat":[3,0,1]},{"beat":[4,0,1],"endbeat":[5,0,1]})");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.autoplay ? "autoplay" : "") + (c.sos ? "sos" : ""));
        // Both flags are written for each case, so none carries over from the one before.
        UserData::getInstance()->setIsTest(c.autoplay);
        UserData::getInstance()->setIsSos(c.sos);
        events->clear();
        MpsMangeUi* spawner = startSpawner();
        ASSERT_TRUE(stepUntil([&] { return wins->count(kNotificationGameWin) > 0; }, 60 * 10));
        EXPECT_EQ(count(kEventPerfect), c.perfects);
        EXPECT_EQ(count(kEventCool) + count(kEventPass), 0);
        if (c.perfects == 0) {
            EXPECT_TRUE(events->records().empty()) << "a miss posts nothing";
        }
        // The wait above ends on any recorded win, so a win left here would end the next case's
        // run at once.
        wins->clear();
        spawner->removeFromParent();
    }
}

TEST_F(RunTest, APillarJumpsTowardsTheNextNote) {
    // Ticks 0, 3, 6, 9: pillars on the ground.
    read(R"({"beat":[0,0,1]},{"beat":[0,3,4]},{"beat":[1,2,4]},{"beat":[2,1,4]})");
    MpsMangeUi* spawner = startSpawner();
    // Note 1 at tick 3 belongs to whole beat 0, so it is live right after start() and is the note
    // nearest ahead.
    EXPECT_EQ(spawner->getRecentNoteVec2(), spawner->getLiveNotes()[0]->getPosition());
    UserData::getInstance()->setIsTest(true);
    ASSERT_TRUE(stepUntil([&] { return count(kEventRoleJump) == 1; }, 200));
    // Note 2 has been on its way since the tick of beat 1, so the jump event can hand over its
    // sprite as the target.
    ASSERT_EQ(spritesOf(spawner, 2).size(), 1u);
    EXPECT_EQ(events->records().back().userData, spritesOf(spawner, 2)[0]);
    ASSERT_TRUE(stepUntil([&] { return count(kEventRoleJump) == 3; }, 200));
    EXPECT_EQ(events->records().back().userData, nullptr) << "no note after the last";
    // With no note left ahead, the query falls back to a fixed point on the hit line.
    EXPECT_EQ(spawner->getRecentNoteVec2(), eng::Vec2(kHitLine, 147)) << "nothing ahead of the hit line";
}

TEST_F(RunTest, ADoubleHitRunEndsWhenTheNextNoteIsNoLongerOne) {
    // Ticks 4 to 7 one apart: double hits, the last a small ring.
    read(R"({"beat":[0,0,1]},{"beat":[1,0,4]},{"beat":[1,1,4]},{"beat":[1,2,4]},{"beat":[1,3,4]})");
    startSpawner();
    UserData::getInstance()->setIsTest(true);
    ASSERT_TRUE(stepUntil([&] { return wins->count(kNotificationGameWin) == 1; }, 400));
    // Ticks 4, 5 and 6 are double hits. Tick 7 is a small ring, and that change of shape is what
    // closes the run.
    EXPECT_EQ(count(kEventRoleDoubleHit), 3);
    ASSERT_EQ(count(kEventRoleDoubleHitOver), 1);
    // Keeps just the two double-hit events, in the order they were posted, to show that the end
    // comes after the last hit.
    std::vector<std::string> roleEvents;
    for (const auto& record : events->records()) {
        if (record.name == kEventRoleDoubleHit || record.name == kEventRoleDoubleHitOver) roleEvents.push_back(record.name);
    }
    EXPECT_EQ(roleEvents.back(), kEventRoleDoubleHitOver);
}

// ---- Mended faults

TEST_F(RunTest, TwoHoldsWhoseWrittenKeysCollideKeepTheirOwnPieces) {
    // At divide 8 and 60 bpm: hold A at [9, 10/16] (2 pieces), hold B at [10, 0] (4 pieces).
    // Both would be keyed 100 (numerator + beat × 10 + lane).
    read(R"({"beat":[0,0,1]},{"beat":[9,10,16],"endbeat":[9,12,16]},{"beat":[10,0,16],"endbeat":[10,4,16]})", 8,
         R"([{"beat":[0,0,1],"bpm":60}])");
    MpsMangeUi* spawner = startSpawner();
    // Hold B spawns on the tick of beat 10, at 60 frames a beat, so frame 600 lies within the
    // limit of 660.
    ASSERT_TRUE(stepUntil([&] { return !spritesOf(spawner, 2).empty(); }, 60 * 11));
    // At 60 bpm hold A lasts 2/16 s, about 78 px or 2 pieces, and hold B 4/16 s, about 156 px or 4
    // pieces.
    ASSERT_EQ(spritesOf(spawner, 1).size(), 2u);
    ASSERT_EQ(spritesOf(spawner, 2).size(), 4u);
    eng::Sprite* headA = spritesOf(spawner, 1)[0];
    ASSERT_TRUE(stepUntil([&] { return headA->getPositionX() <= kHitLine + 20; }, 200));
    ASSERT_TRUE(spawner->noteTouchBegan(eng::Vec2(), eng::Rect(), 1));
    // Both keys come to 100: 10 + 9 x 10 + 0 for A and 0 + 10 x 10 + 0 for B. Grouping pieces by
    // that number would let the touch on A's head claim B's pieces as well.
    for (eng::Sprite* piece : spritesOf(spawner, 2)) {
        EXPECT_EQ(noteOf(piece)->noteState, 0);
        EXPECT_EQ(noteOf(piece)->touchId, -1);
    }
    step(240);
    // The steps carry hold B past the line too, and its four pieces must pass without a judgement.
    EXPECT_EQ(count(kEventPerfect), 2) << "hold A's head and tail only";
    EXPECT_EQ(count(kEventLongOver), 1);
}

TEST_F(RunTest, AShortHoldTappedLateTwiceStillEnds) {
    // Two pieces about 39 px apart; the head is past the hit line, the tail nearer to it.
    read(R"({"beat":[0,0,1]},{"beat":[2,0,8],"endbeat":[2,1,8]})", 8, R"([{"beat":[0,0,1],"bpm":60}])");
    MpsMangeUi* spawner = startSpawner();
    ASSERT_TRUE(stepUntil([&] { return !spritesOf(spawner, 1).empty(); }, 200));
    ASSERT_EQ(spritesOf(spawner, 1).size(), 2u);
    eng::Sprite* head = spritesOf(spawner, 1)[0];
    eng::Sprite* tail = spritesOf(spawner, 1)[1];
    // The head stops 22 to 33 px past the line, which leaves the tail about 6 to 17 px before it.
    // Both lie inside the perfect window, with the tail nearer.
    ASSERT_TRUE(stepUntil([&] { return head->getPositionX() <= kHitLine - 22; }, 300));
    ASSERT_LT(std::fabs(tail->getPositionX() - kHitLine), kHitLine - head->getPositionX());
    ASSERT_TRUE(spawner->noteTouchBegan(eng::Vec2(), eng::Rect(), 0));
    EXPECT_EQ(noteOf(tail)->noteState, 2) << "the tail first";
    // With the tail done, the second tap finds the head. Its hold starts with no piece left to
    // arrive and end it.
    ASSERT_TRUE(spawner->noteTouchBegan(eng::Vec2(), eng::Rect(), 0));
    EXPECT_EQ(count(kEventLongStart), 1);
    // The same nine frames as for a one-piece hold: the head's longStart still gets its own
    // longOver, the second in total.
    step(9);
    ASSERT_EQ(count(kEventLongOver), 2);
    EXPECT_EQ(events->records().back().name, kEventLongOver) << "a longOver after the head's longStart";
}

TEST_F(RunTest, ANoteOutOfWholeBeatOrderIsSpawnedAndTheChartEnds) {
    // Ticks 16 then 17, whole beats 4 then 3.
    read(R"({"beat":[0,0,1]},{"beat":[4,0,1]},{"beat":[3,5,4]})");
    MpsMangeUi* spawner = startSpawner();
    // Note 2 has whole beat 3 but stands behind note 1 in the list, so the tick of beat 3 leaves
    // both pending and the tick of beat 4 takes both.
    ASSERT_TRUE(stepUntil([&] { return spawner->getPendingNotes().empty(); }, 200));
    EXPECT_EQ(frame() - started, 120u) << "both with beat 4";
    // One recorded frame for note 2 means that it was spawned once.
    EXPECT_EQ(callbacks.framesOf(2).size(), 1u);
    EXPECT_TRUE(stepUntil([&] { return wins->count(kNotificationGameWin) == 1; }, 300));
}

TEST_F(RunTest, DeathHoldsTheSongAndTheBeat) {
    read(R"({"beat":[0,0,1]},{"beat":[1,0,1]},{"beat":[2,0,1]},{"beat":[3,0,1]})");
    MpsMangeUi* spawner = startSpawner();
    step(45);  // 15 frames after beat 1's tick
    spawner->GameOver();
    // The song was due at frame 96, 51 frames into this wait, so a timer that ignored the death
    // would have started it.
    step(150);
    EXPECT_FALSE(songStarted()) << "no song during the death";
    EXPECT_TRUE(spritesOf(spawner, 2).empty());

    spawner->gameResume();
    const uint64_t resumed = frame();
    ASSERT_TRUE(stepUntil([&] { return !spritesOf(spawner, 2).empty(); }, 60));
    // The beat was halfway through its 30 frames at the death, so 15 remain. Starting a full
    // interval again would shift the notes against the song.
    EXPECT_EQ(frame() - resumed, 15u) << "the beat goes on from its phase";
    ASSERT_TRUE(stepUntil([&] { return songStarted(); }, 120));
    EXPECT_EQ(frame() - resumed, 96u - 45u) << "the song keeps what was left of its wait";
}

// ---- Handlers during the walk

TEST_F(RunTest, TheWalkGoesOnWhenASpriteLeavesOrAHandlerEndsTheRun) {
    read(R"({"beat":[0,0,1]},{"beat":[0,1,4]},{"beat":[0,2,4]},{"beat":[0,3,4]})");
    MpsMangeUi* spawner = startSpawner();
    // All three notes belong to whole beat 0, so they are live together and one walk meets them in
    // list order.
    ASSERT_EQ(spawner->getLiveNotes().size(), 3u);
    eng::Sprite* leaving = spawner->getLiveNotes()[0];
    eng::Sprite* next = spawner->getLiveNotes()[1];
    // One frame of travel, about 10.4 px, takes this sprite past x = 0, so it leaves the list in
    // the middle of the walk.
    leaving->setPositionX(2);
    next->setPositionX(900);
    step();
    ASSERT_EQ(spawner->getLiveNotes().size(), 2u);
    EXPECT_NEAR(next->getPositionX(), 900 - kSpeed / 60, 0.01) << "the sprite after a removed one moves too";

    // A judgement handler ends the run mid-walk: the later notes keep their x and sink 1 px.
    eng::Sprite* last = spawner->getLiveNotes()[1];
    // The next step carries this note over the line, where autoplay judges it and the handler runs
    // inside the walk. The last note comes later in that same walk.
    next->setPositionX(kHitLine + 1);
    last->setPositionX(800);
    UserData::getInstance()->setIsTest(true);
    auto* listener = eng::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        kEventPerfect, [spawner](eng::EventCustom*) { spawner->GameOver(); });
    step();
    EXPECT_EQ(count(kEventPerfect), 1);
    EXPECT_EQ(last->getPosition(), eng::Vec2(800, noteOf(last)->startPos.y - 1));
    // Left in place, this handler would also answer the next perfect and end the run again, mixing
    // with the handler added below.
    eng::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);

    // A handler that takes the spawner out of the scene: the walk ends without it freed under it.
    spawner->gameResume();
    // Needs the resume above, since notes stand still after GameOver() and this one would never
    // reach the line.
    last->setPositionX(kHitLine + 1);
    eng::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        kEventPerfect, [spawner](eng::EventCustom*) { spawner->removeFromParent(); });
    step();
    // The recorder was not cleared in between, so this is the first part's perfect plus one more.
    EXPECT_EQ(count(kEventPerfect), 2);
    EXPECT_TRUE(scene->getChildren().empty());
}

}  // namespace
}  // namespace spawner_test
