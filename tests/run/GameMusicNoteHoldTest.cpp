// Long-note holds and sprints as the run events they post, frame by frame through the driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "run/GameMusicNote.h"
#include "run/NoteObj.h"
#include "tests/support/Harness.h"
#include "tests/support/TrackDriver.h"

namespace {

using testing_support::TrackDriver;

// The hit line lies at 0.3 of the 1136 px screen width: 0.3 × 1136 = 340.8. Notes travel towards
// smaller x, so one still to come has x above this value and one that has passed has x below it.
constexpr float kHitLine = 340.8f;
// One beat's width on the track. The pieces of a long note stand this far apart, so a note from
// beat 10 to beat 14 spans 4 × 71 = 284 px.
constexpr float kBeat = 71;
// Passed to the driver as the last beat. It lies beyond every beat used below, so no note here
// counts as the level's last one, which would call back even when missed.
constexpr int kFarEndBeat = 1000;

using testing_support::leadInRecord;
using testing_support::noteRecord;

// A long note from `beat` to `endBeat`, one beat width per beat from x.
NOTE_INFO longNote(int beat, int endBeat, float x) { return noteRecord(beat, x, 200, 3, 2, endBeat); }

class HoldTest : public testing_support::Harness {
protected:
    // UserData is a singleton and outlives the test. The sprint tests turn autoplay on through it,
    // and if it stayed on, the next test's notes would be judged without a tap.
    void TearDown() override {
        UserData::getInstance()->setIsTest(false);
        Harness::TearDown();
    }
    // The hold's and sprint's events, without the tempo and misses around them.
    static std::vector<std::string> holdEvents(const TrackDriver& driver) {
        // Names are kept in the order they were posted and compared as a whole list, so a repeated
        // or misplaced event fails a test just as an absent one does.
        std::vector<std::string> out;
        for (const auto& r : driver.events().records()) {
            if (r.name != "changeBPM" && r.name != "miss") out.push_back(r.name);
        }
        return out;
    }
    // Steps until the note is within `early` px before the hit line, then taps.
    bool tapWhenNear(TrackDriver& driver, NoteObj* note, float early = 30) {
        // The tap falls after the first frame that finds the note less than `early` px away. A
        // note already past the line meets the condition too, since the difference is then
        // negative. False means that the wait ran out or that the tap was not taken, so callers
        // assert the result.
        if (!advanceUntil([&] { return note->getPositionX() - kHitLine < early; }, 10)) return false;
        return driver.tap();
    }
    // The long pieces right of x, in order: those of the long note whose head is at x.
    static std::vector<NoteObj*> piecesRightOf(const GameMusicNote* track, float x) {
        // The choice rests on position alone: x must be the head's present position, and the
        // pieces of any later long note would be taken as well. The order is the one getLongPieces
        // gives.
        std::vector<NoteObj*> out;
        for (NoteObj* piece : track->getLongPieces()) {
            if (piece->getPositionX() > x) out.push_back(piece);
        }
        return out;
    }
};

TEST_F(HoldTest, AHeldLongNoteFliesOverItsPiecesToItsEnd) {
    // Beats 10 to 14 give body pieces at beats 11, 12 and 13 and the end piece at beat 14, hence
    // four pieces, with the end 4 × 71 = 284 px behind the head.
    TrackDriver driver({{leadInRecord(), longNote(10, 14, 700)}}, 1, kFarEndBeat);
    step();
    GameMusicNote* track = driver.track();
    NoteObj* head = driver.noteAtBeat(10);
    ASSERT_NE(head, nullptr);
    ASSERT_EQ(track->getLongPieces().size(), 4u) << "three body pieces and the end";
    std::vector<NoteObj*> pieces = track->getLongPieces();
    // The track drops pieces as the hold uses them up, while the checks below still compare their
    // pointers and read the end's position. The references taken here keep them alive until the
    // releases on the last line.
    for (NoteObj* piece : pieces) piece->retain();
    EXPECT_EQ(pieces.back()->getTag(), GameMusicNote::kLongEndTag);
    EXPECT_FLOAT_EQ(pieces.back()->getPositionX() - head->getPositionX(), 4 * kBeat);

    ASSERT_TRUE(tapWhenNear(driver, head));
    EXPECT_TRUE(track->getIsLongTouch());
    EXPECT_FALSE(track->getIsLongOver());
    // The finger stays down here. The hold ends by itself once the end piece is within 50 px of
    // the hit line, which is at x = 390.8 or less.
    ASSERT_TRUE(advanceUntil([&] { return !track->getIsLongTouch(); }, 5));
    EXPECT_EQ(holdEvents(driver),
              (std::vector<std::string>{"longStart", "perfect", "flyEffct", "flyEffct", "flyEffct", "longOver"}));
    const auto& records = driver.events().records();
    std::vector<void*> flown;
    for (const auto& r : records) {
        if (r.name == "flyEffct") flown.push_back(r.userData);
        if (r.name == "longStart") {
            EXPECT_EQ(r.userData, head);
        }
    }
    // Each fly event carries the piece flown over as its user data, so this proves that every body
    // piece is used once, from the nearest to the farthest, and that the end piece is not among
    // them.
    EXPECT_EQ(flown, (std::vector<void*>{pieces[0], pieces[1], pieces[2]}));
    EXPECT_LE(pieces[3]->getPositionX(), kHitLine + 50) << "the end is reached 50 px before the hit line";
    EXPECT_FALSE(track->getIsLongPending());
    for (NoteObj* piece : pieces) piece->release();
}

TEST_F(HoldTest, ReleasedEarlyTheHoldEndsAtOnceAndAgainAtItsEnd) {
    TrackDriver driver({{leadInRecord(), longNote(10, 14, 700)}}, 1, kFarEndBeat);
    step();
    GameMusicNote* track = driver.track();
    ASSERT_TRUE(tapWhenNear(driver, driver.noteAtBeat(10)));
    ASSERT_TRUE(advanceUntil([&] { return driver.events().count("flyEffct") == 1; }, 5));
    // The release comes after one of the three body pieces has flown. It posts "longOver" but
    // leaves the long touch set and marks the hold as pending, so the track goes on following the
    // pieces.
    driver.release();
    EXPECT_EQ(driver.events().records().back().name, "longOver") << "at once";
    EXPECT_TRUE(track->getIsLongPending());
    ASSERT_TRUE(advanceUntil([&] { return !track->getIsLongTouch(); }, 5));
    // The first "longOver" belongs to the release. The two remaining body pieces still fly after
    // it, and the end piece then posts the second.
    EXPECT_EQ(holdEvents(driver), (std::vector<std::string>{"longStart", "perfect", "flyEffct", "longOver", "flyEffct",
                                                            "flyEffct", "longOver"}));
    driver.release();
    EXPECT_EQ(driver.events().count("longOver"), 2) << "a release outside a hold does nothing";
}

TEST_F(HoldTest, AOneBeatLongNoteHasOnlyItsEndPiece) {
    // No whole beat lies between 10 and 11, so there is no body piece and the hold runs from start
    // to end without a fly event.
    TrackDriver driver({{leadInRecord(), longNote(10, 11, 700)}}, 1, kFarEndBeat);
    step();
    GameMusicNote* track = driver.track();
    NoteObj* head = driver.noteAtBeat(10);
    ASSERT_EQ(track->getLongPieces().size(), 1u);
    EXPECT_EQ(track->getLongPieces()[0]->getTag(), GameMusicNote::kLongEndTag);
    EXPECT_FLOAT_EQ(track->getLongPieces()[0]->getPositionX() - head->getPositionX(), kBeat);
    ASSERT_TRUE(tapWhenNear(driver, head));
    ASSERT_TRUE(advanceUntil([&] { return !track->getIsLongTouch(); }, 5));
    EXPECT_EQ(holdEvents(driver), (std::vector<std::string>{"longStart", "perfect", "longOver"}));
}

// The pieces of a long note that was not held are still on the track when the next one is
// held: the hold flies over its own pieces only, and ends at its own end.
TEST_F(HoldTest, AHoldTakesOnlyThePiecesOfTheNoteHeld) {
    // The first note has its pieces at beats 11 to 14 and the second its head at beat 15, x = 700
    // + 355 = 1055. The second note's pieces are two bodies at beats 16 and 17 and the end at 18.
    TrackDriver driver({{leadInRecord(), longNote(10, 14, 700), longNote(15, 18, 700 + 5 * kBeat)}}, 1, kFarEndBeat);
    step();
    GameMusicNote* track = driver.track();
    NoteObj* missed = driver.noteAtBeat(10);
    NoteObj* held = driver.noteAtBeat(15);
    std::vector<NoteObj*> heldPieces = piecesRightOf(track, held->getPositionX());
    ASSERT_EQ(heldPieces.size(), 3u);
    for (NoteObj* piece : heldPieces) piece->retain();
    // The first head has to be missed before the second is tapped, so that its pieces are left
    // over from a note nobody held.
    ASSERT_TRUE(advanceUntil([&] { return missed->getIsMiss(); }, 10));
    driver.events().clear();
    ASSERT_TRUE(tapWhenNear(driver, held));
    NoteObj* earlierEnd = nullptr;
    for (NoteObj* piece : track->getLongPieces()) {
        // The missed note's end is one beat ahead of the held head. With the head at 370.8 or
        // less, that end is at 299.8 or less, already within the range that ends a hold. A hold
        // that accepted any end piece would therefore stop at once.
        if (piece->getTag() == GameMusicNote::kLongEndTag && piece->getPositionX() < held->getPositionX()) {
            earlierEnd = piece;
        }
    }
    ASSERT_NE(earlierEnd, nullptr) << "the missed note's end is still on the track";
    EXPECT_TRUE(earlierEnd->getIsMayTouch());
    EXPECT_LE(earlierEnd->getPositionX(), kHitLine + 50);

    ASSERT_TRUE(advanceUntil([&] { return !track->getIsLongTouch(); }, 5));
    EXPECT_EQ(holdEvents(driver), (std::vector<std::string>{"longStart", "perfect", "flyEffct", "flyEffct", "longOver"}));
    std::vector<void*> flown;
    for (const auto& r : driver.events().records()) {
        if (r.name == "flyEffct") flown.push_back(r.userData);
    }
    EXPECT_EQ(flown, (std::vector<void*>{heldPieces[0], heldPieces[1]}));
    EXPECT_FALSE(heldPieces[2]->getIsMayTouch()) << "the held note's own end ended the hold";
    EXPECT_LE(heldPieces[2]->getPositionX(), kHitLine + 50);
    for (NoteObj* piece : heldPieces) piece->release();
}

// A long frame carries the held note's end off the screen before the hold reaches it: the
// hold still ends, with its "longOver".
TEST_F(HoldTest, AHeldEndCarriedOffTheScreenByALongFrameEndsTheHold) {
    TrackDriver driver({{leadInRecord(), longNote(10, 14, 700)}}, 1, kFarEndBeat);
    step();
    GameMusicNote* track = driver.track();
    ASSERT_TRUE(tapWhenNear(driver, driver.noteAtBeat(10)));
    ASSERT_TRUE(track->getIsLongTouch());
    track->update(2.0f);  // two seconds in one frame: every piece lands far past the hit line
    // These ordinary frames let the track deal with what the long frame left behind. The single
    // "longOver" checked below shows that losing the end piece closes the hold once, not again in
    // each later frame.
    step(3);
    EXPECT_FALSE(track->getIsLongTouch());
    EXPECT_TRUE(track->getIsLongOver());
    EXPECT_FALSE(track->getIsLongPending());
    EXPECT_EQ(driver.events().count("longOver"), 1);
    EXPECT_TRUE(track->getLongPieces().empty());
}

TEST_F(HoldTest, ARevivedMissedLongNoteFliesOnlyWhileItsPiecesPass) {
    for (bool endGone : {false, true}) {
        SCOPED_TRACE(endGone ? "its end gone" : "its pieces still passing");
        TrackDriver driver({{leadInRecord(), longNote(10, 14, 700)}}, 1, kFarEndBeat);
        step();
        GameMusicNote* track = driver.track();
        NoteObj* head = driver.noteAtBeat(10);
        // A head that reaches the hit line without a tap makes its long note pending. That is the
        // state gameRecovery reads to decide whether there is a hold to resume.
        ASSERT_TRUE(advanceUntil([&] { return track->getIsLongPending(); }, 10)) << "the head arrived unheld";
        EXPECT_LE(head->getPositionX(), kHitLine);
        EXPECT_GT(track->getFlyPosY(), 0);
        if (endGone) {
            // Once the last piece has left the track the pending mark is cleared and the flying
            // height returns to 640 × 0.5 = 320, the middle of the screen.
            ASSERT_TRUE(advanceUntil([&] { return track->getLongPieces().empty(); }, 10));
            EXPECT_FALSE(track->getIsLongPending()) << "nothing is left to end a hold";
            EXPECT_FLOAT_EQ(track->getFlyPosY(), 640 * 0.5f);
        }
        driver.events().clear();
        track->gameRecovery();
        // With pieces still coming, the revive puts the player into the hold without a tap. The
        // nearest body piece is one beat behind the head, so all three still fly. With no pieces
        // left it must not start a hold, since no end piece would ever close it.
        EXPECT_EQ(track->getIsLongTouch(), !endGone);
        EXPECT_EQ(track->getIsLongOver(), endGone);
        step(60);
        if (endGone) {
            EXPECT_TRUE(holdEvents(driver).empty());
        } else {
            EXPECT_EQ(holdEvents(driver), (std::vector<std::string>{"flyEffct", "flyEffct", "flyEffct", "longOver"}));
            EXPECT_FALSE(track->getIsLongTouch() || track->getIsLongPending());
        }
    }
}

// ---- Sprints --------------------------------------------------------------------------------

std::vector<NOTE_INFO> sprint() {
    // The sprint is opened by a note of category 4 and closed by one of category 5. The two
    // between are given as category 2, and the track is expected to turn them into category 4 when
    // it builds them.
    return {leadInRecord(), noteRecord(10, 700, 200, 4, 4), noteRecord(11, 700 + kBeat, 200, 2, 4),
            noteRecord(12, 700 + 2 * kBeat, 200, 2, 4), noteRecord(13, 700 + 3 * kBeat, 200, 5, 5)};
}

TEST_F(HoldTest, ASprintPostsItsStartOnceAndItsEndWhenTheEndHasTravelledToTheCharacter) {
    UserData::getInstance()->setIsTest(true);
    TrackDriver driver({sprint()}, 1, kFarEndBeat);
    step();
    GameMusicNote* track = driver.track();
    EXPECT_EQ(driver.noteAtBeat(11)->getCategory(), 4) << "notes inside a sprint are sprint notes";
    ASSERT_TRUE(advanceUntil([&] { return driver.events().count("roleDoubleHitOver") == 1; }, 10));
    // Autoplay judges all four notes, yet the start is posted only for the first. The end note's
    // own "perfect" comes before "roleDoubleHitOver", which waits for the end to travel on.
    EXPECT_EQ(holdEvents(driver), (std::vector<std::string>{"roleDoubleHit", "perfect", "perfect", "perfect",
                                                            "perfect", "roleDoubleHitOver"}));
    EXPECT_FALSE(track->getIsSprinting());
    EXPECT_TRUE(track->getIsComBoOver());

    ASSERT_EQ(driver.callbacks().size(), 5u);
    const TrackDriver::Callback& end = driver.callbacks().back();
    // The wait is a distance divided by the speed per second, which is the frame step times 60. An
    // end judged at x = 335.8 gives |340.8 − (335.8 + 71 + 10)| = 76 px, so at 9.5 px a frame the
    // event follows 8 frames later.
    const float seconds = std::fabs(kHitLine - (end.x + kBeat + 10)) / (track->getFrameStep() * 60);
    const uint64_t over = driver.events().records().back().frame;
    EXPECT_NEAR(static_cast<double>(over - end.frame), seconds * 60, 1.0);
    // Guards the check above: it would also hold if both sides were close to zero, that is, if the
    // end were posted in the frame of the hit.
    EXPECT_GT(over - end.frame, 5u);
}

// A sprint end that needs no touch fires by itself; it ends the sprint as a hit one does, or
// the sprint stays on and taps that hit no note never jump.
TEST_F(HoldTest, ASprintEndThatFiresByItselfEndsTheSprint) {
    UserData::getInstance()->setIsTest(true);
    std::vector<NOTE_INFO> notes = sprint();
    notes.back().needTouch = 0;
    TrackDriver driver({notes}, 1, kFarEndBeat);
    step();
    GameMusicNote* track = driver.track();
    ASSERT_TRUE(advanceUntil([&] { return driver.callbacks().size() == 4; }, 10)) << "the lead-in and three sprint notes";
    EXPECT_TRUE(track->getIsSprinting());
    NoteObj* end = driver.noteAtBeat(13);
    // The end may leave the track while the test is still polling it, so a reference is held until
    // the last check.
    end->retain();
    ASSERT_TRUE(advanceUntil([&] { return !end->getIsMayTouch(); }, 10)) << "the end fired";
    ASSERT_TRUE(advanceUntil([&] { return driver.events().count("roleDoubleHitOver") == 1; }, 5));
    EXPECT_FALSE(track->getIsSprinting());
    EXPECT_TRUE(track->getIsComBoOver());
    EXPECT_EQ(driver.callbacks().size(), 4u) << "the end is not judged";
    EXPECT_EQ(driver.events().count("miss"), 0);
    end->release();
}

TEST_F(HoldTest, AMissedSprintEndEndsTheSprintAtOnce) {
    UserData::getInstance()->setIsTest(true);
    TrackDriver driver({sprint()}, 1, kFarEndBeat);
    step();
    ASSERT_TRUE(advanceUntil([&] { return driver.callbacks().size() == 4; }, 10));
    // Autoplay is turned off after the lead-in and three sprint notes have been judged, so the end
    // note alone passes untouched and is missed.
    UserData::getInstance()->setIsTest(false);
    EXPECT_TRUE(driver.track()->getIsSprinting());
    ASSERT_TRUE(advanceUntil([&] { return driver.events().count("roleDoubleHitOver") == 1; }, 10));
    const auto& records = driver.events().records();
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[records.size() - 2].name, "miss");
    // Unlike a hit end, a missed one has no travelling time: both events fall in the same frame,
    // the miss first.
    EXPECT_EQ(records[records.size() - 2].frame, records.back().frame);
    EXPECT_FALSE(driver.track()->getIsSprinting());
}

TEST_F(HoldTest, ASprintEndHitWhileTheTrackStandsEndsTheSprintAtOnce) {
    TrackDriver driver({sprint()}, 1, kFarEndBeat);
    step();
    GameMusicNote* track = driver.track();
    track->update(0);  // a frame of no time: the track does not move
    ASSERT_FLOAT_EQ(track->getFrameStep(), 0);
    NoteObj* end = driver.noteAtBeat(13);
    driver.events().clear();
    // The end is judged directly, without a tap or a frame. A frame step of 0 would make the
    // travelling time a division by zero, so the event must be posted at once, and here it even
    // precedes the judgement.
    track->touchNoteMsg(end, "perfect", nullptr);
    EXPECT_EQ(driver.events().names(), (std::vector<std::string>{"roleDoubleHitOver", "perfect"}));
}

TEST_F(HoldTest, ADeathOrARestartEndsTheSprintAndTheHold) {
    UserData::getInstance()->setIsTest(true);
    TrackDriver driver({sprint()}, 1, kFarEndBeat);
    step();
    GameMusicNote* track = driver.track();
    ASSERT_TRUE(advanceUntil([&] { return track->getIsSprinting(); }, 10));
    track->GameOver();
    EXPECT_FALSE(track->getIsSprinting());
    EXPECT_TRUE(track->getIsComBoOver());
    // GameOver has ended the sprint. The restart then has to empty both lists and set the touch
    // count back to 0, or the next run would start with old notes and tags.
    track->gameResume();
    EXPECT_TRUE(track->getNotes().empty() && track->getLongPieces().empty());
    EXPECT_EQ(track->getTouchCount(), 0);
    EXPECT_TRUE(track->getIsLongOver());
    // The emptied track steps on with nothing to post: no sprint or hold comes back.
    driver.events().clear();
    // Taken after the restart, so that a callback from a timer or note surviving it would show up
    // as a larger number.
    const size_t callbacks = driver.callbacks().size();
    step(5);
    EXPECT_TRUE(holdEvents(driver).empty());
    EXPECT_EQ(driver.callbacks().size(), callbacks);
    EXPECT_FALSE(track->getIsSprinting() || track->getIsLongTouch() || track->getIsLongPending());
}

}  // namespace
