// The editor's lists and palettes: segment labels, switching segments and the save
// confirmation, the edit list's "加载", the piece and note palettes, the faults mended in them,
// and the round trip of a segment through the editor and the run's loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "run/LevelLoader.h"
#include "run/MapObj.h"
#include "run/NoteObj.h"
#include "tests/tools/EditorFixture.h"
#include "tools/GameMaps.h"
#include "tools/GameNote.h"

namespace {

using Key = eng::EventKeyboard::KeyCode;
// The tests expect this colour on the current segment's label and on the chosen note button; the
// others go back to white.
const eng::Color3B kGreen(0, 255, 0);

// Drives the editor through taps, drags and keys, then checks three places that have to agree: the
// map layer's pieces and notes, the colours and tags of the labels, and the JSON files under the
// writable directory.
class GameWorldListsTest : public testing_support::EditorFixture {
protected:
    // The middle number of each row is a beat, and the last row's beat decides how many segment
    // labels exist. With the default rows it is 450, which gives three labels up to "401 - 600".
    // Tag 7 is then chosen in the picker, which is why the saved files are looked for under
    // LevelMap7.
    GameWorld* openLevel(const std::vector<std::string>& rows = {"1,7,2", "2,8,2", "3,450,2"}) {
        if (!openEditor(rows)) return nullptr;
        choose(7);
        return editor;
    }
    // Asks the editor on each call instead of keeping the pointer, because opening the picker
    // takes the map layer away and choosing a level brings one back.
    GameMaps* map() const { return editor->getMapLayer(); }
    // A piece from the palette's first item, dragged to `to` and released there.
    MapObj* pieceAt(eng::ui::ListView* palette, const eng::Vec2& to) {
        tap(palette->getItems().at(0));
        // The tap on the palette leaves the new piece selected, so the selection is the way to get
        // hold of it. A null here means the tap made no piece.
        MapObj* piece = map()->getSelectedPiece();
        if (!piece) return nullptr;
        // The box is in the piece's parent's space and its middle is used directly as the touch
        // point, unlike in centre(), which converts to world space first.
        const eng::Rect box = piece->getBoundingBox();
        drag(eng::Vec2(box.getMidX(), box.getMidY()), to);
        return piece;
    }
    std::string writable(const std::string& name) const { return readFile(writableDir() + name); }
    bool exists(const std::string& name) const { return std::filesystem::exists(writableDir() + name); }
    // A bounding box is given in the parent's space, while touches are in world space, so the
    // middle is converted through the parent. The node must therefore have a parent.
    static eng::Vec2 centre(const eng::Node* node) {
        const eng::Rect box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace(eng::Vec2(box.getMidX(), box.getMidY()));
    }
    // Returns the first note on that beat, or null when no note has it, so callers assert the
    // result before using it.
    NoteObj* noteAt(int beat) const {
        for (NoteObj* note : map()->getNoteLayer()->getNotes()) {
            if (note->getBeat() == beat) return note;
        }
        return nullptr;
    }
};

// The expected counts fit lastBeat / 200 + 1 labels, rounded down: 199 gives one, 400 already
// gives three, and 650 gives four, so a second item holds one label. For 150000 the labels stop at
// beat 100000: that is 500 labels, 166 full items and a last one with two.
TEST_F(GameWorldListsTest, OneLabelPerSegmentThreeToAnItem) {
    struct Case {
        int lastBeat;
        size_t items;
        std::vector<std::string> lastItem;  // the last item's visible labels
    } cases[] = {
        {450, 1, {"1 - 200", "201 - 400", "401 - 600"}},
        {650, 2, {"601 - 800"}},
        {150, 1, {"1 - 200"}},
        {199, 1, {"1 - 200"}},
        {400, 1, {"1 - 200", "201 - 400", "401 - 600"}},
        {150000, 167, {"99601 - 99800", "99801 - 100000"}},  // no label past the run's last beat
    };
    for (const Case& c : cases) {
        // Each case needs its own editor, since the list is built from the chart that was opened.
        freshCase();
        openEditor({"1,7,2", "2," + std::to_string(c.lastBeat) + ",2"});
        choose(7);
        const auto& items = editor->getSegmentListView()->getItems();
        // An assertion rather than an expectation, because items.back() below is undefined on an
        // empty list. A failure ends the whole test, so the later cases do not run.
        ASSERT_EQ(items.size(), c.items) << c.lastBeat;
        std::vector<std::string> shown;
        // An item has room for three labels. With 650 as the last beat only the first is in use,
        // and the check accepts the other two being either hidden or absent.
        for (const char* tier : {"t_tier_0", "t_tier_1", "t_tier_2"}) {
            auto* label = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(items.back(), tier));
            if (label && label->isVisible()) shown.push_back(label->getString());
        }
        EXPECT_EQ(shown, c.lastItem) << c.lastBeat;
        EXPECT_EQ(editor->getCurrentSegmentLabel(), segmentLabel("1 - 200"));
        EXPECT_EQ(editor->getCurrentSegmentLabel()->getColor(), kGreen);
        // The tag is the segment's end beat, the same number that names its files, as in
        // Map_200.json.
        EXPECT_EQ(editor->getCurrentSegmentLabel()->getTag(), 200);
    }
}

TEST_F(GameWorldListsTest, ALabelShowsItsSegmentOrAsksBeforeUnsavedWorkIsDropped) {
    openLevel();
    // Nothing has been changed yet, so the switch happens at once and no confirmation appears.
    tap(segmentLabel("201 - 400"));
    EXPECT_EQ(map()->getSegmentEndBeat(), 400);
    EXPECT_EQ(segmentLabel("201 - 400")->getColor(), kGreen);
    EXPECT_EQ(segmentLabel("1 - 200")->getColor(), eng::Color3B::WHITE);
    tap(segmentLabel("1 - 200"));

    // Unsaved drags, then another label: the confirmation; "取消" drops them.
    pieceAt(editor->getGroundListView(), eng::Vec2(600, 300));
    tap(segmentLabel("201 - 400"));
    ASSERT_NE(answer("取消"), nullptr);
    // Touching the label has only raised the question; the segment on screen does not change until
    // an answer is given.
    EXPECT_EQ(map()->getSegmentEndBeat(), 200);
    tap(answer("取消"));
    EXPECT_EQ(overlays(), 0);
    // "取消" refuses the save, not the switch: the dragged piece is gone, no file was written, and
    // the touched segment is shown.
    EXPECT_EQ(map()->getSegmentEndBeat(), 400);
    EXPECT_TRUE(map()->getMapPieces().empty());
    EXPECT_FALSE(exists("LevelMap7/Map_200.json"));

    // "保存" saves the segment on screen, then shows the touched one.
    pieceAt(editor->getBarrierListView(), eng::Vec2(600, 300));
    tap(segmentLabel("401 - 600"));
    tap(answer("保存"));
    EXPECT_EQ(overlays(), 0);
    EXPECT_EQ(map()->getSegmentEndBeat(), 600);
    // The file carries the end beat of the segment being left, 400, not that of the one touched,
    // 600. Type 2 is the barrier palette's type, which shows that the dragged piece itself was
    // written.
    EXPECT_NE(writable("LevelMap7/Map_400.json").find("\"type\" : 2"), std::string::npos);
    EXPECT_EQ(segmentLabel("401 - 600")->getColor(), kGreen);
}

// The confirmation has to be the only thing that answers while it shows. A second request must not
// stack another layer, and the widgets and keys beneath it must do nothing until a button is
// pressed.
TEST_F(GameWorldListsTest, OneConfirmationAtATimeAndItHoldsTouchesAndKeys) {
    openLevel();
    MapObj* piece = pieceAt(editor->getGroundListView(), eng::Vec2(600, 300));
    ASSERT_NE(piece, nullptr);
    tap(segmentLabel("201 - 400"));
    ASSERT_EQ(overlays(), 1);
    editor->showIsSave();  // a second ask while one shows
    // Without the confirmation these three would ask for a save, open the picker and delete the
    // selected piece. The checks below look for each of those effects.
    tap(listEntry("保存"));
    tap(widget("btn_select"));
    key(Key::KEY_BACKSPACE);
    EXPECT_EQ(overlays(), 1);
    EXPECT_FALSE(editor->getIsPickerShown());
    EXPECT_EQ(map()->getMapPieces().size(), 1u);

    // A single answer both saves segment 200 and completes the switch that was asked for before
    // the ignored input.
    tap(answer("保存"));
    EXPECT_EQ(overlays(), 0);
    const std::string saved = writable("LevelMap7/Map_200.json");
    EXPECT_NE(saved.find("\"type\" : 1"), std::string::npos) << saved;
    EXPECT_EQ(map()->getSegmentEndBeat(), 400);
}

// A notice and a confirmation can be on screen together. Answering the confirmation must take away
// that layer alone and leave the notice to run out by itself.
TEST_F(GameWorldListsTest, TheConfirmationRemovesItsOwnLayerNotTheNoticeBeforeIt) {
    openLevel();
    pieceAt(editor->getGroundListView(), eng::Vec2(600, 300));
    // The list's "保存" also asks first; the button of the same name found by answer() is the one
    // that writes the file.
    tap(listEntry("保存"));
    ASSERT_EQ(overlays(), 1);
    tap(answer("保存"));
    // Leaving the segment and coming back lets "加载" be looked at again for a segment whose file
    // now exists. On segment 400 there is no file, so the tap there adds no overlay.
    tap(segmentLabel("201 - 400"));
    tap(listEntry("加载"));  // not there yet: grey, ignored
    tap(segmentLabel("1 - 200"));
    pieceAt(editor->getGroundListView(), eng::Vec2(600, 200));
    tap(listEntry("加载"));  // unsaved: the 1-s notice (tag 125)
    ASSERT_EQ(overlays(), 1);
    // Called directly to put the confirmation on top of the notice, which still has most of its
    // second left.
    editor->showIsSave();
    ASSERT_EQ(overlays(), 2);
    tap(answer("取消"));
    EXPECT_EQ(overlays(), 1) << "the notice stays its second";
    EXPECT_EQ(answer("取消"), nullptr);
    // Slightly more than the notice's one second, so that it has certainly expired.
    advance(1.1);
    EXPECT_EQ(overlays(), 0);
}

// When the file cannot be written, the switch is given up as well: the segment, its piece and the
// changed flag all stay, so the work can still be saved later.
TEST_F(GameWorldListsTest, AFailedSaveShowsANoticeAndKeepsTheSegmentUnsaved) {
    openLevel();
    // A directory takes the very path the save wants to write, so opening that path as a file
    // fails.
    std::filesystem::create_directories(writableDir() + "LevelMap7/Map_200.json");  // cannot be written
    pieceAt(editor->getGroundListView(), eng::Vec2(600, 300));
    tap(segmentLabel("201 - 400"));
    tap(answer("保存"));
    EXPECT_EQ(map()->getSegmentEndBeat(), 200);
    EXPECT_TRUE(map()->getIsChanged());
    EXPECT_EQ(map()->getMapPieces().size(), 1u);
    EXPECT_EQ(overlays(), 1) << "the failure notice";
    // The labels must agree with the map layer. The old label is still the current one, and the
    // touched one must not be left green.
    EXPECT_EQ(editor->getCurrentSegmentLabel(), segmentLabel("1 - 200"));
    EXPECT_EQ(segmentLabel("201 - 400")->getColor(), eng::Color3B::WHITE);
    advance(1.1);
    EXPECT_EQ(overlays(), 0);
}

// "加载" is enabled per segment, by whether that segment's own map file exists. It also refuses to
// replace unsaved pieces, and this is tried on segment 400 so that the rule is not tied to the
// first one.
TEST_F(GameWorldListsTest, LoadWaitsForTheMapFileAndForUnsavedWorkOnEverySegment) {
    openLevel();
    eng::ui::Text* load = listEntry("加载");
    ASSERT_NE(load, nullptr);
    EXPECT_FALSE(load->isTouchEnabled());
    EXPECT_EQ(load->getColor(), eng::Color3B(125, 125, 125));

    tap(segmentLabel("201 - 400"));
    pieceAt(editor->getGroundListView(), eng::Vec2(600, 300));
    tap(listEntry("保存"));
    tap(answer("保存"));
    tap(segmentLabel("1 - 200"));
    // Map_400.json exists by now, but the segment on screen is 200, which has no file, so the
    // entry is grey again.
    EXPECT_FALSE(load->isTouchEnabled());
    tap(segmentLabel("201 - 400"));
    EXPECT_TRUE(load->isTouchEnabled());
    EXPECT_EQ(load->getColor(), eng::Color3B::WHITE);
    ASSERT_EQ(map()->getMapPieces().size(), 0u) << "a label shows the chart, not the file";

    tap(load);
    ASSERT_EQ(map()->getMapPieces().size(), 1u);
    // Unsaved work on segment 400: the notice, and nothing loaded over it.
    pieceAt(editor->getGroundListView(), eng::Vec2(800, 400));
    tap(load);
    EXPECT_EQ(overlays(), 1);
    // One piece came from the file and one was just dragged in. Had the load gone through, the
    // dragged one would have been at risk.
    EXPECT_EQ(map()->getMapPieces().size(), 2u);
    advance(1.1);
    EXPECT_EQ(overlays(), 0);
}

// Each palette item carries two numbers: its own tag is the piece type, and the tag of its child
// "node" is the image number, counted from 1. A wrong tag would make the palette produce a
// different piece from the one it pictures.
TEST_F(GameWorldListsTest, PalettesHoldEveryFrameUpToTheFirstMissing) {
    openLevel();
    struct Case {
        eng::ui::ListView* list;
        size_t count;
        int type;
        const char* first;
    } cases[] = {{editor->getGroundListView(), 7, 1, "ground_1_1.png"},
                 {editor->getBarrierListView(), 5, 2, "barrier_1_1.png"},
                 {editor->getOrnamentListView(), 4, 4, "ornament_7_1_1.png"}};
    for (const Case& c : cases) {
        const auto& items = c.list->getItems();
        ASSERT_EQ(items.size(), c.count) << c.first;
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->getTag(), c.type);
            ASSERT_NE(items[i]->getChildByName("node"), nullptr);
            // Image numbers start at 1 while the list index starts at 0, so the seventh ground
            // item must carry 7.
            EXPECT_EQ(items[i]->getChildByName("node")->getTag(), static_cast<int>(i) + 1);
        }
        // The picture is found by the child tag 1234 and must be an image view for its file name
        // to be read.
        auto* image = dynamic_cast<eng::ui::ImageView*>(items[0]->getChildByTag(1234));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getFileName(), c.first);
    }
    EXPECT_FALSE(editor->getRootWidget()->getChildByName("listItem_1")->isVisible());

    // The ornament palette follows the level chosen.
    tap(widget("btn_select"));
    choose(1);
    EXPECT_EQ(editor->getOrnamentListView()->getItems().size(), 4u);
    auto* image = dynamic_cast<eng::ui::ImageView*>(editor->getOrnamentListView()->getItems()[0]->getChildByTag(1234));
    // The first number in an ornament's file name is the level, so going from level 7 to level 1
    // changes the name although both lists have four entries.
    EXPECT_EQ(image->getFileName(), "ornament_1_1_1.png");
    EXPECT_EQ(editor->getGroundListView()->getItems().size(), 7u) << "built once";
}

// Choosing a note button sets a file name and an image number, and a note touched afterwards takes
// both. The choice lasts until another button is tapped or a touch moves.
TEST_F(GameWorldListsTest, TheNotePaletteChoosesTheImageATouchedNoteGets) {
    openLevel();
    eng::Node* three = widget("note_3");
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->getTag(), 3);
    // The button's tag need not equal the number in its name: note_5 has tag 6. Code that works
    // the image out from the widget's name would go wrong here.
    EXPECT_EQ(widget("note_5")->getTag(), 6);
    tap(three);
    EXPECT_EQ(noteFileName, "note_2_1.png");
    EXPECT_EQ(noteImageID, 3u);
    EXPECT_EQ(three->getColor(), kGreen);
    tap(widget("note_1"));
    EXPECT_EQ(three->getColor(), eng::Color3B::WHITE);
    EXPECT_EQ(noteFileName, "note_1_1.png");
    // Tapping note_1 replaced the choice, so note_3 is chosen again before a note is touched.
    tap(three);

    NoteObj* note = noteAt(7);
    ASSERT_NE(note, nullptr);
    tap(centre(note));
    EXPECT_EQ(note->getFileName(), "note_2_1.png");
    EXPECT_EQ(note->getImageID(), 3);

    // Any touch that moves ends the choice.
    drag(eng::Vec2(600, 450), eng::Vec2(620, 440));
    // With no choice the name is empty and the image number is 1, not 0.
    EXPECT_EQ(noteFileName, "");
    EXPECT_EQ(noteImageID, 1u);
    EXPECT_EQ(three->getColor(), eng::Color3B::WHITE);
    EXPECT_EQ(editor->getSelectedNoteButton(), nullptr);
}

// Every editor issue meets here: pieces and notes made with the palettes and touches, saved,
// read by the run's loader as they stand on screen, loaded again and saved to the same bytes.
TEST_F(GameWorldListsTest, ARoundTripThroughTheEditorAndTheRunsLoader) {
    // The last beat is 190, so there is one segment and one pair of files holds everything.
    openEditor({"1,7,2", "2,8,2", "3,190,2"});
    choose(7);
    MapObj* ground = pieceAt(editor->getGroundListView(), eng::Vec2(600, 320));
    MapObj* barrier = pieceAt(editor->getBarrierListView(), eng::Vec2(800, 430));
    ASSERT_TRUE(ground && barrier);
    // Dragging the barrier in made it the selected piece. The ground button and the R key act on
    // the selection, so without this tap they would change the barrier.
    tap(centre(ground));  // select it again
    ASSERT_EQ(map()->getSelectedPiece(), ground);
    tap(widget("btn_ground"));
    key(Key::KEY_R);
    EXPECT_TRUE(ground->getIsGround());
    EXPECT_EQ(ground->getRotateAngle(), 90);

    tap(widget("note_3"));
    NoteObj* note = noteAt(7);
    ASSERT_NE(note, nullptr);
    tap(centre(note));
    ASSERT_EQ(note->getImageID(), 3);
    drag(centre(note), centre(note) + eng::Vec2(0, 40));

    tap(listEntry("保存"));
    tap(answer("保存"));
    ASSERT_FALSE(map()->getIsChanged());
    // Both files are kept as text, to be compared with those of the second save at the end.
    const std::string mapFile = writable("LevelMap7/Map_200.json");
    const std::string noteFile = writable("LevelMap7/Note_200.json");
    ASSERT_FALSE(mapFile.empty());
    ASSERT_FALSE(noteFile.empty());

    LevelLoader loader(7, true, eng::Director::getInstance()->getVisibleSize());
    loader.initMusic();
    loader.loadMaps();
    std::vector<MAPS_INFO> records;
    // The loader hands its records out in buckets; joining them gives one plain list to set
    // against the screen.
    for (const auto& bucket : loader.mapBuckets()) records.insert(records.end(), bucket.begin(), bucket.end());
    // The search below only shows that each piece on screen has a record. Equal counts are needed
    // as well, so that an extra record does not go unnoticed.
    ASSERT_EQ(records.size(), map()->getMapPieces().size());
    for (MapObj* piece : map()->getMapPieces()) {
        bool found = false;
        for (const MAPS_INFO& r : records) {
            // The order of the pieces does not matter, but every field must match. Positions are
            // compared with ==, so x and y have to come through the text of the file without
            // losing any precision.
            found = found || (r.type == piece->getType() && r.imageID == piece->getImageID() &&
                              r.rotate == piece->getRotateAngle() && r.isGround == piece->getIsGround() &&
                              r.isWall == piece->getIsWall() && r.x == piece->getPositionX() &&
                              r.y == piece->getPositionY());
        }
        EXPECT_TRUE(found) << "piece of type " << piece->getType();
    }
    std::vector<NOTE_INFO> notes;
    for (const auto& bucket : loader.noteBuckets()) notes.insert(notes.end(), bucket.begin(), bucket.end());
    const auto& onScreen = map()->getNoteLayer()->getNotes();
    // Notes, unlike pieces, are compared index by index, so the loader must keep the order of the
    // screen. The sizes are asserted first to keep the indexing within both lists.
    ASSERT_EQ(notes.size(), onScreen.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].beat, onScreen[i]->getBeat());
        EXPECT_EQ(notes[i].imageID, onScreen[i]->getImageID());
        EXPECT_EQ(notes[i].fileName, onScreen[i]->getFileName());
        EXPECT_FLOAT_EQ(notes[i].x, onScreen[i]->getPositionX());
        EXPECT_FLOAT_EQ(notes[i].y, onScreen[i]->getPositionY());
    }

    // Pick the level again, load the segment and save it: the same bytes.
    tap(widget("btn_select"));
    choose(7);
    tap(segmentLabel("1 - 200"));
    ASSERT_TRUE(listEntry("加载")->isTouchEnabled());
    tap(listEntry("加载"));
    EXPECT_EQ(map()->getMapPieces().size(), 2u);
    tap(listEntry("保存"));
    tap(answer("保存"));
    // Comparing whole files also covers what the field checks cannot see, namely the order of the
    // records and the way numbers are written.
    EXPECT_EQ(writable("LevelMap7/Map_200.json"), mapFile);
    EXPECT_EQ(writable("LevelMap7/Note_200.json"), noteFile);
}

}  // namespace
