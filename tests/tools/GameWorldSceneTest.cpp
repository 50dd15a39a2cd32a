// The level editor scene: the picker, the tool buttons and judge fields, the keys and the wheel,
// test play, and the faults mended in them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Transition.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "run/GameLoadingScene.h"
#include "run/MapObj.h"
#include "tests/tools/EditorFixture.h"
#include "tools/GameMaps.h"

namespace {

using Key = eng::EventKeyboard::KeyCode;

// Opens a level in the editor and works its widgets, keys and wheel. Results are read from button
// titles, panel positions, the stored user data and the map layer, since one action often has to
// change several of these together.
class GameWorldSceneTest : public testing_support::EditorFixture {
protected:
    // The single row at beat 190 keeps the chart to one segment, which is enough for tests that
    // concern the tools and not the segment list.
    GameWorld* openLevel(int tag = 7, const std::vector<std::string>& rows = {"1,190,2"}) {
        if (!openEditor(rows)) return nullptr;
        choose(tag);
        return editor;
    }
    std::string title(const std::string& name) const {
        auto* button = dynamic_cast<eng::ui::Button*>(widget(name));
        return button ? button->getTitleText() : "<none>";
    }
    // A ground piece from the palette, dragged to `to` and released there.
    MapObj* groundAt(const eng::Vec2& to) {
        tap(editor->getGroundListView()->getItems().at(0));
        // The palette tap selects the piece it makes. The drag then starts from the middle of that
        // piece, since a drag begun elsewhere would not pick it up.
        MapObj* piece = editor->getMapLayer()->getSelectedPiece();
        if (!piece) return nullptr;
        const eng::Rect box = piece->getBoundingBox();
        drag(eng::Vec2(box.getMidX(), box.getMidY()), to);
        return piece;
    }
};

// The stored value is an index, not the level number: level 7 is stored as 0, while 1, 2 and 3
// happen to equal their index. A second choice that is no editable level must leave both the index
// and the label alone.
TEST_F(GameWorldSceneTest, ThePickerStoresTheLevelsIndexAndTheLabelNamesTheLevelEdited) {
    struct Case {
        int first, second;
        int index;  // stored after both choices
        const char* label;
    } cases[] = {
        {1, -1, 1, "正在编辑:Level_1"},   {7, -1, 0, "正在编辑:Level_7"},
        {1, 0, 1, "正在编辑:Level_1"},    // "HelpMap" keeps level 1
        {2, 27, 2, "正在编辑:Level_2"},   // "Level27" is no level
        {7, 3, 3, "正在编辑:Level_3"},
    };
    for (const Case& c : cases) {
        freshCase();
        openLevel(c.first);
        // A second choice of -1 means the picker is used only once; 0 is a real entry, so it
        // cannot serve as the mark.
        if (c.second >= 0) {
            tap(widget("btn_select"));
            ASSERT_TRUE(editor->getIsPickerShown());
            // Opening the picker takes the map layer away. Even a choice that keeps the old level
            // has to bring one back, which is checked after the choice.
            EXPECT_EQ(editor->getMapLayer(), nullptr);
            choose(c.second);
        }
        EXPECT_EQ(UserData::getInstance()->getUserMusicID(), c.index) << c.first << " " << c.second;
        ASSERT_NE(editor->getLevelLabel(), nullptr);
        EXPECT_EQ(editor->getLevelLabel()->getString(), c.label) << c.first << " " << c.second;
        EXPECT_NE(editor->getMapLayer(), nullptr);
        EXPECT_EQ(editor->getChildByTag(GameWorld::kPickerTag), nullptr);
    }
}

// Tags run from 0 to 30 without a gap. Positions are checked at the ends of the groups only:
// entries 1 and 18 lie 1000 apart across and 200 apart in height, and entry 0 stands midway, at
// (68 + 1068) / 2 = 568.
TEST_F(GameWorldSceneTest, ThePickerLaysOutItsThirtyOneEntries) {
    openEditor();
    int entries = 0;
    for (int tag = 0; tag <= 30; ++tag) entries += pickerEntry(tag) != nullptr;
    EXPECT_EQ(entries, 31);
    EXPECT_EQ(pickerEntry(19)->getPosition(), eng::Vec2(68, 440));
    EXPECT_EQ(pickerEntry(1)->getPosition(), eng::Vec2(68, 356));
    EXPECT_EQ(pickerEntry(18)->getPosition(), eng::Vec2(1068, 156));
    EXPECT_EQ(pickerEntry(30)->getPosition(), eng::Vec2(1068, 96));
    EXPECT_EQ(pickerEntry(0)->getPosition(), eng::Vec2(568, 32));
}

// With the picker open there is no map layer, so every handler has to return before it uses one.
// The test calls the handlers one after another and then checks that none of them left a trace.
TEST_F(GameWorldSceneTest, WhileThePickerShowsNothingAnswers) {
    openLevel(7);
    tap(widget("btn_select"));
    ASSERT_TRUE(editor->getIsPickerShown());
    // Counted beforehand, so that the same count afterwards proves that "btn_select" did not add
    // another picker.
    const int pickers = [&] {
        int n = 0;
        for (eng::Node* child : editor->getChildren()) n += child->getTag() == GameWorld::kPickerTag;
        return n;
    }();
    // The widgets under the picker: none may reach the missing map layer or stack a picker.
    for (const char* name : {"btn_ground", "btn_wall", "btn_select", "btn_test", "btn_save", "btn_demo"}) {
        // The handlers are called directly, so it is their own check that is tested and not
        // whether a touch would get through to the widget.
        editor->btnCallBack(widget(name), static_cast<int>(eng::ui::Widget::TouchEventType::ENDED));
    }
    editor->barrierCallBack(editor->getGroundListView()->getItems().at(0),
                            static_cast<int>(eng::ui::Widget::TouchEventType::ENDED));
    editor->listButtonCallBack(listEntry("保存"), static_cast<int>(eng::ui::Widget::TouchEventType::ENDED));
    editor->labelCallBack(segmentLabel("1 - 200"), static_cast<int>(eng::ui::Widget::TouchEventType::ENDED));
    // These keys would otherwise rotate a piece, switch the wheel's direction and delete a piece.
    // Their releases must not be recorded either, or they could take part in a chord once a level
    // is open.
    releaseKeys({Key::KEY_R, Key::KEY_GRAVE, Key::KEY_BACKSPACE});
    scroll(eng::Vec2(568, 320), 2);
    int after = 0;
    for (eng::Node* child : editor->getChildren()) after += child->getTag() == GameWorld::kPickerTag;
    EXPECT_EQ(after, pickers);
    EXPECT_EQ(title("btn_test"), "手动");
    EXPECT_TRUE(editor->getReleasedKeys().empty());
    EXPECT_TRUE(editor->getIsHorizontalScroll());
    // The editor is still the running scene's first child, so "btn_demo" did not start a test
    // play.
    EXPECT_EQ(runningScene()->getChildren().front(), editor);
    EXPECT_EQ(editor->getChildByTag(GameWorld::kOverlayTag), nullptr);
    // Both arguments are null, so the refusal has to come before either of them is used.
    EXPECT_FALSE(editor->onTouchBegan(nullptr, nullptr)) << "touches refused";
}

TEST_F(GameWorldSceneTest, ToolButtonsFlipTheirFlagsAndTitles) {
    openLevel();
    ASSERT_FALSE(UserData::getInstance()->getIsTest());
    tap(widget("btn_test"));
    EXPECT_EQ(title("btn_test"), "自动");
    EXPECT_TRUE(UserData::getInstance()->getIsTest());
    tap(widget("btn_test"));
    EXPECT_EQ(title("btn_test"), "手动");
    EXPECT_FALSE(UserData::getInstance()->getIsTest());

    // The starting value is read instead of assumed; after one tap the title must name the
    // opposite state.
    const bool crash = UserData::getInstance()->getIsCrash();
    tap(widget("btn_crash"));
    EXPECT_EQ(title("btn_crash"), crash ? "NO" : "YES");

    const float x = editor->getMovePanel()->getPositionX();
    tap(widget("btn_move"));
    // The panels slide over time, and positions are compared only after 0.6 s, when the slide has
    // ended.
    advance(0.6);
    EXPECT_EQ(title("btn_move"), "进来");
    EXPECT_FLOAT_EQ(editor->getMovePanel()->getPositionX(), x - 1136);
    // The panel now stands 1136 further left. Calling the handler directly means the way back does
    // not depend on the button being within reach of a touch.
    editor->btnCallBack(widget("btn_move"), static_cast<int>(eng::ui::Widget::TouchEventType::ENDED));
    advance(0.6);
    EXPECT_EQ(title("btn_move"), "出去");
    EXPECT_FLOAT_EQ(editor->getMovePanel()->getPositionX(), x);

    ASSERT_EQ(editor->getGridLines().size(), 100u);
    tap(widget("btn_show"));
    EXPECT_EQ(title("btn_show"), "显示");
    // The first grid line is checked when hiding and the last when showing, so a loop that stops
    // short at one end is noticed.
    EXPECT_FALSE(editor->getGridLines().front()->isVisible());
    tap(widget("btn_show"));
    EXPECT_EQ(title("btn_show"), "隐藏");
    EXPECT_TRUE(editor->getGridLines().back()->isVisible());

    eng::Node* lists = widget("listPanel");
    const float listX = lists->getPositionX();
    tap(widget("btnOut"));
    // The flag changes on the tap itself, before the slide ends, so code that reads it during the
    // slide already sees the new state.
    EXPECT_TRUE(editor->getIsListPanelOut()) << "flipped at once";
    advance(0.6);
    // The distance is the panel's own width, so the expected value follows the layout instead of a
    // fixed number.
    EXPECT_FLOAT_EQ(lists->getPositionX(), listX + lists->getContentSize().width);
    EXPECT_EQ(title("btnOut"), "进来");
    const float ornamentX = editor->getOrnamentListView()->getPositionX();
    tap(widget("btn_ornament"));
    advance(0.6);
    EXPECT_FLOAT_EQ(editor->getOrnamentListView()->getPositionX(), ornamentX - 280);
    EXPECT_FALSE(editor->getIsOrnamentListIn());
    tap(widget("btnOut"));
    advance(0.6);
    EXPECT_FLOAT_EQ(lists->getPositionX(), listX);
    EXPECT_EQ(title("btnOut"), "出去");

    tap(widget("btn_help"));
    EXPECT_TRUE(widget("textPanel")->isVisible());
    tap(widget("btnClos"));
    EXPECT_FALSE(widget("textPanel")->isVisible());
}

// Text is read as far as its leading digits go: "12ms" gives 12, while "ms12" and an empty field
// give 0. A save writes all three fields, so the two untouched ones must come back with their old
// values.
TEST_F(GameWorldSceneTest, TheJudgeSaveStoresEachFieldsLeadingDigits) {
    struct Case {
        const char* perfect;
        int stored;
    } cases[] = {{"35", 35}, {"12ms", 12}, {"ms12", 0}, {"", 0}};
    for (const Case& c : cases) {
        freshCase();
        UserData* user = UserData::getInstance();
        // Set before the editor opens, because the fields take their text from the user data then.
        // The pass value appears in the good field, so 120 is expected there and 80 in the cool
        // field.
        user->setCoolJudge(80);
        user->setPassJudge(120);
        openLevel();
        ASSERT_EQ(editor->getGoodField()->getString(), "120");
        ASSERT_EQ(editor->getCoolField()->getString(), "80");
        tap(editor->getPerfectField());
        EXPECT_EQ(editor->getPerfectField()->getColor(), eng::Color3B(0, 255, 0));
        editor->getPerfectField()->setString(c.perfect);
        tap(widget("btn_save"));
        EXPECT_EQ(user->getPerfectJudge(), c.stored) << c.perfect;
        EXPECT_EQ(user->getCoolJudge(), 80);
        EXPECT_EQ(user->getPassJudge(), 120);
        // Saving also ends the editing state: the field goes from green back to its normal colour.
        EXPECT_EQ(editor->getPerfectField()->getColor(), eng::Color3B(25, 255, 255));
    }
}

// Backspace has two meanings: it edits a judge field's text or deletes the selected piece. The
// same key is sent with and without the field attached, so the keyboard focus is the only
// difference between the two results.
TEST_F(GameWorldSceneTest, KeyCommandsWaitWhileAJudgeFieldHasTheKeyboard) {
    openLevel();
    MapObj* piece = groundAt(eng::Vec2(600, 300));
    ASSERT_NE(piece, nullptr);
    editor->getPerfectField()->attachWithIME();
    key(Key::KEY_BACKSPACE);  // the field's: the selected piece stays
    EXPECT_EQ(editor->getMapLayer()->getMapPieces().size(), 1u);
    editor->getPerfectField()->detachWithIME();
    key(Key::KEY_BACKSPACE);
    EXPECT_TRUE(editor->getMapLayer()->getMapPieces().empty());
}

// Released keys collect in a list until a command is complete, and the order within a chord does
// not matter. For A, V, Hyper the list grows to hold A and V, then Hyper completes the paste of
// two pieces and the list is emptied, A included.
TEST_F(GameWorldSceneTest, KeyReleasesDriveTheMapLayer) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        std::vector<int> left;  // the released-key list afterwards
        size_t pasted;          // pieces pasted from a collected region of two
    } cases[] = {
        {"C then Hyper copies", {Key::KEY_C, Key::KEY_HYPER}, {}, 0},
        {"Hyper then V pastes", {Key::KEY_HYPER, Key::KEY_V}, {}, 2},
        {"C alone stays pending", {Key::KEY_C}, {static_cast<int>(Key::KEY_C)}, 0},
        {"Q empties the list with a pending C", {Key::KEY_C, Key::KEY_Q}, {}, 0},
        {"a stray key before the chord goes with it", {Key::KEY_A, Key::KEY_V, Key::KEY_HYPER}, {}, 2},
        {"the last of C and V released decides", {Key::KEY_C, Key::KEY_V, Key::KEY_HYPER}, {}, 2},
        {"arrows stay in the list", {Key::KEY_UP_ARROW}, {static_cast<int>(Key::KEY_UP_ARROW)}, 0},
    };
    for (const Case& c : cases) {
        freshCase();
        openLevel();
        groundAt(eng::Vec2(600, 300));
        groundAt(eng::Vec2(680, 300));
        // Q also empties the released-key list, so each case starts from an empty one.
        key(Key::KEY_Q);  // multiselect: a rectangle collects
        // The frame spans x from 480 to 800 and y from 250 to 420, which takes in both pieces, at
        // (600, 300) and (680, 300).
        drag(eng::Vec2(480, 420), eng::Vec2(800, 250));  // the frame starts at the first move
        ASSERT_EQ(editor->getMapLayer()->getRegionPieces().size(), 2u) << c.what;
        releaseKeys(c.keys);
        EXPECT_EQ(editor->getReleasedKeys(), c.left) << c.what;
        // A paste yields as many pieces as the region held, so 2 means that the chord ran once and
        // 0 that it did not run as a paste.
        EXPECT_EQ(editor->getMapLayer()->getPastedPieces().size(), c.pasted) << c.what;
    }
}

TEST_F(GameWorldSceneTest, SingleKeysRotateDeleteAndSwitchTheWheel) {
    openLevel();
    MapObj* piece = groundAt(eng::Vec2(600, 300));
    ASSERT_NE(piece, nullptr);
    key(Key::KEY_R);
    EXPECT_EQ(piece->getRotateAngle(), 90);
    EXPECT_TRUE(editor->getReleasedKeys().empty());

    const float y = editor->getMoveMapsPanel()->getPositionY();
    key(Key::KEY_DOWN_ARROW);
    // The down arrow raises the panel by 10, so the view appears to move down over the map.
    EXPECT_FLOAT_EQ(editor->getMoveMapsPanel()->getPositionY(), y + 10);

    key(Key::KEY_GRAVE);
    EXPECT_FALSE(editor->getIsHorizontalScroll());
    scroll(eng::Vec2(568, 320), 1);
    // In vertical mode the wheel has to move the panel and the map layer together; if they drifted
    // apart, the pieces would no longer sit on their background.
    EXPECT_FLOAT_EQ(editor->getMoveMapsPanel()->getPositionY(), editor->getMapLayer()->getPositionY());
    key(Key::KEY_GRAVE);
    EXPECT_TRUE(editor->getIsHorizontalScroll());

    key(Key::KEY_BACKSPACE);
    EXPECT_TRUE(editor->getMapLayer()->getMapPieces().empty());
    // A released arrow stays in the list by itself, so finding it empty here shows that a later
    // single-key command cleared what was left.
    EXPECT_TRUE(editor->getReleasedKeys().empty());
}

// Two tiles of equal width stand side by side and follow the map. As it moves left they have to be
// moved round again and again, and on the return to the left end they must stand exactly where
// they began.
TEST_F(GameWorldSceneTest, TheWheelScrollsTheGridAndPutsItBackAtTheLeftEnd) {
    openLevel();
    eng::ui::Widget* a = editor->getGridding1();
    eng::ui::Widget* b = editor->getGridding2();
    ASSERT_TRUE(a && b);
    const float w = a->getContentSize().width;
    ASSERT_FLOAT_EQ(b->getContentSize().width, w);
    scroll(eng::Vec2(568, 320), -2);  // to the right: the map moves left
    const float moved = editor->getMapLayer()->getPositionX();
    ASSERT_LT(moved, 0);
    EXPECT_FLOAT_EQ(a->getPositionX(), moved);
    EXPECT_FLOAT_EQ(b->getPositionX(), w + moved);
    for (int i = 0; i < 60; ++i) scroll(eng::Vec2(568, 320), -2);
    // A tile more than one width left of the edge would have nothing left to show and should
    // already have been moved round.
    EXPECT_GE(a->getPositionX(), -w);
    EXPECT_GE(b->getPositionX(), -w);

    // Back past the left end: the tiles stand at 0 and one tile width again.
    for (int i = 0; i < 80; ++i) scroll(eng::Vec2(568, 320), 2);
    scroll(eng::Vec2(568, 320), 2);
    EXPECT_FLOAT_EQ(a->getPositionX(), 0);
    EXPECT_FLOAT_EQ(b->getPositionX(), w);
}

TEST_F(GameWorldSceneTest, TestPlayFadesToTheLoadingSceneOnTheWritableLevelFiles) {
    eng::UserDefault::getInstance()->setBoolForKey("isTutorial", true);
    openLevel(1);
    tap(widget("btn_demo"));
    // One frame is enough for the fade to become the running scene; the loading scene replaces it
    // only when the fade has ended, hence the wait of up to 1.5 s below.
    step();
    EXPECT_NE(dynamic_cast<eng::TransitionFade*>(runningScene()), nullptr);
    ASSERT_TRUE(advanceUntil([&] { return layerOf<GameLoadingScene>(runningScene()) != nullptr; }, 1.5));
    GameLoadingScene* loading = layerOf<GameLoadingScene>(runningScene());
    EXPECT_TRUE(loading->isFromWritablePath());
    EXPECT_EQ(loading->getLevelId(), 1);
}

}  // namespace
