// The note layer's editing: selecting, painting with the palette's image (a table of choices),
// the jump-height marks, dragging a long note's end and a floating marker, and the home height.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/ImageView.h"
#include "tests/tools/NoteLayerFixture.h"
#include "tools/GameNote.h"

namespace {

using testing_support::NoteLayerFixture;

// Drives a note layer through touchBegan, moveNote and touchEnd and checks what each step leaves
// on the notes. The palette is a pair of globals, noteFileName and noteImageID, which a test sets
// before the touch; the touch then either selects the note or repaints it as well. moveNote acts
// on the selection that touchBegan left, so a touch has to come before a drag.
class GameNoteEditingTest : public NoteLayerFixture {
protected:
    // A note is a child of the layer, so its bounding box is already in the space in which
    // touchBegan takes its point.
    static eng::Vec2 centre(const eng::Node* node) {
        const eng::Rect box = node->getBoundingBox();
        return eng::Vec2(box.getMidX(), box.getMidY());
    }
    // The floating marker's centre in the layer's space.
    static eng::Vec2 markerCentre(const GameNote* layer, const eng::Node* marker) {
        // The marker hangs on its note, so this box is in the note's space. It goes through world
        // space into the layer's; the box centre passed on as it is would be a point near the
        // layer's origin.
        const eng::Rect box = marker->getBoundingBox();
        return layer->convertToNodeSpace(marker->getParent()->convertToWorldSpace(eng::Vec2(box.getMidX(), box.getMidY())));
    }
    // These globals belong to no layer and keep their values between touches, so a test that has
    // painted must choose again before a touch that should not paint.
    static void choose(const std::string& frame, unsigned id) {
        noteFileName = frame;
        noteImageID = id;
    }
};

TEST_F(GameNoteEditingTest, WithoutAPaletteImageATouchOnlySelects) {
    GameNote* layer = open({"1,10,2", "2,20,2"});
    NoteObj* note = layer->getNotes()[1];
    const eng::Vec2 before = note->getPosition();
    EXPECT_TRUE(layer->touchBegan(centre(note), nullptr));
    EXPECT_EQ(layer->getSelectedNote(), note);
    EXPECT_NE(note->getChildByTag(GameNote::kSelectionTag), nullptr);
    EXPECT_EQ(note->getPosition(), before);
    EXPECT_EQ(note->getImageID(), 2);
    // Another note takes the selection and its mark.
    EXPECT_TRUE(layer->touchBegan(centre(layer->getNotes()[0]), nullptr));
    EXPECT_EQ(note->getChildByTag(GameNote::kSelectionTag), nullptr);
    EXPECT_EQ(layer->getNotes()[0]->getChildByTag(GameNote::kJumpBarTag), nullptr) << "the first note: no marks";
    // Nothing hit: no selection, and the touch goes on to the map layer.
    EXPECT_FALSE(layer->touchBegan(eng::Vec2(-500, -500), nullptr));
    EXPECT_EQ(layer->getSelectedNote(), nullptr);
    EXPECT_EQ(layer->getNotes()[0]->getChildByTag(GameNote::kSelectionTag), nullptr);
}

TEST_F(GameNoteEditingTest, ThePalettesImageOnATouchedNote) {
    struct Case {
        const char* what;
        unsigned id;
        bool taken;
        std::function<void(GameNote*, NoteObj*, float oldY)> check;
        // The default suits the cases that start from a normal note. The last case brings its own
        // row, a sprint from beat 10 to 12 whose image id is 4, so that painting it with 2 is a
        // change.
        const char* row = "1,10,2";  // the note touched
    } cases[] = {
        {"the note's own id leaves the touch", 2, false,
         [](GameNote* layer, NoteObj* note, float) {
             // A category 2 row comes up with image 2, the palette's own id here, so the touch
             // returns false and selects nothing.
             EXPECT_EQ(layer->getSelectedNote(), nullptr);
             EXPECT_TRUE(displays(note, "note_2_1.png"));
         }},
        {"id 1 stands at half its height above 142", 1, true,
         [](GameNote*, NoteObj* note, float) {
             EXPECT_TRUE(displays(note, "note_1_1.png"));
             // A normal note stands its full height above 142, this image half of it: a picture 60
             // high would stand at 172 instead of 202.
             EXPECT_EQ(note->getPositionY(), note->getContentSize().height * 0.5f + 142);
         }},
        {"id 4 the same", 4, true,
         [](GameNote*, NoteObj* note, float) { EXPECT_EQ(note->getPositionY(), note->getContentSize().height * 0.5f + 142); }},
        {"id 5 changes the frame, name and id and moves the labels", 5, true,
         [](GameNote*, NoteObj* note, float oldY) {
             EXPECT_TRUE(displays(note, "note_5_1.png"));
             EXPECT_EQ(note->getFileName(), "note_5_1.png");
             EXPECT_EQ(note->getImageID(), 5);
             EXPECT_EQ(note->getPositionY(), oldY);
             const eng::Size size = note->getContentSize();
             // Label positions are in the note's space and follow its content size, so a new frame
             // means placing them again: the height at the top edge, the beat in the middle.
             EXPECT_EQ(note->getChildByTag(GameNote::kHeightLabelTag)->getPosition(), eng::Vec2(size.width * 0.5f, size.height));
             EXPECT_EQ(note->getChildByTag(GameNote::kBeatLabelTag)->getPosition(),
                       eng::Vec2(size.width * 0.5f, size.height * 0.5f));
             // The text was written when the row was built, 142 + 60, and still holds because this
             // image does not move the note.
             EXPECT_EQ(dynamic_cast<eng::Label*>(note->getChildByTag(GameNote::kHeightLabelTag))->getString(),
                       "y==202.00") << "the height label keeps its text";
         }},
        {"id 3 adds a floating marker above the note", 3, true,
         [](GameNote* layer, NoteObj* note, float) {
             eng::Node* marker = note->getChildByTag(GameNote::kFloatMarkerTag);
             ASSERT_NE(marker, nullptr);
             // This height is in the note's space, so the marker moves along with the note. The
             // note stores the same relative value as its float height.
             EXPECT_EQ(marker->getPositionY(), note->getContentSize().height + marker->getContentSize().height);
             EXPECT_EQ(note->getFloatNotePosY(), marker->getPositionY());
             EXPECT_EQ(layer->getFloatMarkers().size(), 1u);
         }},
        {"id 6 adds its second picture", 6, true,
         [](GameNote*, NoteObj* note, float) { EXPECT_NE(frameChild(note, "note_6_1.png"), nullptr); }},
        {"id 2 on a sprint note changes its frame, name and id only", 2, true,
         [](GameNote*, NoteObj* note, float oldY) {
             EXPECT_TRUE(displays(note, "note_2_1.png"));
             EXPECT_EQ(note->getFileName(), "note_2_1.png");
             EXPECT_EQ(note->getImageID(), 2);
             EXPECT_EQ(note->getPositionY(), oldY);
             EXPECT_EQ(note->getChildByTag(GameNote::kBeatLabelTag)->getPosition(), eng::Vec2(30, 30));
         },
         "1,10,4,0,0,12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameNote* layer = open({c.row});
        NoteObj* note = layer->getNotes()[0];
        // Taken before the touch, because painting with 1 or 4 moves the note.
        const float oldY = note->getPositionY();
        choose("note_" + std::to_string(c.id) + "_1.png", c.id);
        EXPECT_EQ(layer->touchBegan(centre(note), nullptr), c.taken);
        if (c.taken) {
            EXPECT_EQ(layer->getSelectedNote(), note);
        }
        // An ASSERT that fails inside a check returns from that lambda alone, so the remaining
        // cases still run.
        c.check(layer, note, oldY);
        // The layer and note pointers are good for one case; the next round opens a layer of its
        // own.
        freshCase();
    }
}

TEST_F(GameNoteEditingTest, ANewImageTakesTheFloatingMarkerAwayEvenWhenItIsSelected) {
    GameNote* layer = open({"1,10,2"});
    NoteObj* note = layer->getNotes()[0];
    choose("note_3_1.png", 3);
    // Id 3 differs from the note's 2, so this touch paints and hangs the marker on the note.
    ASSERT_TRUE(layer->touchBegan(centre(note), nullptr));
    ASSERT_EQ(layer->getFloatMarkers().size(), 1u);
    // Select the marker itself, with nothing chosen.
    choose("", 1);
    eng::Sprite* marker = layer->getFloatMarkers()[0];
    ASSERT_TRUE(layer->touchBegan(markerCentre(layer, marker), nullptr));
    ASSERT_EQ(layer->getSelectedMarker(), marker);
    // Image 2 on the note: the marker goes, and with it the selection of it.
    choose("note_2_1.png", 2);
    // This touch removes the marker from the note and from the layer's list, so the local marker
    // pointer must not be followed from here on. The layer has to drop its own pointer to it in
    // the same step.
    ASSERT_TRUE(layer->touchBegan(centre(note), nullptr));
    EXPECT_EQ(note->getChildByTag(GameNote::kFloatMarkerTag), nullptr);
    EXPECT_TRUE(layer->getFloatMarkers().empty());
    EXPECT_EQ(layer->getSelectedMarker(), nullptr);
    layer->moveNote(eng::Vec2(0, 30));  // touches no freed marker (sanitizer suite)
    layer->touchEnd();
}

TEST_F(GameNoteEditingTest, JumpHeightMarksFromTheNoteBefore) {
    // The 120 in the first row is its bpm. The later rows give none, yet the speed below is still
    // worked out from 120, so a tempo runs on until another is given.
    GameNote* layer = open({"1,10,2,0,0,0,120", "2,20,2", "3,22,2"});
    ASSERT_TRUE(layer->touchBegan(centre(layer->getNotes()[2]), nullptr));
    // One width passes in 4 beats at 120 bpm: 1136 / 120 points a frame; two beats are 15 frames.
    EXPECT_FLOAT_EQ(layer->getJumpSpeed(), 1136.0f / 120);
    // The dot goes on the note before the selected one, the bar on the selected note itself.
    EXPECT_NE(layer->getNotes()[1]->getChildByTag(GameNote::kJumpDotTag), nullptr);
    auto* bar = dynamic_cast<eng::ui::ImageView*>(layer->getNotes()[2]->getChildByTag(GameNote::kJumpBarTag));
    ASSERT_NE(bar, nullptr);
    // Beats 20 and 22 are 2 * 71 = 142 points apart, which at 1136 / 120 points a frame makes the
    // 15 frames. The bar is laid out along its width and then turned by 90 degrees, so the width
    // is the jump height and the 2 is its thickness.
    EXPECT_NEAR(bar->getContentSize().width, 135, 1e-3);
    EXPECT_EQ(bar->getContentSize().height, 2);
    EXPECT_EQ(bar->getRotation(), 90);
    EXPECT_EQ(bar->getColor(), eng::Color3B(0, 255, 0));
    // The next touch takes the dots off the notes it looks at, and the bar off the old selection.
    ASSERT_TRUE(layer->touchBegan(centre(layer->getNotes()[1]), nullptr));
    EXPECT_EQ(layer->getNotes()[2]->getChildByTag(GameNote::kJumpBarTag), nullptr);
    EXPECT_NE(layer->getNotes()[0]->getChildByTag(GameNote::kJumpDotTag), nullptr) << "the new selection's";
    // This note carried the dot while the third one was selected, so a missing clean-up would show
    // here.
    EXPECT_EQ(layer->getNotes()[1]->getChildByTag(GameNote::kJumpDotTag), nullptr);
}

TEST_F(GameNoteEditingTest, DraggingALongNotesEndLaysItsBodyAsAStair) {
    GameNote* layer = open({"1,10,3,0,0,12"});
    const LongEndInfo& info = layer->getLongNotes()[0];
    const float startY = info.startNote->getPositionY();
    // Half a beat width, 35.5 of 71, is the distance from one body piece to the next, and also the
    // height of one step of the stair.
    const float half = layer->getBeatWidth() * 0.5f;
    ASSERT_TRUE(layer->touchBegan(centre(info.endNote), nullptr));
    ASSERT_EQ(layer->getSelectedNote(), info.endNote);
    EXPECT_EQ(info.endNote->getChildByTag(GameNote::kSelectionTag), nullptr) << "no mark on an end";
    // The offset counts from the touch and not from the last move: 20 and then 40 leave the end 40
    // higher, not 60.
    layer->moveNote(eng::Vec2(0, 20));
    layer->moveNote(eng::Vec2(0, 40));
    EXPECT_EQ(info.endNote->getPositionY(), startY + 40);
    // The start note keeps the end's height as well, so a drag of the end has to write both.
    EXPECT_EQ(info.startNote->getLongEndPosY(), startY + 40);
    ASSERT_EQ(info.bodyPieces.size(), 3u);
    // Full steps would put the pieces 35.5, 71 and 106.5 above the start. The end is only 40 up,
    // so the heights become 35.5, 40 and 40.
    EXPECT_EQ(info.bodyPieces[0]->getPositionY(), startY + half);
    EXPECT_EQ(info.bodyPieces[1]->getPositionY(), startY + 40) << "never above the end";
    EXPECT_EQ(info.bodyPieces[2]->getPositionY(), startY + 40);
    // Down to exactly 0: the body lies flat at the start's height.
    layer->moveNote(eng::Vec2(0, -startY));
    // The offset is still taken from startY, the height at the touch, so the 40 of the earlier
    // move leaves no trace and the result is exactly 0.
    EXPECT_EQ(info.endNote->getPositionY(), 0);
    for (NoteObj* piece : info.bodyPieces) EXPECT_EQ(piece->getPositionY(), startY);
    // "归位": the end goes back to its own home height, not to 0.
    layer->initNotePos();
    // A long note's end is built at the height of its start, which makes startY its home too.
    EXPECT_EQ(info.endNote->getPositionY(), startY);
    layer->touchEnd();
}

TEST_F(GameNoteEditingTest, ADraggedNoteShowsItsHeightAndGoesHome) {
    GameNote* layer = open({"1,10,2"});
    NoteObj* note = layer->getNotes()[0];
    const float home = note->getOldPosY();
    ASSERT_TRUE(layer->touchBegan(centre(note), nullptr));
    layer->moveNote(eng::Vec2(0, 10.5f));
    EXPECT_EQ(note->getPositionY(), home + 10.5f);
    // The home is 142 + 60 = 202, and the label follows the drag with two decimals.
    EXPECT_EQ(dynamic_cast<eng::Label*>(note->getChildByTag(GameNote::kHeightLabelTag))->getString(), "y==212.50");
    layer->touchEnd();
    layer->moveNote(eng::Vec2(0, 5));  // a new drag starts from 0 again
    // touchEnd keeps the note selected, so the move needs no new touch: 202 + 10.5 + 5 = 217.5.
    EXPECT_EQ(note->getPositionY(), home + 15.5f);
    layer->initNotePos();
    EXPECT_EQ(note->getPositionY(), home);
}

}  // namespace
