/*
 * Runs a note track frame by frame and checks how it judges taps, moves, cues and misses notes,
 * changes tempo, and builds notes from records. A test hands buckets of records to a TrackDriver,
 * and the first step builds the notes. It then either places a note by hand and taps, or lets the
 * track scroll, and reads the outcome from the posted events, the recorded callbacks and the
 * track's getters. Autoplay, SOS and the grade value live in the UserData singleton, so they are
 * shared between tests and must be reset. A note that is read after it may have left the track has
 * to be retained first.
 */
#include "run/GameMusicNote.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "run/NoteObj.h"
#include "tests/support/Harness.h"
#include "tests/support/TrackDriver.h"

namespace {

using testing_support::TrackDriver;

constexpr float kHitLine = 340.8f;        // 0.3 × 1136
// At 60 frames a second, 120 bpm takes a note across the 1136 px screen in 120 frames, which is
// two seconds or four beats.
constexpr float kSpeed120 = 1136.0f * 120 / 14400;  // 9.467 px a frame
// 1136 / 0.8 = 1420, and 32 more gives 1452, so a note is switched to visible well to the right of
// x = 1136.
constexpr float kShowEdge = 1136 / 0.8f + 32;       // the right edge plus half a 64 px note
// Lies beyond every beat used below, so that no note is the last one. The tests about the last
// note leave this argument out, and the driver then takes the last beat from the records.
constexpr int kFarEndBeat = 1000;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A bpm of 0 stands for a record without a tempo of its own: such a note leaves the speed and
// tempo as they are.
NOTE_INFO record(int beat, float x, float y, int category = 2, int imageID = 2, float bpm = 0) {
    NOTE_INFO info = testing_support::noteRecord(beat, x, y, category, imageID);
    info.bpm = bpm;
    return info;
}

NOTE_INFO leadIn(float bpm = 120, int needTouch = 1) { return testing_support::leadInRecord(bpm, needTouch); }

class NoteTrackTest : public testing_support::Harness {
protected:
    // These settings survive the test in the singleton. Left set, autoplay or SOS would let taps
    // pass at any height in the next test, and a grade value would shift its firing line.
    void TearDown() override {
        UserData::getInstance()->setIsTest(false);
        UserData::getInstance()->setIsSos(false);
        UserData::getInstance()->setGradeValue(0);
        Harness::TearDown();
    }
    // The world point at which the character's target height (its box's height is 0 here) is
    // `height` in the track's space.
    static eng::Vec2 roleAtHeight(GameMusicNote* track, float height) {
        // noteTouchBegan takes a world point, so the height is converted out of the track's space.
        // Callers pass an empty Rect as the character's box, which adds no height of its own.
        return track->convertToWorldSpace(eng::Vec2(kHitLine, height));
    }
    // The log keeps growing through a test, so callers compare the count before and after a frame
    // to find the frame in which a sound was played.
    static int countPlayed(const std::string& path) {
        int n = 0;
        for (const auto& call : eng::AudioEngine::getCallLog()) n += call.op == "play2d" && call.path == path;
        return n;
    }
};

// ---- Judging --------------------------------------------------------------------------------

struct TapCase {
    const char* name;
    int imageID;
    int category;
    float noteY;
    float roleHeight;  // < 0: 40 px above the note's half height, wherever its art puts that
    bool autoplay, sos;
    const char* expected;  // "" when nothing is judged
};

// Notes 30 px before the hit line (340.8 ----|--x--); the character's target height varies.
const TapCase kTaps[] = {
    {"plain, level", 2, 2, 200, 200, false, false, "perfect"},
    {"plain, 72 px above", 2, 2, 200, 272, false, false, "cool"},
    {"image 1, from its half height", 1, 2, 200, -1, false, false, "perfect"},
    {"image 4, from its half height", 4, 2, 200, -1, false, false, "perfect"},
    {"image 5, from its half height", 5, 2, 200, -1, false, false, "perfect"},
    {"image 3, from its position", 3, 2, 200, 272, false, false, "cool"},
    {"long, any height", 2, 3, 200, 900, false, false, "perfect"},
    {"plain, far off", 2, 2, 200, 600, false, false, ""},
    {"autoplay, any height", 2, 2, 200, 1500, true, false, "perfect"},
    {"SOS, any height", 2, 2, 200, 1500, false, true, "perfect"},
};

// The height decides between the cases, as the distance is 30 px throughout. For a plain note at
// 200, a target at 200 is "perfect", one at 272 is 72 px off and "cool", and one at 600 is 400 px
// off and not judged. Long notes, autoplay and SOS skip the height check, as the cases at 900 and
// 1500 show.
TEST_F(NoteTrackTest, ATapJudgesByDistanceAndHeight) {
    for (const TapCase& c : kTaps) {
        SCOPED_TRACE(c.name);
        TrackDriver driver({{leadIn(), record(8, 2000, c.noteY, c.category, c.imageID)}}, 1, kFarEndBeat);
        step();
        GameMusicNote* track = driver.track();
        NoteObj* note = driver.noteAtBeat(8);
        ASSERT_NE(note, nullptr);
        // No frame runs between here and the tap, so the test itself does what scrolling would
        // have done: it moves the note to x = 370.8 and shows it, since notes are built hidden.
        note->setPosition(kHitLine + 30, c.noteY);
        note->setVisible(true);
        UserData::getInstance()->setIsTest(c.autoplay);
        UserData::getInstance()->setIsSos(c.sos);
        driver.events().clear();
        // Images 1, 4 and 5 are measured from half the height of their picture. Their size is
        // known only once the note is built, so a negative roleHeight asks for the target to be
        // worked out from the box, 40 px above the middle.
        const float roleHeight =
            c.roleHeight >= 0 ? c.roleHeight : c.noteY + note->getBoundingBox().size.height * 0.5f + 40;
        const bool judged = track->noteTouchBegan(roleAtHeight(track, roleHeight), eng::Rect());
        EXPECT_EQ(judged, std::string(c.expected) != "");
        EXPECT_EQ(track->getLastJudgement(), c.expected);
        EXPECT_EQ(driver.events().count(c.expected), judged ? 1 : 0);
        // A judged note can no longer be touched, while one the tap did not fit must stay open for
        // the next tap.
        EXPECT_EQ(note->getIsMayTouch(), !judged);
    }
}

TEST_F(NoteTrackTest, TheFirstFittingNoteInListOrderIsJudged) {
    struct Case {
        const char* name;
        float firstY;
        int expectedBeat;
        const char* expected;
    } cases[] = {
        {"the first (nearer) note", 200, 8, "perfect"},
        {"the second, when the first is out of vertical range", 400, 9, "cool"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackDriver driver({{leadIn(), record(8, 2000, c.firstY), record(9, 2100, 200)}}, 1, kFarEndBeat);
        step();
        GameMusicNote* track = driver.track();
        NoteObj* first = driver.noteAtBeat(8);
        NoteObj* second = driver.noteAtBeat(9);
        first->setPosition(kHitLine + 30, c.firstY);
        // Both notes are within reach, at 30 and 60 px. At level height the nearer earns "perfect"
        // and the farther "cool", so the judgement itself tells which one was taken. A first note
        // at 400 is 200 px off the target height and is passed over.
        second->setPosition(kHitLine + 60, 200);
        first->setVisible(true);
        second->setVisible(true);
        ASSERT_TRUE(track->noteTouchBegan(roleAtHeight(track, 200), eng::Rect()));
        EXPECT_EQ(track->getLastJudgement(), c.expected);
        // One tap judges a single note even when two fit. The lead-in has not fired yet, so it
        // adds no callback here.
        EXPECT_EQ(driver.callbacks().size(), 1u);
        EXPECT_EQ(driver.callbacks()[0].note->getBeat(), c.expectedBeat);
    }
}

TEST_F(NoteTrackTest, ATapThatFitsNothingChangesNothing) {
    TrackDriver driver({{leadIn(), record(8, 2000, 200)}}, 1, kFarEndBeat);
    step();
    GameMusicNote* track = driver.track();
    NoteObj* note = driver.noteAtBeat(8);
    // The height is exactly level, so the distance of 111 px is the one thing that keeps this note
    // from being judged.
    note->setPosition(kHitLine + 111, 200);
    note->setVisible(true);
    const int tag = note->getTag();
    driver.events().clear();
    EXPECT_FALSE(track->noteTouchBegan(roleAtHeight(track, 200), eng::Rect()));
    EXPECT_TRUE(note->getIsMayTouch() && note->getIsUpdate());
    // A hit and a miss both write the running count into the note's tag, so an unchanged tag shows
    // that the tap did not count the note.
    EXPECT_EQ(note->getTag(), tag);
    EXPECT_EQ(track->getTouchCount(), 0);
    EXPECT_EQ(track->getLastJudgement(), "");
    EXPECT_TRUE(driver.events().records().empty());
    EXPECT_TRUE(driver.callbacks().empty());
}

TEST_F(NoteTrackTest, OneJudgedTapReportsCallbackTempoCategoryThenJudgement) {
    // Category 1 is a jump and 150 its new tempo, so one tap causes all the reports whose order is
    // checked: callback, tempo, jump, judgement.
    NOTE_INFO jump = record(8, 2000, 200, 1, 2, 150);
    TrackDriver driver({{leadIn(), jump, record(9, 2100, 200)}}, 1, kFarEndBeat);
    step();
    GameMusicNote* track = driver.track();
    NoteObj* note = driver.noteAtBeat(8);
    note->setPosition(kHitLine + 10, 200);
    note->setVisible(true);
    driver.events().clear();
    ASSERT_TRUE(track->noteTouchBegan(roleAtHeight(track, 200), eng::Rect()));
    EXPECT_EQ(driver.events().names(), (std::vector<std::string>{"changeBPM", "roleJupm", "perfect"}));
    ASSERT_EQ(driver.callbacks().size(), 1u);
    EXPECT_EQ(driver.callbacks()[0].eventsBefore, 0u) << "the callback comes first";
    EXPECT_EQ(driver.callbacks()[0].tag, 1) << "the running count";
    // The jump event carries the note after the one hit, so that its handler knows where the jump
    // has to lead.
    EXPECT_EQ(driver.events().records()[1].userData, driver.noteAtBeat(9)) << "the next note to tap";
    EXPECT_FLOAT_EQ(track->getCurBpm(), 150);
    // The new speed holds as soon as the tap returns, with no frame between: 1136 × 150 / 14400 =
    // 11.83 px a frame.
    EXPECT_FLOAT_EQ(track->getSpeed(), 1136.0f * 150 / 14400);
}

// ---- A note's life --------------------------------------------------------------------------

TEST_F(NoteTrackTest, ANoteIsShownOnScreenCuedAtTheHitLineAndMissed61PxPast) {
    NOTE_INFO plain = record(8, 568, 200);
    plain.effectNames = {"kick.mp3", "hat.mp3"};
    TrackDriver driver({{leadIn(), plain}}, 1, kFarEndBeat);
    step();
    GameMusicNote* track = driver.track();
    EXPECT_FLOAT_EQ(track->getSpeed(), kSpeed120);
    NoteObj* note = driver.noteAtBeat(8);
    ASSERT_NE(note, nullptr);
    note->retain();
    // A note is built one and a half screens to the right of its record's x: 568 + 1704 = 2272.
    // The frame that builds it does not move it yet.
    EXPECT_FLOAT_EQ(note->getPositionX(), 568 + 1.5f * 1136);
    EXPECT_FALSE(note->isVisible()) << "built hidden";

    int cuedFrames = 0, missFrames = 0;
    // From 2272 the note needs about 240 frames to reach x = 0, so 300 are enough, and the limit
    // stops the loop if the note is never removed.
    for (int frame = 0; frame < 300 && note->getParent(); ++frame) {
        const float x0 = note->getPositionX();
        const int cuesBefore = countPlayed("effect/Level1/hat.mp3");
        const int missesBefore = driver.events().count("miss");
        step();
        const float x = note->getPositionX();
        ASSERT_NEAR(x0 - x, kSpeed120, 1e-3);
        // Visibility is decided from the position before the frame's move, so the comparison uses
        // x0. Using x would be wrong in the frame that crosses the edge.
        ASSERT_EQ(note->isVisible(), x0 < kShowEdge) << "x before the move " << x0;
        if (countPlayed("effect/Level1/hat.mp3") > cuesBefore) {
            ++cuedFrames;
            EXPECT_LE(x, kHitLine);
            EXPECT_GT(x0, kHitLine) << "the second effect plays on arrival";
        }
        if (driver.events().count("miss") > missesBefore) {
            ++missFrames;
            // The miss comes in the first frame that leaves the note 61 px or more past the line,
            // at x = 279.8 or less. The pair of checks pins it to that one crossing.
            EXPECT_GE(kHitLine - x, 61);
            EXPECT_LT(kHitLine - x0, 61);
            EXPECT_EQ(driver.events().records().back().userData, note);
            EXPECT_EQ(note->getTag(), track->getTouchCount()) << "the running count";
            EXPECT_TRUE(note->getIsMiss());
        }
    }
    EXPECT_EQ(note->getParent(), nullptr) << "removed once off the left edge";
    EXPECT_LT(note->getPositionX(), 0);
    EXPECT_EQ(cuedFrames, 1);
    EXPECT_EQ(missFrames, 1);
    EXPECT_EQ(countPlayed("effect/Level1/kick.mp3"), 0) << "the first effect is the hit's";
    EXPECT_TRUE(driver.callbacks().size() == 1 && driver.callbacks()[0].tag == GameMusicNote::kFirstNoteTag)
        << "a miss that is not the last note calls nothing back";
    note->release();
}

TEST_F(NoteTrackTest, TheLeadInNoteFiresByItselfAndCallsBackOnlyWhenItNeedsATouch) {
    for (int needTouch : {1, 0}) {
        // The outer loop runs the lead-in once with a touch needed and once without. In both it
        // fires at the hit line by itself, and the flag changes just whether the callback is made.
        SCOPED_TRACE(needTouch);
        TrackDriver driver({{leadIn(120, needTouch), record(8, 2000, 200)}}, 1, kFarEndBeat);
        step();
        GameMusicNote* track = driver.track();
        NoteObj* first = track->getNotes().front();
        ASSERT_EQ(first->getTag(), GameMusicNote::kFirstNoteTag);
        first->retain();
        bool everShown = false, tapTook = false;
        while (first->getIsMayTouch() && first->getPositionX() > 0) {
            step();
            everShown |= first->isVisible();
            // Taps are tried in every frame around the hit line. The other note is still thousands
            // of pixels away, so a tap that took anything would have taken the lead-in.
            if (std::fabs(first->getPositionX() - kHitLine) < 40) tapTook |= driver.tap();
        }
        EXPECT_FALSE(everShown);
        EXPECT_FALSE(tapTook) << "never judged";
        EXPECT_FALSE(track->getIsWaitFirstNote()) << "it fired";
        EXPECT_LE(first->getPositionX(), kHitLine);
        EXPECT_EQ(driver.callbacks().size(), static_cast<size_t>(needTouch));
        EXPECT_EQ(driver.events().count("perfect") + driver.events().count("miss"), 0);
        // Twenty frames carry the fired note about 189 px further, well past the 61 px at which an
        // ordinary note is missed.
        step(20);
        EXPECT_EQ(driver.events().count("miss"), 0) << "never missed";
        first->release();
    }
}

TEST_F(NoteTrackTest, ANoteThatNeedsNoTouchPlaysItsFirstEffectAtTheFiringLine) {
    NOTE_INFO self = record(8, 500, 200);
    self.needTouch = 0;
    self.effectNames = {"kick.mp3"};
    TrackDriver driver({{leadIn(), self}}, 1, kFarEndBeat);
    step();
    NoteObj* note = driver.noteAtBeat(8);
    note->retain();
    bool everShown = false;
    // Stays at −1 if the effect is never played, which the lower bound below then catches.
    float firedAt = -1;
    while (note->getPositionX() > 0) {
        const int before = countPlayed("effect/Level1/kick.mp3");
        step();
        everShown |= note->isVisible();
        if (countPlayed("effect/Level1/kick.mp3") > before) firedAt = note->getPositionX();
    }
    EXPECT_FALSE(everShown);
    EXPECT_LE(firedAt, kHitLine);
    // The effect must fall in the very frame that crosses the line, so x is within one step of it,
    // between 331.3 and 340.8.
    EXPECT_GT(firedAt, kHitLine - kSpeed120);
    EXPECT_EQ(driver.callbacks().size(), 1u) << "only the lead-in";
    EXPECT_EQ(driver.events().count("miss") + driver.events().count("perfect"), 0);
    note->release();
}

TEST_F(NoteTrackTest, TheGradeValueMovesTheFiringLine) {
    // Set before the driver builds the track, so the whole run uses the moved line. A value of 20
    // puts it at 340.8 − 20 = 320.8.
    UserData::getInstance()->setGradeValue(20);
    UserData::getInstance()->setIsTest(true);
    TrackDriver driver({{leadIn(), record(8, 600, 200)}}, 1, kFarEndBeat);
    step();
    GameMusicNote* track = driver.track();
    NoteObj* first = track->getNotes().front();
    NoteObj* plain = driver.noteAtBeat(8);
    first->retain();
    plain->retain();
    const float firingLine = kHitLine - 20;  // 0.3 × w − 20
    float firstFiredAt = 0;
    while (plain->getIsMayTouch() && plain->getPositionX() > 0) {
        // The flag is read before the step, so the frame in which it drops is the one in which the
        // lead-in fired, and its position is taken right there.
        const bool waiting = track->getIsWaitFirstNote();
        step();
        if (waiting && !track->getIsWaitFirstNote()) firstFiredAt = first->getPositionX();
    }
    EXPECT_LE(firstFiredAt, firingLine);
    EXPECT_GT(firstFiredAt, firingLine - kSpeed120);
    ASSERT_EQ(driver.callbacks().size(), 2u);
    // Autoplay uses the same line as notes that fire by themselves. At 9.467 px a frame, both have
    // to fire between 311.3 and 320.8.
    EXPECT_LE(driver.callbacks()[1].x, firingLine) << "autoplay judges at the firing line";
    EXPECT_GT(driver.callbacks()[1].x, firingLine - kSpeed120);
    EXPECT_EQ(track->getLastJudgement(), "perfect");
    first->release();
    plain->release();
}

TEST_F(NoteTrackTest, TheLastNoteStillCallsBackWhenMissed) {
    // Without an explicit last beat the driver uses the records' own. The callback for the last
    // note must come even on a miss, because it is what lets the level finish.
    TrackDriver driver({{leadIn(), record(8, 300, 200)}});  // the last beat is 8
    step();
    NoteObj* last = driver.noteAtBeat(8);
    last->retain();
    while (!last->getIsMiss() && last->getPositionX() > 0) step();
    ASSERT_TRUE(last->getIsMiss());
    ASSERT_EQ(driver.callbacks().size(), 2u);
    EXPECT_EQ(driver.callbacks()[1].note, last);
    EXPECT_EQ(driver.callbacks()[1].tag, driver.track()->getTouchCount());
    last->release();
}

// The events run their handlers inside the track's walk; a handler that restarts the run there
// (clearing every list) leaves the walk, and the frames after it, sound.
TEST_F(NoteTrackTest, AHandlerThatClearsTheTrackDuringItsWalkIsSafe) {
    for (const char* event : {"miss", "perfect", "changeBPM"}) {
        SCOPED_TRACE(event);
        // Autoplay is needed to get a "perfect" without tapping. It stays off for the other two
        // events, since with it on the notes would be hit and no "miss" would come.
        UserData::getInstance()->setIsTest(std::string(event) == "perfect");
        std::vector<NOTE_INFO> bucket = {leadIn(), record(8, 300, 200, 2, 2, 140)};
        // Six more notes follow 10 px apart, so the walk still has notes ahead of it when the
        // handler empties the lists. Going on with an old iterator or pointer would fail here.
        for (int i = 0; i < 6; ++i) bucket.push_back(record(9 + i, 300 + 10.0f * i, 200, 1, 1));
        TrackDriver driver({bucket}, 1, kFarEndBeat);
        step();
        GameMusicNote* track = driver.track();
        auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
        int restarts = 0;
        dispatcher->addCustomEventListener(event, [&](eng::EventCustom*) {
            ++restarts;
            // This runs inside the event, while the track is still in the middle of its update.
            track->gameResume();
        });
        ASSERT_TRUE(advanceUntil([&] { return restarts > 0; }, 10));
        step(120);
        EXPECT_TRUE(track->getNotes().empty());
        EXPECT_TRUE(track->getLongPieces().empty());
        // The listener refers to locals of this loop pass, so it must be gone before they are.
        dispatcher->removeCustomEventListeners(event);
    }
}

TEST_F(NoteTrackTest, TheTutorialStopsAtItsFirstJumpsItsFirstLongNoteAndItsSprints) {
    std::vector<NOTE_INFO> bucket = {leadIn()};
    int beat = 8;
    float x = 300;
    // Each note stands two beat widths after the one before while the beat rises by one. The test
    // depends on the order in which the notes arrive, not on beats matching distances.
    auto add = [&](int category, int imageID) {
        bucket.push_back(record(beat++, x, 200, category, imageID));
        x += 2 * 71;
    };
    for (int i = 0; i < 5; ++i) add(1, 1);
    add(3, 2);
    x += 71;
    add(3, 2);
    x += 71;
    add(2, 2);
    add(4, 4);
    add(4, 4);
    add(5, 5);
    add(4, 4);
    add(5, 5);
    TrackDriver driver({bucket}, -1, kFarEndBeat);
    step();
    GameMusicNote* track = driver.track();
    ASSERT_EQ(track->getLevelId(), 0);
    std::vector<int> stops;
    bool sprintTipDuringSprint = false;
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    dispatcher->addCustomEventListener("pause", [&](eng::EventCustom* event) {
        // The listener records the stop and does not hold the track, so the notes keep scrolling
        // and a single run passes all the stops.
        auto* note = static_cast<NoteObj*>(event->getUserData());
        EXPECT_TRUE(note->getIsPause()) << "marked 10 px before the hit line";
        stops.push_back(note->getCategory());
        if (note->getCategory() == 4) sprintTipDuringSprint = track->getIsSprintTip();
        // This ends the stops for category 5: the records hold two such notes and the list below
        // has one 5.
        if (note->getCategory() == 5) track->setGlidePauseOver();  // as the play layer does
    });
    ASSERT_TRUE(advanceUntil([&] { return track->getNotes().empty(); }, 30));
    // Five jumps are built but only four stop the run, and of the two long notes only one does.
    // The plain note between them and the sprints causes no stop.
    EXPECT_EQ(stops, (std::vector<int>{1, 1, 1, 1, 3, 4, 4, 5}));
    EXPECT_TRUE(sprintTipDuringSprint);
    EXPECT_FALSE(track->getIsSprintTip());
    EXPECT_EQ(track->getJumpTipCount(), 4);
    EXPECT_TRUE(track->getIsJumpTipOver() && track->getIsLongTipOver() && track->getIsGlidePauseOver());
    dispatcher->removeCustomEventListeners("pause");
}

// ---- Tempo ----------------------------------------------------------------------------------

TEST_F(NoteTrackTest, BucketZeroSetsTheSpeedButNotTheTempoInForce) {
    struct Case {
        const char* name;
        int levelOrderIndex;
        std::vector<NOTE_INFO> bucket0;
        float expectedSpeed;
    } cases[] = {
        {"level 1 at 120 bpm", 1, {leadIn(120), record(8, 2000, 200)}, kSpeed120},
        {"level 14 keeps w / 96", 13, {leadIn(120), record(8, 2000, 200)}, 1136.0f / 96},
        {"an empty bucket 0 keeps the default", 1, {}, 1136.0f / 96},
        {"a first note without tempo keeps the default", 1, {leadIn(0), record(8, 2000, 200)}, 1136.0f / 96},
        {"a negative first tempo keeps the default", 1, {leadIn(-120), record(8, 2000, 200)}, 1136.0f / 96},
        {"an infinite first tempo keeps the default", 1, {leadIn(kInfinity), record(8, 2000, 200)}, 1136.0f / 96},
        {"a first tempo that is no number keeps the default", 1, {leadIn(kNaN), record(8, 2000, 200)}, 1136.0f / 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoteBuckets buckets = {c.bucket0, {record(30, 100, 200)}};
        TrackDriver driver(buckets, c.levelOrderIndex, kFarEndBeat);
        step(2);
        EXPECT_FLOAT_EQ(driver.track()->getSpeed(), c.expectedSpeed);
        // The frame step is the distance moved in the latest frame. It equals the speed because
        // the driver's frames last a sixtieth of a second.
        EXPECT_FLOAT_EQ(driver.track()->getFrameStep(), c.expectedSpeed);
        EXPECT_FLOAT_EQ(driver.track()->getCurBpm(), 128);
        EXPECT_EQ(driver.events().count("changeBPM"), 0);
    }
}

TEST_F(NoteTrackTest, TheTempoChangesAtAHitAnArrivalAndASelfFiring) {
    // The lead-in fires at 120, a tapped note brings 150, an untouched one 90 on arrival.
    TrackDriver driver({{leadIn(120), record(8, 700, 200, 2, 2, 150), record(16, 1500, 200, 2, 2, 90)}}, 1,
                       kFarEndBeat);
    step();
    GameMusicNote* track = driver.track();
    NoteObj* tapped = driver.noteAtBeat(8);
    NoteObj* untouched = driver.noteAtBeat(16);
    tapped->retain();
    untouched->retain();
    std::vector<float> tempos;
    for (int frame = 0; frame < 600 && untouched->getPositionX() > 0; ++frame) {
        const int before = driver.events().count("changeBPM");
        if (tapped->getIsMayTouch() && tapped->getPositionX() - kHitLine < 30) {
            // A tap in range may fail for one reason alone, that the note is not shown yet.
            ASSERT_TRUE(driver.tap() || !tapped->isVisible());
        }
        // The tap happens between frames and the other changes inside them, so the count is
        // compared twice, once after the tap and once after the step. A single check per frame
        // could merge two changes into one.
        if (driver.events().count("changeBPM") > before) tempos.push_back(track->getCurBpm());
        const int beforeStep = driver.events().count("changeBPM");
        step();
        if (driver.events().count("changeBPM") > beforeStep) tempos.push_back(track->getCurBpm());
    }
    EXPECT_EQ(tempos, (std::vector<float>{120, 150, 90}));
    EXPECT_FALSE(tapped->getIsMayTouch() || tapped->getIsMiss());
    EXPECT_TRUE(untouched->getIsMiss());
    tapped->release();
    untouched->release();
}

// A tempo at or below 0, or not finite ("bpm": 1e300 reads as an infinite float), would run the
// track backwards or off for ever: every such record keeps the tempo in force.
TEST_F(NoteTrackTest, ATempoThatIsNotAPositiveNumberIsIgnoredAtEveryRecord) {
    // NaN needs its own case: every ordering comparison with it is false, so a test such as bpm <=
    // 0 would let it through.
    for (float bad : {-90.0f, kInfinity, -kInfinity, kNaN}) {
        SCOPED_TRACE(bad);
        freshCase();
        TrackDriver driver({{leadIn(120), record(8, 700, 200, 2, 2, bad), record(16, 1500, 200, 2, 2, bad)}}, 1,
                           kFarEndBeat);
        step();
        GameMusicNote* track = driver.track();
        NoteObj* tapped = driver.noteAtBeat(8);
        NoteObj* untouched = driver.noteAtBeat(16);
        tapped->retain();
        untouched->retain();
        // Both notes bring the bad tempo, one by a tap and one by arriving untouched, so both ways
        // of changing it are tried. The limit of 600 frames ends the loop should the track run
        // backwards.
        for (int frame = 0; frame < 600 && untouched->getPositionX() > 0; ++frame) {
            if (tapped->getIsMayTouch() && tapped->getPositionX() - kHitLine < 30) driver.tap();
            step();
        }
        // At the unchanged speed the second note needs about 340 frames from x = 1500 + 1704 =
        // 3204 to reach 0. A track that had stopped or turned round would leave it to the right,
        // and a NaN position fails the comparison as well.
        EXPECT_LE(untouched->getPositionX(), 0) << "the track still runs forward";
        EXPECT_FLOAT_EQ(track->getSpeed(), kSpeed120);
        EXPECT_FLOAT_EQ(track->getCurBpm(), 120);
        EXPECT_EQ(driver.events().count("changeBPM"), 1) << "only the lead-in's tempo";
        tapped->release();
        untouched->release();
    }
}

// ---- Building -------------------------------------------------------------------------------

TEST_F(NoteTrackTest, BatchesOfEightStreamed3HundredthsOfASecondApart) {
    // The first batch is built in the first frame and later ones when 0.03 s and 0.06 s have
    // passed. Frames end at about 0.017, 0.033, 0.05 and 0.067 s, so 17 records stand at 8, 16, 16
    // and 17.
    struct Case {
        int records;
        std::vector<size_t> builtAfterFrames;  // frames 1, 2, 3, 4
    } cases[] = {
        {8, {8, 8, 8, 8}},   // a second batch builds nothing
        {17, {8, 16, 16, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        TrackDriver driver({{leadIn()}}, 1, kFarEndBeat);
        step();
        GameMusicNote* track = driver.track();
        std::vector<NOTE_INFO> bucket;
        for (int i = 0; i < c.records; ++i) bucket.push_back(record(200 + i, 50.0f * i, 200));
        // The lead-in is already on the track, so the counts below are taken relative to this
        // number.
        const size_t before = track->getNotes().size();
        track->loadMusciNote(bucket, 1, true);
        EXPECT_EQ(track->getBucketIndex(), 1);
        std::vector<size_t> built;
        for (int frame = 0; frame < 4; ++frame) {
            step();
            built.push_back(track->getNotes().size() - before);
        }
        EXPECT_EQ(built, c.builtAfterFrames);
    }
}

TEST_F(NoteTrackTest, TheDriverStreamsTheNextBucketAtScreenWidths) {
    NoteBuckets buckets = {{leadIn()}, {record(20, 1200, 200)}, {record(40, 2300, 200)}};
    TrackDriver driver(buckets, 1, kFarEndBeat);
    // Bucket 1 is asked for once the track has moved a full screen width of 1136 px, which is
    // before its notes are due.
    ASSERT_TRUE(advanceUntil([&] { return driver.mapIndex() == 1; }, 5));
    EXPECT_GE(driver.moveLength(), 1136);
    step();
    // A streamed note is placed with the distance already scrolled taken off. At a scroll of 1136
    // it stands at 1200 + 1704 − 1136 = 1768 and has 1427.2 px left to the hit line. It arrives at
    // a scroll of 2563.2, which is 1200 + 1.2 × 1136.
    NoteObj* streamed = driver.noteAtBeat(20);
    ASSERT_NE(streamed, nullptr);
    // Placed so that it arrives when the track has scrolled its x + 1.2 w, as unstreamed ones.
    EXPECT_NEAR(streamed->getPositionX() + driver.track()->getUpdateNoteLength(), 1200 + 1.5f * 1136, 1e-2);
}

TEST_F(NoteTrackTest, ANoteWithoutItsPictureStillCountsAndFinishes) {
    // The capture has to exist before the first step, because the message about the picture is
    // logged while the note is being built.
    eng::LogCapture log;
    // No picture exists for image 99. The note must be built all the same, since it is the last
    // one: leaving it out would mean that the level's final callback never came.
    TrackDriver driver({{leadIn(), record(8, 300, 200, 2, 99)}});
    step();
    NoteObj* note = driver.noteAtBeat(8);
    ASSERT_NE(note, nullptr) << "built without an image";
    EXPECT_TRUE(log.contains("note_99_1.png"));
    EXPECT_EQ(note->getContentSize(), eng::Size(0, 0));
    note->retain();
    while (!note->getIsMiss() && note->getPositionX() > 0) step();
    EXPECT_EQ(driver.events().count("miss"), 1);
    ASSERT_EQ(driver.callbacks().size(), 2u) << "the last note finishes the level";
    EXPECT_EQ(driver.callbacks()[1].note, note);
    note->release();
}

TEST_F(NoteTrackTest, TheLevelComesFromTheCheckedLevelOrder) {
    struct Case {
        // An index outside the level order, 99 or −1, falls back to level 7 instead of reading
        // past the list. While the tutorial is not done the index does not matter and the level is
        // 0.
        int musicId;
        bool tutorialDone;
        int expectedLevel;
    } cases[] = {{13, true, 14}, {1, true, 1}, {99, true, 7}, {-1, true, 7}, {13, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.musicId);
        // Both settings are stored before create, because the track works out its level as it is
        // created.
        eng::UserDefault::getInstance()->setBoolForKey("isTutorial", c.tutorialDone);
        UserData::getInstance()->setUserMusicID(c.musicId);
        GameMusicNote* track = GameMusicNote::create();
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->getLevelId(), c.expectedLevel);
        EXPECT_FLOAT_EQ(track->getBeatWidth(), 71);
        EXPECT_FLOAT_EQ(track->getSpeed(), 1136.0f / 96);
    }
}

TEST_F(NoteTrackTest, TheReviveStandsTheCharacterAtTheNextJudgeableNote) {
    NOTE_INFO self = record(10, 2200, 250);
    // A note that fires by itself is no place to revive at and no target for a jump, so it stands
    // last in the list to show that both searches pass over it.
    self.needTouch = 0;
    TrackDriver driver({{leadIn(), record(8, 2000, 200, 2, 1), record(9, 2100, 300, 2, 2, 140), self}}, 1,
                       kFarEndBeat);
    step();
    GameMusicNote* track = driver.track();
    NoteObj* pillarNote = driver.noteAtBeat(8);
    // No frames run here, so the fired state is set by hand. Otherwise the lead-in would be the
    // first note still open to a touch.
    driver.noteAtBeat(0)->setIsMayTouch(false);  // the lead-in has fired
    EXPECT_EQ(track->getRecentNoteVec2(), pillarNote->getPosition()) << "image 1: its own position";
    pillarNote->setIsMayTouch(false);
    // Image 2 stands the character 20 px below the note, while image 1 above uses the note's
    // position unchanged.
    EXPECT_EQ(track->getRecentNoteVec2(), driver.noteAtBeat(9)->getPosition() - eng::Vec2(0, 20));
    for (NoteObj* note : track->getNotes()) note->setIsMayTouch(false);
    EXPECT_FLOAT_EQ(track->getRecentNoteVec2().x, kHitLine) << "none left";
    EXPECT_FLOAT_EQ(track->getRecentNoteVec2().y, 147);
    // The first argument is the index to search from. The list holds the lead-in, beat 8, beat 9
    // and the self-firing note, so index 2 gives beat 9. The search does not ask whether a note
    // can still be touched, since every note has just been closed.
    EXPECT_EQ(track->getJumpObj(2, 0), driver.noteAtBeat(9)) << "skipping notes that fire by themselves";
    // From index 3 only the self-firing note is left. It is skipped, and the result is null, which
    // a caller has to expect near the end of a track.
    EXPECT_EQ(track->getJumpObj(3, 0), nullptr);
    // The records carry the tempos 120, 0, 140 and 0. Zeros do not count, so the last tempo found
    // from index 0 on is 140.
    EXPECT_FLOAT_EQ(track->getUpdateNoteLength(0)->getCurBpm(), 140) << "the last tempo from there on";
}

// ---- Sample art -----------------------------------------------------------------------------

TEST_F(NoteTrackTest, EveryPictureTheTrackAndTheCharacterNameIsInTheSampleArt) {
    auto* frames = eng::SpriteFrameCache::getInstance();
    // Looking up a frame by name finds only what has been loaded, so the sheet has to be added
    // before the checks.
    frames->addSpriteFramesWithFile("res/image/note.plist");
    for (const char* name : {"note_1_1.png", "note_2_1.png", "note_3_1.png", "note_4_1.png", "note_5_1.png",
                             "note_6_1.png", "note_6_2.png", "note_3_3.png", "noteLong.png", "noteLongBg.png",
                             "noteBg.png", "noteDown.png", "shengqi.png", "yuanzhu.png", "yuanx.png"}) {
        EXPECT_NE(frames->getSpriteFrameByName(name), nullptr) << name;
    }
    auto* files = eng::FileUtils::getInstance();
    for (const char* file : {"image/start_water.png", "image/RoleEffect/pickEffect_1.png",
                             "res/image/RoleEffect/touch.png", "res/image/RoleEffect/sprint.png",
                             "res/image/RoleEffect/flight_ring_01.png", "res/image/RoleEffect/flight_ring_02.png",
                             "res/gaming/particle/boom.plist", "res/gaming/particle/slide.plist"}) {
        EXPECT_FALSE(files->fullPathForFilename(file).empty()) << file;
    }
    // Each description names a picture once: a second entry would silently replace the first.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(BLENVIK_SOURCE_DIR) + "/assets-src/art")) {
        Json::Value root;
        ASSERT_TRUE(eng::parseJson(readFile(entry.path().string()), root)) << entry.path();
        // One set serves both lists of a file, so a name used in "frames" and again in "images" is
        // caught too. Each file starts with a new set, and two files may share a name.
        std::set<std::string> names;
        for (const char* list : {"frames", "images"}) {
            // A file that lacks one of the lists is accepted: JsonCpp gives a null value for the
            // absent member, and looping over it does nothing.
            for (const auto& item : root[list]) {
                EXPECT_TRUE(names.insert(item["name"].asString()).second)
                    << entry.path().filename() << " names " << item["name"].asString() << " twice";
            }
        }
    }
}

}  // namespace
