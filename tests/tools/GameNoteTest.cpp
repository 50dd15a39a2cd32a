// The level editor's note layer, its segments: where a segment puts its rows, same-beat rows,
// the running note kind through sprints (also across a segment boundary), long notes and their
// bounded bodies, the end bars, rows at the chart's end, and an empty chart.
#include "tools/GameNote.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "tests/support/Harness.h"
#include "tests/tools/NoteLayerFixture.h"

namespace {

using testing_support::NoteLayerFixture;

// Builds segments from small charts and reads back the notes, the long notes and the end marker.
// The layer walks beat positions and takes one row at each, so rows sharing a beat push later ones
// on, while a note's x still comes from its own beat. What a segment needs from before it, such as
// a running sprint or a row left over, has to be carried in.
class GameNoteTest : public NoteLayerFixture {};

TEST_F(GameNoteTest, ASegmentPutsEachRowAtItsBeat) {
    // Beats 200 and 201 lie on either side of the first boundary, 400 and 401 on either side of
    // the second.
    GameNote* layer = open({"1,0,2", "2,100,2", "3,200,2", "4,201,2", "5,400,2", "6,401,2"});
    const float w = layer->getBeatWidth();
    ASSERT_EQ(w, 71.0f);
    // The cases share one layer and depend on their order: the last asks for the segment that the
    // third has just built. The x restarts with each segment, so beat 201 is at 1 * 71 and beat
    // 400 at 200 * 71.
    struct Case {
        const char* what;
        int start, end;
        bool rebuilt;
        std::vector<int> beats;
        std::vector<float> xs;
    } cases[] = {
        {"the first segment", 1, 200, true, {0, 100, 200}, {0, 100 * w, 200 * w}},
        {"the first segment again rebuilds", 1, 200, true, {0, 100, 200}, {0, 100 * w, 200 * w}},
        {"the second segment", 201, 400, true, {201, 400}, {w, 200 * w}},
        {"the second segment again keeps its notes", 201, 400, false, {201, 400}, {w, 200 * w}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The result tells whether the notes were built anew. The first segment is rebuilt even
        // when it is already shown; a later one is not.
        EXPECT_EQ(layer->initMusicNote(c.start, c.end), c.rebuilt);
        std::vector<int> beats;
        std::vector<float> xs;
        for (NoteObj* note : layer->getNotes()) {
            beats.push_back(note->getBeat());
            xs.push_back(note->getPositionX());
            EXPECT_EQ(note->getParent(), layer);
        }
        EXPECT_EQ(beats, c.beats);
        EXPECT_EQ(xs, c.xs);
    }
    EXPECT_FALSE(layer->getIsSave(0, 400));
    EXPECT_TRUE(layer->getIsSave(0, 200));
    // The total comes from the whole chart, so the row at 401 counts although the current segment
    // ends at 400.
    EXPECT_EQ(layer->getTotalBeat(), 401);
    EXPECT_EQ(layer->getEndNotePosX(), 200 * w);
    // The second segment's 200 positions: its bar at 200 beat widths.
    EXPECT_EQ(layer->getEndMarker()->getPositionX(), 200 * w);
}

TEST_F(GameNoteTest, ANormalNotesLabelsHeightAndEndBar) {
    // The filled columns after the category are the way, 1, then the bpm, 128, the touch type, 3,
    // and a sound. The empty columns behind the sound add no names.
    GameNote* layer = open({"1,8,2,1,0,0,128,3,,kick.mp3,,,", "2,16,2"});
    ASSERT_EQ(layer->getNotes().size(), 2u);
    NoteObj* note = layer->getNotes()[0];
    const eng::Size size = note->getContentSize();
    // With a picture 60 high this is 202, the number the height label shows.
    EXPECT_EQ(note->getPositionY(), 142 + size.height);
    EXPECT_EQ(note->getOldPosY(), 142 + size.height);
    EXPECT_EQ(note->getFileName(), "note_2_1.png");
    EXPECT_EQ(note->getImageID(), 2);
    EXPECT_EQ(note->getWay(), 1);
    EXPECT_EQ(note->getBpm(), 128.0f);
    EXPECT_EQ(note->getTouchType(), 3);
    EXPECT_EQ(note->getEffectNames(), std::vector<std::string>{"kick.mp3"});
    auto* beat = dynamic_cast<eng::Label*>(note->getChildByTag(GameNote::kBeatLabelTag));
    ASSERT_NE(beat, nullptr);
    EXPECT_EQ(beat->getString(), "8");
    auto* height = dynamic_cast<eng::Label*>(note->getChildByTag(GameNote::kHeightLabelTag));
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(height->getString(), "y==202.00");
    EXPECT_EQ(childOf<eng::ui::ImageView>(note), nullptr) << "not the chart's last note";
    EXPECT_NE(childOf<eng::ui::ImageView>(layer->getNotes()[1]), nullptr) << "the end-of-chart bar";
    // Positions 0..16, the rows ending there.
    EXPECT_EQ(layer->getEndMarker()->getPositionX(), 17 * layer->getBeatWidth());
    // The marker stands one position past the last one used, here 16 + 1.
    EXPECT_EQ(layer->getEndMarker()->getRotation(), -90);
}

TEST_F(GameNoteTest, TwoRowsOnOneBeatDelayTheRowsAfterThemByOnePosition) {
    GameNote* layer = open({"1,4,2", "2,4,2", "3,5,2"});
    ASSERT_EQ(layer->getNotes().size(), 3u);
    const float w = layer->getBeatWidth();
    // Both notes share the x of beat 4, although the second is taken a position later.
    EXPECT_EQ(layer->getNotes()[0]->getPositionX(), 4 * w);
    EXPECT_EQ(layer->getNotes()[1]->getPositionX(), 4 * w);
    EXPECT_EQ(layer->getNotes()[2]->getPositionX(), 5 * w);
    // The rows use positions 4, 5 and 6, and the marker follows at 7. Without the doubled beat it
    // would be at 6.
    EXPECT_EQ(layer->getEndMarker()->getPositionX(), 7 * w) << "the third row waited a position";
}

TEST_F(GameNoteTest, SprintRowsAndTheNoteKindThatRunsOn) {
    // The sprint starts at beat 4 and ends with the category 5 row at beat 7. Category 0 rows have
    // no picture of their own and take the kind that is running.
    GameNote* layer = open({"1,2,2", "2,4,4,0,0,10", "3,5,1", "4,6,0", "5,7,5", "6,8,0", "7,9,1", "8,10,0"});
    // Picture and tint are followed separately. The jump at beat 5 shows image 2 but the row after
    // it goes on with 4. At beat 8 the tint is over while image 4 still runs, and from the jump at
    // beat 9 on it is image 2.
    struct Expected {
        const char* frame;
        int id;
        bool tinted;
    } expected[] = {
        {"note_2_1.png", 2, false}, {"note_4_1.png", 4, true}, {"note_2_1.png", 2, true}, {"note_4_1.png", 4, true},
        {"note_4_1.png", 4, true},  {"note_4_1.png", 4, false}, {"note_2_1.png", 2, false}, {"note_2_1.png", 2, false},
    };
    ASSERT_EQ(layer->getNotes().size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        NoteObj* note = layer->getNotes()[i];
        EXPECT_TRUE(displays(note, expected[i].frame));
        EXPECT_EQ(note->getFileName(), expected[i].frame);
        EXPECT_EQ(note->getImageID(), expected[i].id);
        const float home = 142 + note->getContentSize().height;
        // The stored home leaves out the lowering for sprints and jumps, so it can differ from
        // where the note stands.
        EXPECT_EQ(note->getOldPosY(), home);
        if (expected[i].tinted) {
            EXPECT_EQ(note->getColor(), eng::Color3B(0, 255, 12));
            EXPECT_EQ(note->getPositionY(), home - 18);
            EXPECT_NE(frameChild(note, "noteDown.png"), nullptr);
        } else {
            EXPECT_EQ(frameChild(note, "noteDown.png"), nullptr);
        }
    }
    EXPECT_NE(layer->getNotes()[2]->getChildByTag(GameNote::kJumpLabelTag), nullptr) << "跳";
    // The jump inside the sprint, at beat 5, is lowered by the sprint's 18 and not by this 20.
    EXPECT_EQ(layer->getNotes()[6]->getPositionY(), 142 + layer->getNotes()[6]->getContentSize().height - 20)
        << "a jump outside a sprint is lowered by 20";
    EXPECT_EQ(layer->getNotes()[1]->getChildByTag(GameNote::kHeightLabelTag)->getParent(), layer->getNotes()[1]);
}

TEST_F(GameNoteTest, ASprintAcrossASegmentBoundaryKeepsItsTint) {
    GameNote* layer = open({"1,190,4,0,0,215", "2,205,0", "3,215,5", "4,220,0"});
    // Rows before beat 201 make no notes here, but the sprint state must still be worked out from
    // them, or beat 205 would come up untinted.
    ASSERT_TRUE(layer->initMusicNote(201, 400));
    ASSERT_EQ(layer->getNotes().size(), 3u);
    EXPECT_EQ(layer->getNotes()[0]->getBeat(), 205);
    EXPECT_TRUE(displays(layer->getNotes()[0], "note_4_1.png"));
    EXPECT_EQ(layer->getNotes()[0]->getColor(), eng::Color3B(0, 255, 12)) << "inside the sprint begun at beat 190";
    // The sprint ends at beat 215, so the note at 220 has its plain colour again.
    EXPECT_EQ(layer->getNotes()[2]->getColor(), eng::Color3B(255, 255, 255));
}

TEST_F(GameNoteTest, ALongNoteHasAStartBodyPiecesAndAnEnd) {
    // The first three rows have way 0, 1 and 2 and last two beats, one beat and none. The fourth
    // has a 0 in its ninth column, which makes it play itself.
    GameNote* layer = open({"1,10,3,0,0,12", "2,20,3,1,0,21", "3,30,3,2,0,30", "4,40,3,0,0,60,0,1,0"});
    const float w = layer->getBeatWidth();
    ASSERT_EQ(layer->getLongNotes().size(), 3u) << "the long note that plays itself leaves nothing";
    ASSERT_EQ(layer->getNotes().size(), 3u);
    const LongEndInfo& first = layer->getLongNotes()[0];
    NoteObj* start = first.startNote;
    EXPECT_EQ(start, layer->getNotes()[0]);
    EXPECT_EQ(start->getPositionX(), 10 * w);
    // The base height depends on the way: 142 for way 0 and 160 for way 1, each with the picture's
    // height and 50 added. Way 2 starts from 640 * 5.6 / 10 = 358.4 and adds half the height.
    EXPECT_EQ(start->getPositionY(), 142 + start->getContentSize().height + 50);
    EXPECT_EQ(start->getChildByTag(GameNote::kBeatLabelTag), nullptr);
    EXPECT_EQ(start->getColor(), eng::Color3B(0, 255, 255)) << "长按";
    ASSERT_EQ(first.bodyPieces.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        // From the start at 710 the pieces stand at 745.5, 781 and 816.5, and the end follows at
        // 852.
        EXPECT_EQ(first.bodyPieces[k]->getPositionX(), 10 * w + (k + 1) * w * 0.5f);
        EXPECT_EQ(first.bodyPieces[k]->getPositionY(), start->getPositionY());
    }
    ASSERT_NE(first.endNote, nullptr);
    EXPECT_EQ(first.endNote->getPositionX(), 12 * w);
    EXPECT_EQ(first.endNote->getPositionY(), start->getPositionY());
    // The end hangs on the layer but is not among getNotes, which holds the starts only; it is
    // reached through the long note's entry.
    EXPECT_EQ(first.endNote->getParent(), layer);
    EXPECT_NE(frameChild(first.endNote, "leap_01.png"), nullptr);

    const LongEndInfo& shortOne = layer->getLongNotes()[1];  // one beat: one piece
    EXPECT_EQ(shortOne.bodyPieces.size(), 1u);
    EXPECT_EQ(shortOne.startNote->getPositionY(), 160 + shortOne.startNote->getContentSize().height + 50);
    const LongEndInfo& none = layer->getLongNotes()[2];  // no length: the end half a beat on
    EXPECT_TRUE(none.bodyPieces.empty());
    // 30 * 71 + 35.5 = 2165.5, so the end does not cover its start.
    EXPECT_EQ(none.endNote->getPositionX(), 30 * w + w * 0.5f);
    EXPECT_EQ(none.startNote->getPositionY(), 640 * 5.6f / 10 + none.startNote->getContentSize().height * 0.5f);
    // The pieces of the three long notes together: 3 + 1 + 0.
    EXPECT_EQ(layer->getLongBodies().size(), 4u);
}

TEST_F(GameNoteTest, SelfPlayingJumpsAreHiddenAndKept) {
    GameNote* layer = open({"1,10,1,0,0,0,0,1,0", "2,12,2"});
    ASSERT_EQ(layer->getNotes().size(), 2u);
    // Unlike a long note that plays itself, which is dropped, the jump stays in the list, merely
    // invisible.
    EXPECT_FALSE(layer->getNotes()[0]->isVisible());
    EXPECT_EQ(layer->getNotes()[0]->getIsNeedTouch(), 0);
}

TEST_F(GameNoteTest, ALongLastNoteHasNoEndOfChartBar) {
    GameNote* layer = open({"1,10,2", "2,20,3,0,0,22"});
    // The bar is looked for on the notes in the list; the last of them is a long start here, and
    // the normal note before it must not get the bar instead.
    for (NoteObj* note : layer->getNotes()) EXPECT_EQ(childOf<eng::ui::ImageView>(note), nullptr);
}

TEST_F(GameNoteTest, AHugeEndBeatStopsTheBodyAtTheSegmentsEnd) {
    GameNote* layer = open({"1,10,3,0,0,200000000"});
    ASSERT_EQ(layer->getLongNotes().size(), 1u);
    const LongEndInfo& info = layer->getLongNotes()[0];
    const float w = layer->getBeatWidth();
    // Two pieces a beat over the beats left in the segment make at most 382. Taken at its word,
    // the row would ask for about 400 million.
    EXPECT_LE(info.bodyPieces.size(), 2u * (201 - 10));
    EXPECT_LE(info.endNote->getPositionX(), 201 * w + w * 0.5f);
}

TEST_F(GameNoteTest, TheLastSegmentTakesTheRowsPushedPastItsEnd) {
    // One row is taken at each position, so the three rows of beat 599 need positions 599, 600 and
    // 601, and the last lies past the segment's end. No rows follow them, so this segment takes
    // them all.
    GameNote* layer = open({"1,300,2", "2,599,2", "3,599,2", "4,599,2"});
    ASSERT_TRUE(layer->initMusicNote(401, 600));
    EXPECT_EQ(layer->getNotes().size(), 3u) << "three rows on the last beat";
    ASSERT_TRUE(layer->initMusicNote(601, 800));
    // A row taken early must not be found a second time by the segment its position falls in.
    EXPECT_TRUE(layer->getNotes().empty()) << "none of them again";
    // Rows at an edge inside the chart go to the next segment, once.
    freshCase();
    layer = open({"1,199,2", "2,200,2", "3,200,2", "4,300,2"});
    // Position 199 and 200 take one row each, and the second row of beat 200 is left for position
    // 201.
    EXPECT_EQ(layer->getNotes().size(), 2u);
    ASSERT_TRUE(layer->initMusicNote(201, 400));
    ASSERT_EQ(layer->getNotes().size(), 2u);
    // The note keeps its own beat, 200, although it is shown in the segment that starts at 201.
    EXPECT_EQ(layer->getNotes()[0]->getBeat(), 200);
    EXPECT_EQ(layer->getNotes()[1]->getBeat(), 300);
}

TEST_F(GameNoteTest, AnEmptyChart) {
    GameNote* layer = open({});
    EXPECT_TRUE(layer->getNotes().empty());
    EXPECT_EQ(layer->getTotalBeat(), 0);
    EXPECT_EQ(layer->getEndNotePosX(), 0);
    ASSERT_NE(layer->getEndMarker(), nullptr);
    // With no rows the marker stays at the origin and not one position on.
    EXPECT_EQ(layer->getEndMarker()->getPositionX(), 0);
}

TEST_F(GameNoteTest, ClearingAndReadingTheChartAgain) {
    GameNote* layer = open({"1,10,3,0,0,12", "2,20,2"});
    ASSERT_EQ(layer->getNotes().size(), 2u);
    // Clears the notes and the long notes' parts but leaves the end marker standing.
    layer->updateMap();
    EXPECT_TRUE(layer->getNotes().empty());
    EXPECT_TRUE(layer->getLongNotes().empty());
    EXPECT_TRUE(layer->getLongBodies().empty());
    // The lists could be empty while nodes still hang on the layer. Looking through the children
    // also finds long ends and body pieces left behind.
    for (eng::Node* child : layer->getChildren()) EXPECT_EQ(dynamic_cast<NoteObj*>(child), nullptr);
    EXPECT_NE(layer->getEndMarker(), nullptr);
    writeChart({"1,30,2"});
    ASSERT_TRUE(layer->initMusicNote(201, 400));
    // The layer is already on this segment, where initMusicNote would return false. loadMusicScore
    // reads the chart file again, so the total becomes 30, the beat of the new row.
    EXPECT_TRUE(layer->loadMusicScore(201, 400)) << "always rebuilds";
    EXPECT_EQ(layer->getTotalBeat(), 30);
}

}  // namespace
