// The note layer's note files: what loading rebuilds and keeps, broken files, and the round
// trip: a segment built, edited and saved, loaded into a fresh layer and saved again, gives the
// same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "tests/tools/NoteLayerFixture.h"
#include "tools/GameNote.h"

namespace {

using testing_support::NoteLayerFixture;

// Exercises saveNoteData and loadNote through files in a writable directory. A test either writes
// JSON by hand and looks at the notes that loading makes of it, or edits a layer through touches,
// saves it and compares the bytes of a second save with the first. The file's name ends in the
// segment's last beat, so Note_200 belongs to beats 1 to 200.
class GameNoteFilesTest : public NoteLayerFixture {
protected:
    static eng::Vec2 centre(const eng::Node* node) {
        const eng::Rect box = node->getBoundingBox();
        return eng::Vec2(box.getMidX(), box.getMidY());
    }
    // Paints as a user would, by choosing an image and touching the note. The id must differ from
    // the note's own, since a touch with the same id is refused and the check below would fail.
    static void paint(GameNote* layer, NoteObj* note, unsigned id) {
        noteFileName = "note_" + std::to_string(id) + "_1.png";
        noteImageID = id;
        EXPECT_TRUE(layer->touchBegan(centre(note), nullptr)) << id << " on the note of beat " << note->getBeat();
        // The choice is global, so it is put back here; otherwise the touch that starts a later
        // drag would paint the note.
        noteFileName.clear();
        noteImageID = 1;
    }
    // A failed ASSERT leaves this helper but not the test that called it. The note must be the one
    // found under its own centre, or the move would shift another.
    static void drag(GameNote* layer, NoteObj* note, float up) {
        ASSERT_TRUE(layer->touchBegan(centre(note), nullptr));
        ASSERT_EQ(layer->getSelectedNote(), note);
        layer->moveNote(eng::Vec2(0, up));
        // Ends the drag, so that the next one counts its offset from 0.
        layer->touchEnd();
    }
    // The chart is opened without rows, so the notes a test then sees come from the JSON alone.
    // The file has to be written before loadNote reads it.
    GameNote* loaded(const std::string& json) {
        writeWritable("LevelMap7/Note_200.json", json);
        GameNote* layer = open({});
        layer->loadNote("LevelMap7/Note_200.json");
        return layer;
    }

    eng::LogCapture log;
};

// Rows of categories 0 to 5 with long notes, a sprint from beat 16 to 24, sounds, tempos and rows
// that play themselves. Beats 4 to 199 fall in the first segment and 205 to 330 in the second. The
// row at 450 lies beyond both, so neither of them holds the chart's last note.
const char* const kChart[] = {
    "1,4,2",        "2,8,2,0,0,0,0,1,,kick.mp3,hat.mp3,,", "3,10,3,0,0,12", "4,16,4,0,0,24", "5,18,1",
    "6,20,0",       "7,24,5",                              "8,30,2",        "9,36,3,1,0,40", "10,44,2",
    "11,52,1,0,0,0,0,1,0", "12,199,2", "13,205,2",          "14,210,3,2,0,214", "15,260,2,0,0,0,140",
    "16,300,2",     "17,330,2",                            "18,450,2",
};

TEST_F(GameNoteFilesTest, EditedSegmentsSurviveASaveAndLoadByteForByte) {
    struct Case {
        int start, end;
    } cases[] = {{1, 200}, {201, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        const std::string name = "LevelMap7/Note_" + std::to_string(c.end) + ".json";
        GameNote* layer = open(std::vector<std::string>(std::begin(kChart), std::end(kChart)));
        // open has already built the first segment, so for that one either result will do. The
        // second has to be built by this call.
        ASSERT_TRUE(layer->initMusicNote(c.start, c.end) || c.end == 200);
        const std::vector<NoteObj*>& notes = layer->getNotes();
        ASSERT_GE(notes.size(), 4u);
        std::vector<NoteObj*> plain;
        NoteObj* longStart = nullptr;
        for (NoteObj* note : notes) {
            if (note->getCategory() == 3 && !longStart) longStart = note;
            // Image 2 is asked for because the ids painted below, 1, 3, 4 and 6, then all differ
            // from the note's own. The second segment has just four such notes, at beats 205, 260,
            // 300 and 330, so taking one out of the chart fails the count below.
            if (note->getCategory() != 3 && note->isVisible() && note->getImageID() == 2) plain.push_back(note);
        }
        ASSERT_GE(plain.size(), 4u);
        ASSERT_NE(longStart, nullptr);
        paint(layer, plain[0], 1);
        // Image 3 hangs the floating marker that is dragged further down.
        paint(layer, plain[1], 3);
        paint(layer, plain[2], 4);
        paint(layer, plain[3], 6);
        paint(layer, longStart, 5);
        // A half point, so that a height rounded on its way through the file would show.
        drag(layer, plain[0], 12.5f);
        drag(layer, plain[3], -7);
        const LongEndInfo& info = layer->getLongNotes()[0];
        drag(layer, info.endNote, 30);
        // The floating marker of the image-3 note, dragged up.
        eng::Sprite* marker = layer->getFloatMarkers().at(0);
        // Read before the drag, in the note's space. The offset of 9 is added unchanged, and this
        // is the height the loaded marker must have.
        const float markerY = marker->getPositionY() + 9;
        const eng::Rect box = marker->getBoundingBox();
        ASSERT_TRUE(layer->touchBegan(layer->convertToNodeSpace(marker->getParent()->convertToWorldSpace(
                                          eng::Vec2(box.getMidX(), box.getMidY()))),
                                      nullptr));
        layer->moveNote(eng::Vec2(0, 9));
        layer->touchEnd();
        ASSERT_TRUE(layer->saveNoteData());
        const std::string first = readFile(writableDir() + name);

        freshCase();  // a fresh layer, and a fresh writable directory holding the file alone
        writeWritable(name, first);
        GameNote* fresh = open(std::vector<std::string>(std::begin(kChart), std::end(kChart)));
        // open alone leaves a layer on the first segment; for the second it must be moved there
        // before the file is loaded, because saving names the file after the current segment.
        if (c.end != 200) {
            ASSERT_TRUE(fresh->initMusicNote(c.start, c.end));
        }
        fresh->loadNote(name);
        ASSERT_EQ(fresh->getFloatMarkers().size(), 1u);
        EXPECT_EQ(fresh->getFloatMarkers()[0]->getPositionY(), markerY) << "the marker at the height it was saved";
        ASSERT_TRUE(fresh->saveNoteData());
        // Comparing whole files also covers fields that no test reads back one by one.
        EXPECT_EQ(readFile(writableDir() + name), first);
        freshCase();
    }
}

TEST_F(GameNoteFilesTest, LoadingTintsTheSprintAndRebuildsLongNotes) {
    // Three notes of one sprint, its start, a note inside and its end, then a note after it and a
    // long note. The x values are not beat times 71, so a position worked out from the beat would
    // be noticed.
    GameNote* layer = loaded(R"([
        {"category":4,"imageID":4,"Beat":16,"x":100,"y":150},
        {"category":0,"imageID":4,"Beat":17,"x":170,"y":150},
        {"category":5,"imageID":4,"Beat":18,"x":240,"y":150},
        {"category":0,"imageID":2,"Beat":19,"x":310,"y":150,"needTouch":0},
        {"category":3,"imageID":2,"Beat":20,"endBeat":22,"x":400,"y":250,"longEnd":0}])");
    const std::vector<NoteObj*>& notes = layer->getNotes();
    ASSERT_EQ(notes.size(), 5u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notes[i]->getColor(), eng::Color3B(0, 255, 12));
        EXPECT_NE(frameChild(notes[i], "noteDown.png"), nullptr);
        // Building from the chart lowers sprint notes by 18. The file holds the final height, and
        // lowering it again would move the note down on each load.
        EXPECT_EQ(notes[i]->getPositionY(), 150) << "not moved";
        EXPECT_EQ(notes[i]->getIsNeedTouch(), 1) << "no \"needTouch\" reads 1";
    }
    // The sprint's end is tinted itself, and the tint stops right after it.
    EXPECT_NE(notes[3]->getColor(), eng::Color3B(0, 255, 12));
    EXPECT_EQ(frameChild(notes[3], "noteDown.png"), nullptr);
    EXPECT_FALSE(notes[3]->isVisible());
    ASSERT_EQ(layer->getLongNotes().size(), 1u);
    const LongEndInfo& info = layer->getLongNotes()[0];
    // Two beats make 2 * 2 - 1 = 3 pieces, half a beat apart, the same as when the long note is
    // built from a chart.
    ASSERT_EQ(info.bodyPieces.size(), 3u);
    for (NoteObj* piece : info.bodyPieces) EXPECT_EQ(piece->getPositionY(), 250);
    EXPECT_EQ(info.endNote->getPositionY(), 250) << "a long end of 0: at the start's height";
    // Measured from the x in the file: 400 + 2 * 71 = 542.
    EXPECT_EQ(info.endNote->getPositionX(), 400 + 2 * layer->getBeatWidth());
}

TEST_F(GameNoteFilesTest, UnknownImagesAndBrokenFilesLoadWithoutLoss) {
    GameNote* layer = loaded(R"([
        {"category":2,"imageID":0,"Beat":4,"x":10,"y":150,"fileName":"a.png"},
        {"category":2,"imageID":99,"Beat":5,"x":80,"y":150,"fileName":"b.png"},
        {"category":2,"Beat":6,"x":150,"y":"high","bpm":[1]},
        7])");
    // Four elements give three notes: a bad field costs that field only, while the bare 7 is
    // skipped with a message that counts from 0.
    ASSERT_EQ(layer->getNotes().size(), 3u);
    // Image 0 has no picture of its own here, so the note shows image 2's frame while the id and
    // file name stay as they were read.
    EXPECT_TRUE(displays(layer->getNotes()[0], "note_2_1.png"));
    EXPECT_EQ(layer->getNotes()[1]->getImageID(), 99);
    EXPECT_EQ(layer->getNotes()[1]->getFileName(), "b.png");
    EXPECT_EQ(layer->getNotes()[2]->getPositionY(), 0) << "a string reads 0";
    EXPECT_TRUE(log.contains("\"y\" is not a number"));
    EXPECT_TRUE(log.contains("note 3 is not an object"));
    ASSERT_TRUE(layer->saveNoteData());
    // The ids and the name must come back out as read, not replaced by what was shown on screen.
    const std::string saved = readFile(writableDir() + "LevelMap7/Note_200.json");
    EXPECT_NE(saved.find("\"imageID\" : 99"), std::string::npos);
    EXPECT_NE(saved.find("\"fileName\" : \"a.png\""), std::string::npos);
    EXPECT_NE(saved.find("\"imageID\" : 0"), std::string::npos);

    // An object, a number and text that is no JSON end alike: no notes and the same message.
    for (const char* root : {R"({"a":1})", "7", "not json"}) {
        SCOPED_TRACE(root);
        // Without this, the message from the root before would satisfy the check.
        log.clear();
        layer = loaded(root);
        EXPECT_TRUE(layer->getNotes().empty());
        EXPECT_TRUE(log.contains("not a JSON array"));
    }
    layer->loadNote("LevelMap7/Note_800.json");  // missing: empty, quietly
    EXPECT_TRUE(layer->getNotes().empty());
}

TEST_F(GameNoteFilesTest, ALongStartPaintedWithAMarkerKeepsItsHeightThroughALoad) {
    GameNote* layer = open({"1,10,3,0,0,12"});
    NoteObj* start = layer->getLongNotes().at(0).startNote;
    paint(layer, start, 3);
    const float floatY = start->getFloatNotePosY();
    // Guards the comparison below, which would prove nothing if both heights were 0.
    ASSERT_NE(floatY, 0);
    ASSERT_TRUE(layer->saveNoteData());
    const std::string first = readFile(writableDir() + "LevelMap7/Note_200.json");
    layer->loadNote("LevelMap7/Note_200.json");
    // Loading replaces the notes, so the start pointer from before is not used again. A long note
    // counts once here, by its start.
    ASSERT_EQ(layer->getNotes().size(), 1u);
    EXPECT_EQ(layer->getNotes()[0]->getFloatNotePosY(), floatY);
    EXPECT_EQ(layer->getNotes()[0]->getImageID(), 3);
    // The id painted on a long start is stored, but the picture shown does not follow it.
    EXPECT_TRUE(displays(layer->getNotes()[0], "note_2_1.png")) << "a long start shows its own frame";
    ASSERT_TRUE(layer->saveNoteData());
    EXPECT_EQ(readFile(writableDir() + "LevelMap7/Note_200.json"), first);
}

}  // namespace
