/*
 * Checks the GameHelper functions that fill the menus: the list of raffle prizes still worth
 * winning, names and collection progress, the cells of the level and role carousels, and time
 * gates. The prize tests write small CSV tables before the first lookup and compare ids. The
 * carousel tests build a cell's widgets by hand, load the sprite sheets, let GameHelper fill the
 * cell for a given current index and then inspect the widgets. Filling a cell is not read-only,
 * since it can also raise the completion kept in the save.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/save/UserData.h"
#include "core/tables/CollectionTables.h"
#include "core/ui/GameHelper.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Device.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/spine/SkeletonAnimation.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;

class GameHelperMenusTest : public Harness {};

// Table rows end in CR LF, as the game's CSV files do.

TEST_F(GameHelperMenusTest, PrizesLeaveOutFragmentsThatNeedNothing) {
    writeFixture("csv/levelCollection.csv",
                 "MusicID,Need_Number,GOLD_NUMBER,Convert_Gold,File_Name,Music_Name,LevelImage,DIAMOUND_NUMBER\r\n"
                 "3,5,0,0,LevelMap3,SKY,level_cover_3,0\r\n"
                 "4,0,0,0,LevelMap4,FREE,level_cover_4,0\r\n");
    writeFixture("csv/roleCollection.csv",
                 "Role_ID,Need_Number,GOLD_NUMBER,DIAMOUND_NUMBER,Convert_Gold,File_Name,Role_Name\r\n"
                 "2,14,0,0,0,Player2,Eva\r\n"
                 "3,0,0,0,0,Player3,Yulia\r\n");
    // A fragment prize stays only if its level or role has a row and needs more than 0 fragments.
    // Seven prizes and the header make a row count of 8, so the walk covers ids 1 to 7 and finds
    // nothing at 7.
    writeFixture("csv/raffleRewards.csv",
                 "ID,FileName,Award_Sum,Probability,Award_Type,Level_ID,Role_ID\r\n"
                 "1,a.png,x1,1,1,3,0\r\n"   // level 3 needs 5: kept
                 "2,a.png,x1,1,1,4,0\r\n"   // level 4 needs none
                 "3,a.png,x1,1,1,9,0\r\n"   // level 9 has no row
                 "4,b.png,x1,1,2,0,2\r\n"   // role 2 needs 14: kept
                 "5,b.png,x1,1,2,0,3\r\n"   // role 3 needs none
                 "6,c.png,x1,1,4,0,0\r\n"   // gold: kept
                 "8,d.png,x1,1,5,0,0\r\n");  // after the gap at 7: never reached
    std::vector<int> ids;
    for (RaffleRewardsInfo* row : GameHelper::loadRewardsInfo()) ids.push_back(row->ID);
    EXPECT_EQ(ids, (std::vector<int>{1, 4, 6}));

    EXPECT_EQ(GameHelper::getLevelName(3), "SKY");
    EXPECT_EQ(GameHelper::getLevelName(77), "");
    EXPECT_EQ(GameHelper::getRoleName(2), "Eva");
    EXPECT_EQ(GameHelper::getRoleName(0), "");

    UserData* user = UserData::getInstance();
    // A collection is full once the count reaches the number needed: 0 of 5 is not, 5 of 5 is, and
    // 13 of 14 for role 2 is not. An id without a row is never full, unlike a row that needs 0.
    EXPECT_FALSE(GameHelper::levelIsCollectionPlena(3));
    user->setMusicCollection(3, 5);
    EXPECT_TRUE(GameHelper::levelIsCollectionPlena(3));
    EXPECT_TRUE(GameHelper::levelIsCollectionPlena(4));   // needs none
    EXPECT_FALSE(GameHelper::levelIsCollectionPlena(9));  // no row
    user->setRoleCollection(2, 13);
    EXPECT_FALSE(GameHelper::roleIsCollectionPlena(2));
    EXPECT_FALSE(GameHelper::roleIsCollectionPlena(11));
}

TEST_F(GameHelperMenusTest, PrizeWalkStopsAtTheTablesRowCount) {
    writeFixture("csv/raffleRewards.csv",
                 "ID,FileName,Award_Sum,Probability,Award_Type,Level_ID,Role_ID\r\n"
                 "1,c.png,x1,1,4,0,0\r\n"
                 "2,c.png,x1,1,4,0,0\r\n"
                 "3,c.png,x1,1,4,0,0\r\n");
    // Three prizes and the header give a count of 4, so the walk takes ids 1 to 3 and does not ask
    // for id 4.
    EXPECT_EQ(GameHelper::loadRewardsInfo().size(), 3u);
}

// A carousel cell with the widgets the menu's scene file gives it.
struct Cell {
    eng::ui::Layout* layout;
    eng::Sprite* cover;
    eng::Node* isNew;
    eng::Node* cdLabel;
    eng::Sprite* degree;
    eng::ui::Text* completion;

    Cell() {
        layout = eng::ui::Layout::create();
        // The layout has no parent to keep it, so the cell holds a reference until its destructor
        // gives it back. The other pointers are borrowed from the layout's tree and end with it.
        // Do not copy a Cell, because each copy would release the same layout again.
        layout->retain();
        eng::Node* centerBg = eng::Node::create();
        // Only the layout is handed to setCdSpriteFram, so the names and the nesting set here are
        // how it can reach the widgets. They must stay the same as in the menu's scene file.
        centerBg->setName("centerBg");
        layout->addChild(centerBg);
        cover = eng::Sprite::create();
        cover->setName("s_musicCenter");
        centerBg->addChild(cover);
        eng::Node* shadow = eng::Node::create();
        shadow->setName("cdLabelShadow");
        centerBg->addChild(shadow);
        isNew = eng::Sprite::create();
        isNew->setName("s_new");
        centerBg->addChild(isNew);
        cdLabel = eng::Node::create();
        cdLabel->setName("cd_label");
        cdLabel->setContentSize({200, 40});
        shadow->addChild(cdLabel);
        degree = eng::Sprite::create();
        degree->setName("completion_degree");
        cdLabel->addChild(degree);
        completion = eng::ui::Text::create("", "Arial", 20);
        completion->setName("T_Level_completion");
        cdLabel->addChild(completion);
    }
    ~Cell() { layout->release(); }
};

class CarouselCellTest : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        // The sheets must be in the cache before a cell is filled or compared, because both sides
        // refer to frames by name.
        auto* frames = eng::SpriteFrameCache::getInstance();
        frames->addSpriteFramesWithFile("res/gaming/ui/menu1.plist");
        frames->addSpriteFramesWithFile("res/common/level_cover_sheet.plist");
    }
    static bool shows(eng::Sprite* sprite, const char* frame) {
        // Compares against the cached frame of that name, so a cover with the right size but the
        // wrong level fails.
        return sprite->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }
};

TEST_F(CarouselCellTest, CellsShowTheLevelsAroundTheCurrentOneAndWrap) {
    struct Case {
        // Cells 0 to 4 show the index current + cell - 2, so cell 3 at 6 shows index 7. Cell 5
        // lies three to the left and cell 6 three to the right. Indices run from 0 to 24 and wrap
        // by 25 at both ends. An index is not a level number: index 0 is level 7 and index 1 is
        // level 1.
        int cell, current;
        const char* cover;
    } cases[] = {
        {2, 0, "level_cover_7.png"},   // the centre shows the current index: level 7 first
        {0, 2, "level_cover_7.png"},   // two to the left
        {5, 1, "level_cover_24.png"},  // 1 - 3 + 25 = index 23: level 24
        {6, 23, "level_cover_1.png"},  // 23 + 3 - 25 = index 1: level 1
        {3, 6, "level_cover_8.png"},   // index 7 is level 8
    };
    for (const Case& c : cases) {
        Cell cell;
        GameHelper::setCdSpriteFram(c.cell, cell.layout, c.current);
        EXPECT_TRUE(shows(cell.cover, c.cover)) << "cell " << c.cell << " at " << c.current;
        EXPECT_TRUE(cell.degree->isVisible());
        EXPECT_TRUE(shows(cell.degree, "completion_degree.png"));
        EXPECT_FLOAT_EQ(cell.completion->getPositionX(), 150);
    }
}

TEST_F(CarouselCellTest, CompletionIsCappedAndRaisedToTheBestRun) {
    UserData* user = UserData::getInstance();
    // 130 is more than a full run and is stored as it stands; the limit of 100 is expected when
    // the text is made.
    user->setMusicCompletionOrModel(7, 2, 130, false);
    Cell cell;
    GameHelper::setCdSpriteFram(2, cell.layout, 0);  // level 7
    EXPECT_EQ(cell.completion->getString(), "100 %");

    // The stored completion of 20 lies below the best run of 64. The cell must show the higher
    // value and also write it back, which the read from the save below confirms.
    user->setMusicCompletionOrModel(1, 2, 20, false);
    user->setLevelDate(1, "Completeness", 64);
    Cell second;
    GameHelper::setCdSpriteFram(2, second.layout, 1);  // level 1
    EXPECT_EQ(second.completion->getString(), "64 %");
    EXPECT_EQ(user->getMusicCompletionOrModel(1, 2), 64);

    // The same cell is filled again after the flag changes, so the "new" badge has to follow the
    // save at each fill.
    user->setLevelIsNew(1, true);
    GameHelper::setCdSpriteFram(2, second.layout, 1);
    EXPECT_TRUE(second.isNew->isVisible());
}

TEST_F(CarouselCellTest, WorldLevelCellCarriesItsOwnTitles) {
    for (auto language : {eng::LanguageType::English, eng::LanguageType::Chinese}) {
        // Changed inside the loop, so the cell's texts must follow the language at the time of
        // filling and not one remembered from the first turn.
        eng::Device::setCurrentLanguage(language);
        const bool chinese = language == eng::LanguageType::Chinese;
        Cell cell;
        // With cell 2 the index is the current one, and 24 is the last of the 25: the world level,
        // which has no completion to show.
        GameHelper::setCdSpriteFram(2, cell.layout, 24);
        ASSERT_NE(cell.cover->getTexture(), nullptr);  // "res/common/wd_cover%d.png" of this run
        EXPECT_EQ(cell.cover->getContentSize(), eng::Size(160, 160));
        EXPECT_FALSE(cell.degree->isVisible());
        EXPECT_EQ(cell.completion->getString(), chinese ? "100+预备关卡" : "100+ Prep Levels");
        EXPECT_FLOAT_EQ(cell.completion->getPositionX(), 110);
        // The cast gives null both for a missing child and for a child of another type, so the
        // assertions below cover both.
        auto* title = dynamic_cast<eng::Label*>(cell.cover->getChildByTag(98));
        auto* subtitle = dynamic_cast<eng::Label*>(cell.cover->getChildByTag(99));
        ASSERT_NE(title, nullptr);
        ASSERT_NE(subtitle, nullptr);
        EXPECT_EQ(title->getString(), "WORLD LEVEL");
        EXPECT_EQ(subtitle->getString(), chinese ? "精选随机关卡" : "SELECTED RANDOM");
        EXPECT_EQ(subtitle->isBold(), chinese);
        EXPECT_FALSE(title->isBold());
        EXPECT_EQ(title->getPosition(), eng::Vec2(20, 44));
        EXPECT_EQ(subtitle->getPosition(), eng::Vec2(20, 96));

        // Refilling the cell with a song level takes the world titles away.
        GameHelper::setCdSpriteFram(2, cell.layout, 0);
        // Cells are reused while the carousel turns, and titles left behind would stand over the
        // next level's cover.
        EXPECT_EQ(cell.cover->getChildByTag(98), nullptr);
        EXPECT_EQ(cell.cover->getChildByTag(99), nullptr);
    }
}

TEST_F(CarouselCellTest, RoleCellShowsTheStandingAnimationOrNothing) {
    eng::ui::Layout* cell = eng::ui::Layout::create();
    cell->setContentSize({300, 400});
    eng::Sprite* girl = eng::Sprite::create();
    girl->setName("s_girl");
    cell->addChild(girl);
    eng::Sprite* lock = eng::Sprite::create();
    lock->setName("image_lock");
    cell->addChild(lock);

    // The role is the first argument plus the third minus 2, so 0 + 3 - 2 gives role 1. The
    // animation is added under tag 12 and takes the place of the still picture, which is hidden.
    GameHelper::addGirlAnimation(0, cell, 3);  // role 1
    auto* animation = dynamic_cast<eng::spine::SkeletonAnimation*>(cell->getChildByTag(12));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getPosition(), eng::Vec2(150, 19));
    EXPECT_FALSE(girl->isVisible());
    EXPECT_FALSE(lock->isVisible());
    EXPECT_EQ(lock->getLocalZOrder(), 2);

    // 1 + 4 - 2 = 3. This role has a picture instead of an animation, so the animation left from
    // the previous fill must go or both would be drawn.
    GameHelper::addGirlAnimation(1, cell, 4);  // role 3 as a picture
    EXPECT_EQ(cell->getChildByTag(12), nullptr);
    ASSERT_NE(girl->getTexture(), nullptr);
    EXPECT_EQ(girl->getContentSize(), eng::Size(260, 420));

    eng::LogCapture capture;
    // 0 + 20 - 2 = 18. The log is captured from here on, but the checks look only at the cell: no
    // child with tag 12 may be added.
    GameHelper::addGirlAnimation(0, cell, 20);  // role 18 has no skeleton: nothing, no crash
    EXPECT_EQ(cell->getChildByTag(12), nullptr);
    GameHelper::addGirlAnimation(0, cell, 1);   // 0 + 1 - 2 = -1 -> 24: none either
    EXPECT_EQ(cell->getChildByTag(12), nullptr);
}

TEST_F(GameHelperMenusTest, UptimeStampsGateByPhoneUptime) {
    // Without the phone, uptime reads 0: the first ask stamps 0 and is always yes.
    EXPECT_TRUE(GameHelper::isReachTime(60, "KEY_A"));
    EXPECT_TRUE(GameHelper::isReachTime(60, "KEY_A"));  // a 0 stamp never holds a gate
    // Stores the 0 by hand under a fresh key, which separates reading an existing stamp from the
    // first ask that writes one.
    UserData::getInstance()->setStartingUpBykey(0, "KEY_B");
    EXPECT_TRUE(GameHelper::isReachTime(0, "KEY_B"));
    EXPECT_EQ(GameHelper::getUserStartingUpTime(), static_cast<long>(kStartTime));
}

}  // namespace
