// The loved-songs dialog: its rows, the difficulty choice that sets up a chart run and fades to
// role selection, "Add Levels", the close button and the Back key.
#include "menus/LovedUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "core/services/AdsMgr.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "menus/GameMenuScene.h"
#include "menus/GameSelectRole.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

namespace {

using testing_support::Harness;
using testing_support::NotificationRecorder;
using testing_support::SceneHarness;
using Key = eng::EventKeyboard::KeyCode;

// Songs 7 ("Song Seven") and 8 (named by its role, "EIGHT").
constexpr const char* kCatalogue =
    "ID,MusicID,Type,MusicType,Sound,RoleName,SpineName,MusicNameEx,MusicNameEx_CN,GirlImageName,"
    "Star,Consume,Author,AuthorHead,BackgroundID\r\n"
    "1,7,1,1,music_7.mp3,SEVEN,,Seven:Song Seven,七:七之歌,,3,,Band,,2\r\n"
    "2,8,1,1,music_8.mp3,EIGHT,,,,,3,,Band,,2\r\n";

// Tests open the dialog themselves through open() rather than in SetUp, because the loved ids have
// to be stored before the dialog is created. Until then `dialog` is null, so rows(),
// difficulties() and isOpen() may be called only after open().
class LovedUITest : public SceneHarness {
protected:
    // The sprite sheet and the catalogue are put in place here, ahead of the create() call in
    // open().
    void SetUp() override {
        SceneHarness::SetUp();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/gaming/ui/menu1.plist");
        writeFixture("csv/MusicClassify.csv", kCatalogue);
    }

    // `loved` is the raw comma-separated id list, stored under LOVE_DIS before create(). Writing
    // it afterwards would leave the rows built from the previous value.
    LovedUI* open(const std::string& loved) {
        eng::UserDefault::getInstance()->setStringForKey("LOVE_DIS", loved);
        dialog = LovedUI::create();
        EXPECT_NE(dialog, nullptr);
        scene->addChild(dialog, 10);
        return dialog;
    }
    std::vector<eng::ui::Widget*> rows() const { return dialog->getList()->getItems(); }
    std::string label(eng::ui::Widget* row) const {
        for (eng::Node* child : row->getChildren()) {
            if (auto* text = dynamic_cast<eng::ui::Text*>(child)) return text->getString();
        }
        return "<none>";
    }
    eng::Node* arrow(eng::ui::Widget* row) const { return row->getChildByTag(LovedUI::kArrowTag); }
    // The difficulty buttons by number, in the order HARD, NORMAL, EASY.
    std::vector<eng::ui::Button*> difficulties() const {
        // The buttons are siblings of the list, not children of the dialog's rows, so the search
        // goes through the list's parent and filters by tag. The result keeps child order and is
        // empty until an arrow has been tapped.
        std::vector<eng::ui::Button*> found;
        for (eng::Node* child : dialog->getList()->getParent()->getChildren()) {
            if (child->getTag() == LovedUI::kDifficultyTag) found.push_back(dynamic_cast<eng::ui::Button*>(child));
        }
        return found;
    }
    bool isOpen() const { return dialog->getParent() != nullptr; }

    LovedUI* dialog = nullptr;
};

TEST_F(LovedUITest, ListsEachLovedIdTheCatalogueHoldsNumberedInItsOrder) {
    struct Case {
        const char* loved;
        std::vector<std::string> labels;
    };
    // No ids give no rows, and a repeated id gives a row for each mention. In "99,7,,8" the
    // unknown 99 and the blank between the commas are both dropped, so 7 becomes number 1 and 8
    // becomes number 2.
    const Case cases[] = {
        {"", {}},
        {"7,7", {"1.Song Seven", "2.Song Seven"}},
        // An id the catalogue lacks has no name and no chart: left out, the numbers stay dense.
        {"99,7,,8", {"1.Song Seven", "2.EIGHT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loved);
        freshCase();
        // Capturing starts before open(), since the message about a missing song is logged while
        // the dialog is being built.
        eng::LogCapture log;
        open(c.loved);
        std::vector<std::string> labels;
        for (eng::ui::Widget* row : rows()) {
            labels.push_back(label(row));
            EXPECT_EQ(row->getTag(), LovedUI::kRowTag);
            EXPECT_EQ(row->getContentSize(), eng::Size(506, 76));
            ASSERT_NE(arrow(row), nullptr);
        }
        EXPECT_EQ(labels, c.labels);
        // The rows are stacked without gaps: two rows make 152, and an empty list must shrink to
        // 0.
        EXPECT_FLOAT_EQ(dialog->getList()->getInnerContainerSize().height, 76.0f * c.labels.size());
        // The shading differs between the first and second row, so it can be compared only where
        // two rows exist.
        if (c.labels.size() > 1) {
            EXPECT_EQ(rows()[0]->getOpacity(), 100);
            EXPECT_EQ(rows()[1]->getOpacity(), 50);
        }
        // find() returns 0 only when the list starts with 99. For "" and "7,7" it returns npos, so
        // there the message must be absent.
        EXPECT_EQ(log.contains("loved song 99 is not in the catalogue"), std::string(c.loved).find("99") == 0);
    }
}

// The language is set before open(). The name comes from the MusicNameEx_CN column, where "七:七之歌"
// shows just the part after the colon.
TEST_F(LovedUITest, OnAChineseDeviceTheTextsAndNamesAreChinese) {
    eng::Device::setCurrentLanguage(eng::LanguageType::Chinese);
    open("7");
    EXPECT_EQ(label(rows()[0]), "1.七之歌");
    EXPECT_EQ(static_cast<eng::ui::Text*>(GameHelper::getChild(dialog, "t_title"))->getString(), "世界关卡收藏");
    EXPECT_EQ(static_cast<eng::ui::Text*>(GameHelper::getChild(dialog, "t_supervalu"))->getString(), "世界关卡精选");
    EXPECT_EQ(dynamic_cast<eng::ui::Button*>(GameHelper::getChild(dialog, "b_unlock"))->getTitleText(), "添加关卡");
    // The arrow turns the same title node into the difficulty prompt and brings up the three
    // buttons, so both are read again after the tap.
    tap(arrow(rows()[0]));
    EXPECT_EQ(static_cast<eng::ui::Text*>(GameHelper::getChild(dialog, "t_title"))->getString(), "选择游戏难度");
    std::vector<std::string> titles;
    for (eng::ui::Button* button : difficulties()) titles.push_back(button->getTitleText());
    EXPECT_EQ(titles, (std::vector<std::string>{"困难", "普通", "简单"}));
}

// Song 7 is stored second, so its arrow sits in rows()[1]. A dialog that took the id from the
// wrong row would choose song 8 here.
TEST_F(LovedUITest, NormalForSongSevenSetsUpTheChartRunAndFadesToRoleSelection) {
    open("8,7");
    UserData* user = UserData::getInstance();
    tap(arrow(rows()[1]));
    EXPECT_FALSE(dialog->getList()->isVisible());
    std::vector<eng::ui::Button*> buttons = difficulties();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->getTitleText(), "HARD");
    EXPECT_EQ(buttons[1]->getTitleText(), "NORMAL");
    EXPECT_EQ(buttons[2]->getTitleText(), "EASY");
    // Each difference is HARD minus NORMAL, then NORMAL minus EASY. Both are positive, so HARD
    // stands rightmost and EASY leftmost, 376 apart.
    EXPECT_EQ(buttons[0]->getPositionX() - buttons[1]->getPositionX(), 188);
    EXPECT_EQ(buttons[1]->getPositionX() - buttons[2]->getPositionX(), 188);
    // Nothing is chosen before a difficulty.
    EXPECT_EQ(user->librarySongId, -1);
    EXPECT_EQ(user->playMode, 1);
    step(18);  // the 0.3 s fade-in
    EXPECT_EQ(buttons[1]->getOpacity(), 255);

    tap(buttons[1]);
    EXPECT_EQ(user->librarySongId, 7);
    EXPECT_EQ(user->chartVariant, 2);
    EXPECT_EQ(user->playMode, 2);
    // The role selection layer is not the running one after 61 frames and is after the 62nd, which
    // pins the length of the fade to the frame.
    step(61);
    EXPECT_EQ(runningLayer<GameSelectRole>(), nullptr);  // still fading
    step(1);
    EXPECT_NE(runningLayer<GameSelectRole>(), nullptr);
}

TEST_F(LovedUITest, AnArrowThenCloseLeavesNoSongChosen) {
    open("7");
    UserData* user = UserData::getInstance();
    // A marker value: finding 3 again after closing shows that the arrow and the close button left
    // the chart alone.
    user->chartVariant = 3;
    tap(arrow(rows()[0]));
    ASSERT_EQ(difficulties().size(), 3u);
    tap(GameHelper::getChild(dialog, "CloseBT"));
    EXPECT_FALSE(isOpen());
    // The next random world-level run is not bound to the song with a stale chart.
    EXPECT_EQ(user->librarySongId, -1);
    EXPECT_EQ(user->chartVariant, 3);
    EXPECT_EQ(user->playMode, 1);
    EXPECT_EQ(AdsMgr::getInstance()->getInterstitialRequests(), 1);
}

TEST_F(LovedUITest, ATapOnARowBesideItsArrowStartsNothing) {
    open("7");
    const eng::Rect box = rows()[0]->getBoundingBox();
    // The bounding box is in the coordinates of the row's parent, so that parent does the
    // conversion. The point lies 60 in from the left edge of a 506 wide row, at half its height.
    const eng::Vec2 left = rows()[0]->getParent()->convertToWorldSpace(eng::Vec2(box.getMinX() + 60, box.getMidY()));
    tap(left);
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(dialog->getList()->isVisible());
    EXPECT_TRUE(difficulties().empty());
    EXPECT_EQ(UserData::getInstance()->playMode, 1);
    // Longer than the 62 frames the fade to role selection needs, so a run started by mistake
    // would have arrived by now.
    step(70);
    EXPECT_EQ(runningLayer<GameSelectRole>(), nullptr);
}

TEST_F(LovedUITest, AddLevelsClosesTheDialogAndTurnsTheMenuToTheWorldLevel) {
    open("7");
    // Listening for both names lets the single-entry comparison below also prove that the
    // back-to-menu notification was not posted. The recorder has to exist before the tap.
    NotificationRecorder posted({kNotificationGoToWorldLevel, kNotificationBackMenu});
    eng::Node* addLevels = GameHelper::getChild(dialog, "b_unlock");
    ASSERT_NE(addLevels, nullptr);
    EXPECT_EQ(dynamic_cast<eng::ui::Button*>(addLevels)->getTitleText(), "Add Levels");
    // Press and release are sent separately so that the pressed scale can be read in between; the
    // action itself comes with the release.
    press(addLevels->getParent()->convertToWorldSpace(addLevels->getPosition()));
    EXPECT_FLOAT_EQ(addLevels->getScale(), 0.95f);
    release();
    EXPECT_FALSE(isOpen());
    ASSERT_EQ(posted.names(), std::vector<std::string>{"goToWorldLevel"});
    EXPECT_EQ(posted.records()[0].object, nullptr);
    // Unlike the close button and the Back key, this way out requests no interstitial.
    EXPECT_EQ(AdsMgr::getInstance()->getInterstitialRequests(), 0);
}

TEST_F(LovedUITest, BackAsksForOneInterstitialClosesAndStopsTheKey) {
    // Counts key releases that reach the scene under the dialog. A count of 0 shows that the
    // dialog swallowed the key, so one Back press does not act twice.
    testing_support::KeyReleaseCounter beneath(scene);
    open("7");
    NotificationRecorder posted({kNotificationBackMenu});
    key(Key::KEY_BACK);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(AdsMgr::getInstance()->getInterstitialRequests(), 1);
    EXPECT_EQ(beneath.count(), 0);
    EXPECT_TRUE(posted.records().empty());
}

// Over the main menu, opened by its loved-songs button.
class LovedUIOverMenuTest : public Harness {
protected:
    // The sheets, the catalogue, the loved ids and music index 0 are all set before the menu scene
    // is created. The menu must report that it can be touched and moved before the loved-songs
    // button is tapped; the dialog is then found among the menu's children by its tag.
    void SetUp() override {
        Harness::SetUp();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/common/level_cover_sheet.plist");
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/gaming/ui/menu1.plist");
        writeFixture("csv/MusicClassify.csv", kCatalogue);
        eng::UserDefault::getInstance()->setStringForKey("LOVE_DIS", "7");
        UserData::getInstance()->setUserMusicID(0);
        runScene(GameMenuScene::createScene());
        menu = runningLayer<GameMenuScene>();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(advanceUntil([&] { return menu->getIsCanTouch() && menu->getIsCanMove(); }, 2.0));
        tap(GameHelper::getChild(menu, "b_loved"));
        dialog = dynamic_cast<LovedUI*>(menu->getChildByTag(GameMenuScene::kTagOwnBack));
        ASSERT_NE(dialog, nullptr);
    }
    GameMenuScene* menu = nullptr;
    LovedUI* dialog = nullptr;
};

// Starting from index 0 makes the jump to 24 visible.
TEST_F(LovedUIOverMenuTest, AddLevelsClosesTheDialogAndTheMenuSettlesOnTheWorldLevel) {
    EXPECT_EQ(menu->getCurMusicIndex(), 0);
    tap(GameHelper::getChild(dialog, "b_unlock"));
    EXPECT_EQ(menu->getChildByTag(GameMenuScene::kTagOwnBack), nullptr);
    // The index changes within the tap, before the menu has settled. The level id is one higher
    // than the index: 24 gives level 25.
    EXPECT_EQ(menu->getCurMusicIndex(), 24);
    EXPECT_EQ(menu->getCurLevelId(), 25);
    // Once the menu takes input again the index is read a second time, so a settling step that
    // snapped back to another cover would be caught.
    ASSERT_TRUE(advanceUntil([&] { return menu->getIsCanTouch() && menu->getIsCanMove(); }, 2.0));
    EXPECT_EQ(menu->getCurMusicIndex(), 24);
    EXPECT_EQ(UserData::getInstance()->playMode, 1) << "no song chosen";
}

}  // namespace
