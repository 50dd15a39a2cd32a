/*
 * Drives the menu scene with simulated touches, keys, clock changes and notifications, then checks
 * what follows in the scene, the saved user data, the music played and the scene coming next. A
 * test writes its stored state first, calls open() to build a menu on a stored carousel index, and
 * usually waits in settle() until the carousel rests and input is open, because earlier gestures
 * would meet a locked menu. Tests that loop over cases call freshCase() before each one, so that
 * play counts and saved values do not carry over. The popup tests skip settle() and let 0.6 s pass
 * instead, enough for the chain that starts 0.5 s after creation.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/data/FormatString.h"
#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "economy/ConcessionsGiftUI.h"
#include "economy/DailyTasksUI.h"
#include "economy/GameLuckyDrawLayer.h"
#include "economy/GameShopLayer.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/Transition.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "menus/GameMenuScene.h"
#include "menus/GameSelectRole.h"
#include "menus/GameSettingLayer.h"
#include "run/GameLoadingScene.h"
#include "social/GameMarketinPop.h"
#include "social/GameRankLayer.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

namespace {

using testing_support::Harness;
using testing_support::playCount;
using Key = eng::EventKeyboard::KeyCode;

constexpr char kActivityEnd[] = "com/framework/common/GameActivity.end";
constexpr char kAds[] = "com/framework/common/AdsMgr";
// In seconds, the unit of the clock, so a case can move it by whole days: 31 * kDay lands a month
// later, -kDay on the day before.
constexpr double kDay = 86400;

// Takes a level id, not a carousel index. Index 0 holds level 7, so the music expected there is
// "backgroundMusic/LevelBackground7.mp3".
std::string musicOf(int levelId) { return formatString("backgroundMusic/LevelBackground%d.mp3", levelId); }

// Scene points of the scene file: the carousel's discs sit at y 320 (the area starts at 170,
// the discs at half its 300 height); its width is the visible 1136.
eng::Vec2 disc(float fraction) { return {fraction * 1136, 320}; }
const eng::Vec2 kFarLeft = disc(0.14f);
const eng::Vec2 kLeft = disc(0.32f);
const eng::Vec2 kCentre = disc(0.5f);
const eng::Vec2 kRight = disc(0.68f);
const eng::Vec2 kFarRight = disc(0.86f);
const eng::Vec2 kStartButton = {568, 90};
const eng::Vec2 kRankButton = {70, 570};

// Shared base of the menu tests. It holds the menu under test and the waits and lookups that let a
// test speak of the carousel, the settle and the coming scene rather than of frames and nodes.
class MenuTest : public Harness {
protected:
    // The base set-up has to run first. The cover sheet is loaded here because
    // discsShowTheLevelsAround() looks its expected frames up by name in the cache.
    void SetUp() override {
        Harness::SetUp();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/common/level_cover_sheet.plist");
    }
    // Whether the visible discs 0..4 show the covers of the levels around the current index
    // (the world level's cover is a picture of its own and is left out).
    bool discsShowTheLevelsAround() const {
        // Disc 2 is the centre, so disc p shows the level p - 2 places from the current index.
        // Adding 25 before the remainder keeps it from going negative: at index 0, disc 0 gives (0
        // - 2 + 25) % 25 = 23.
        static constexpr int kOffsets[5] = {-2, -1, 0, 1, 2};
        for (int p = 0; p < 5; ++p) {
            const int level = GameHelper::getLevelIdAt((menu->getCurMusicIndex() + kOffsets[p] + 25) % 25);
            if (level == 25) continue;
            auto* cover = dynamic_cast<eng::Sprite*>(GameHelper::getChild(menu->getPage(p), "s_musicCenter"));
            auto* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(formatString("level_cover_%d.png", level));
            // A disc without a cover sprite counts as a wrong cover, so a missing node fails the
            // test instead of crashing it.
            if (!cover || !cover->isFrameDisplayed(frame)) return false;
        }
        return true;
    }
    // A menu on the stored index; false when it did not come up.
    bool open(int musicIndex = 0) {
        // The index is stored before the scene is created, since the menu takes its starting place
        // from the saved value. Values outside 0 to 24 are passed on as they are, which the
        // bad-save test relies on.
        UserData::getInstance()->setUserMusicID(musicIndex);
        runScene(GameMenuScene::createScene());
        menu = runningLayer<GameMenuScene>();
        return menu != nullptr;
    }
    // 0.5 s after creation the chain settles the carousel; "in" then opens input.
    bool settle() {
        // All three conditions are needed: a level id of 0 means that no music has been settled on
        // yet, and the two flags say that touches are taken and that the discs may turn. The
        // result is false if this does not happen within 2 s.
        return advanceUntil([&] { return menu->getMusicLevelId() != 0 && menu->getIsCanTouch() && menu->getIsCanMove(); },
                            2.0);
    }
    // The level collection table with only these rows (CR LF each).
    void writeLevelRows(const std::string& rows) {
        writeFixture("csv/levelCollection.csv",
                     "MusicID,Need_Number,GOLD_NUMBER,Convert_Gold,File_Name,Music_Name,LevelImage,DIAMOUND_NUMBER\r\n" + rows);
    }
    // Stricter than getIsCanMove() alone. A turn ends after about 0.2 s and allows the next move,
    // while the settle that follows 0.5 s after the gesture is still pending.
    bool atRest() const { return menu->getIsCanMove() && !menu->getIsPageInPending(); }
    // The scene a fade asked for, or the running one.
    eng::Scene* comingScene() const {
        // A scene that was asked for waits as the next scene before it runs, so that one is looked
        // at first. A fade is itself a scene wrapped around the real target, hence the step to its
        // incoming scene.
        eng::Scene* next = eng::Director::getInstance()->getNextScene();
        eng::Scene* scene = next ? next : runningScene();
        if (auto* fade = dynamic_cast<eng::TransitionFade*>(scene)) return fade->getInScene();
        return scene;
    }
    // True from the moment the fade is asked for. runningLayer<GameSelectRole>() becomes non-null
    // only when the fade is over, so the two together can measure the fade.
    bool leftForRoles() const { return layerOf<GameSelectRole>(comingScene()) != nullptr; }
    // The first child of the menu of type T, or null.
    template <typename T>
    static T* childOf(GameMenuScene* m) {
        // Looks at direct children only and returns the first match. The menu comes as a parameter
        // and the method is static, so lambdas that capture nothing can call it.
        for (eng::Node* child : m->getChildren()) {
            if (T* found = dynamic_cast<T*>(child)) return found;
        }
        return nullptr;
    }

    // Set anew by each open() and not owned here. Once another scene has replaced the menu, use
    // runningLayer() rather than this pointer.
    GameMenuScene* menu = nullptr;
};

// ---- The carousel

enum class Gesture { SwipeRight, SwipeLeft, TapFarLeft, TapLeft, TapRight, TapFarRight };

// Each case checks three moments: the index changes and is saved as soon as the gesture ends, the
// music follows only at the settle, and the discs are back on their slots at the end. The wrap
// cases cross both ends of the ring: 0 - 1 gives 24, and 23 + 2 gives 0.
TEST_F(MenuTest, GesturesTurnTheRingAndTheSettleSavesTheIndexAndPlaysTheCentreMusic) {
    struct Case {
        const char* name;
        int start;
        Gesture gesture;
        int index, levelId;
        int settleFrames;  // from the end of the gesture until the music switches
    } cases[] = {
        // A swipe settles 0.5 s after the finger lifts; a side tap after its 0.5 s turn.
        {"swipe right at 0 wraps to the world level", 0, Gesture::SwipeRight, 24, 25, 30},
        {"swipe left at 24 wraps to the first level", 24, Gesture::SwipeLeft, 0, 7, 30},
        {"far-left tap at 1: two back, wrapping", 1, Gesture::TapFarLeft, 24, 25, 30},
        {"far-right tap at 23: two on, wrapping", 23, Gesture::TapFarRight, 0, 7, 30},
        {"left tap: one back", 5, Gesture::TapLeft, 4, 4, 30},
        {"right tap: one on", 6, Gesture::TapRight, 7, 8, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshCase();
        ASSERT_TRUE(open(c.start));
        ASSERT_TRUE(settle());
        const int startLevel = menu->getCurLevelId();
        // The settle after opening has already played the starting level's music once, so the
        // counts below are taken for the target level, which no case has played before.
        EXPECT_EQ(playCount(musicOf(startLevel)), 1);
        switch (c.gesture) {
            case Gesture::SwipeRight: drag({500, 320}, {640, 320}); break;
            case Gesture::SwipeLeft: drag({640, 320}, {500, 320}); break;
            case Gesture::TapFarLeft: tap(kFarLeft); break;
            case Gesture::TapLeft: tap(kLeft); break;
            case Gesture::TapRight: tap(kRight); break;
            case Gesture::TapFarRight: tap(kFarRight); break;
        }
        EXPECT_EQ(menu->getCurMusicIndex(), c.index);
        EXPECT_EQ(menu->getCurLevelId(), c.levelId);
        EXPECT_EQ(UserData::getInstance()->getUserMusicID(), c.index) << "saved when the move starts";
        // Leaves a margin of a few frames around the expected moment. With 30 settle frames, 27
        // must pass in silence and the music must have started by frame 32.
        step(c.settleFrames - 3);
        EXPECT_EQ(playCount(musicOf(c.levelId)), 0) << "no music before the settle";
        step(5);
        EXPECT_EQ(playCount(musicOf(c.levelId)), 1);
        EXPECT_EQ(menu->getMusicLevelId(), c.levelId);
        EXPECT_EQ(UserData::getInstance()->playingMusicName, musicOf(c.levelId));
        EXPECT_GE(UserData::getInstance()->playingMusicID, 0);
        // The music switches before the discs are ready, so the layout is checked only after the
        // turn, the settle and the input lock are all over.
        ASSERT_TRUE(advanceUntil([&] { return atRest() && menu->getIsCanTouch(); }, 1.0));
        // The rest layout: every disc back on its slot at its slot's size, the centre's
        // shadow alone shown.
        const struct {
            // Discs 5 and 6 are the spare pair beyond the five visible ones. They rest at the x of
            // discs 1 and 3 but at scale 0.5 instead of 0.75, so a swap between the pairs would
            // show in the size check.
            float x, scale;
        } slots[7] = {{0.14f, 0.5f}, {0.32f, 0.75f}, {0.5f, 1}, {0.68f, 0.75f}, {0.86f, 0.5f}, {0.32f, 0.5f}, {0.68f, 0.5f}};
        for (int p = 0; p < 7; ++p) {
            eng::ui::Layout* page = menu->getPage(p);
            EXPECT_NEAR(page->getPositionX(), slots[p].x * 1136, 0.01) << "disc " << p;
            // Measured inside the carousel area, unlike the touch points: 150 here plus the area's
            // 170 is the y of 320 that the gestures use.
            EXPECT_NEAR(page->getPositionY(), 150, 0.01) << "disc " << p;
            EXPECT_NEAR(GameHelper::getChild(page, "centerBg")->getScale(), slots[p].scale, 1e-4) << "disc " << p;
            EXPECT_EQ(GameHelper::getChild(page, "shadow")->isVisible(), p == 2) << "disc " << p;
        }
        // The centre has to be drawn above both neighbours.
        EXPECT_GT(menu->getPage(2)->getLocalZOrder(), menu->getPage(1)->getLocalZOrder());
        EXPECT_GT(menu->getPage(2)->getLocalZOrder(), menu->getPage(3)->getLocalZOrder());
        EXPECT_TRUE(discsShowTheLevelsAround());
    }
}

// Two quick swipes end on the level they began with. The first one's settle must not fire in
// between, or level 25's music would play, and the last settle must notice that level 7's music is
// already running.
TEST_F(MenuTest, SettlingOnTheLevelWhoseMusicPlaysDoesNotPlayItAgain) {
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(settle());
    drag({500, 320}, {640, 320});  // to 24
    // Waits only for the turn to finish, not for atRest(). Waiting for the settle here would let
    // level 25's music start and defeat the test.
    ASSERT_TRUE(advanceUntil([&] { return menu->getIsCanMove(); }, 0.5));
    drag({640, 320}, {500, 320});  // back to 0 before the first settle
    ASSERT_TRUE(advanceUntil([&] { return atRest(); }, 1.5));
    EXPECT_EQ(menu->getCurLevelId(), 7);
    EXPECT_EQ(playCount(musicOf(7)), 1);
    EXPECT_EQ(playCount(musicOf(25)), 0);
}

// Between the two limits a touch means nothing. A 7 point move is tried first and must leave the
// menu untouched, then a 3 point move on the same spot must count as a tap on the centre disc.
TEST_F(MenuTest, ATouchIsATapOnlyUnderFivePointsAndASwipeOnlyOverTen) {
    ASSERT_TRUE(open(3));
    ASSERT_TRUE(settle());
    press(kCentre);
    move(kCentre + eng::Vec2(7, 0));
    release();
    // Long enough for a turn, a settle or a start to show itself if the touch had wrongly caused
    // one.
    advance(1.5);
    EXPECT_EQ(menu->getCurMusicIndex(), 3) << "5 to 10 points: neither a tap nor a swipe";
    EXPECT_FALSE(leftForRoles());
    EXPECT_TRUE(menu->getIsCanTouch());

    press(kCentre);
    move(kCentre + eng::Vec2(3, 0));
    release();
    EXPECT_FALSE(menu->getIsCanTouch()) << "the centre tap takes input for the start";
    ASSERT_TRUE(advanceUntil([&] { return leftForRoles(); }, 1.0));
    EXPECT_EQ(menu->getCurMusicIndex(), 3);
}

// The finger stays down and moves 20 points a frame, well over the swipe limit, from x 1000 to
// 200. Only moves made while the carousel may turn should count, so the number of turns has to
// equal the number of such frames.
TEST_F(MenuTest, ALongDragTurnsOnceForEachFinishedTurn) {
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(settle());
    eng::Vec2 finger(1000, 320);
    press(finger);
    int turns = 0;
    int turnsAllowed = 0;
    int index = menu->getCurMusicIndex();
    for (int frame = 0; frame < 40; ++frame) {
        // Read before the move, because the move itself may start a turn and clear the flag.
        if (menu->getIsCanMove()) ++turnsAllowed;
        finger.x -= 20;
        move(finger);
        const int now = menu->getCurMusicIndex();
        if (now != index) {
            // Comparing with the last index seen catches a turn that skips a level, and the
            // remainder allows for a wrap from 24 to 0.
            EXPECT_EQ(now, (index + 1) % 25) << "one level per turn";
            ++turns;
            index = now;
        }
        step(1);
    }
    release();
    EXPECT_EQ(turns, turnsAllowed) << "each move at rest turned, no move during a turn did";
    // 40 frames are 0.67 s and a 0.2 s turn takes 12 frames, so turns begin around frames 0, 12,
    // 24 and 36. The lower bound leaves room for a frame or so lost between turns.
    EXPECT_GE(turns, 3);  // 40 frames hold three finished 0.2 s turns and a fourth begun
    EXPECT_LE(turns, 4);
}

// ---- The start action

TEST_F(MenuTest, StartingASongLevelFadesToRoleSelectionInPlayModeOne) {
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(settle());
    ASSERT_EQ(menu->getCurLevelId(), 7);
    tap(kStartButton);
    EXPECT_FALSE(menu->getIsCanTouch());
    ASSERT_TRUE(advanceUntil([&] { return leftForRoles(); }, 0.5)) << "at \"startOver\" of the press";
    EXPECT_EQ(UserData::getInstance()->playMode, 1);
    advance(0.9);
    EXPECT_EQ(runningLayer<GameSelectRole>(), nullptr) << "the fade lasts 1 s";
    ASSERT_TRUE(advanceUntil([&] { return runningLayer<GameSelectRole>() != nullptr; }, 0.3));
}

// The start spends the tickets before role selection; leaving it without a run gives them back.
TEST_F(MenuTest, WorldLevelTicketsComeBackWhenRoleSelectionIsLeftWithoutARun) {
    for (bool run : {false, true}) {
        SCOPED_TRACE(run ? "the run starts" : "Back to the menu");
        freshCase();
        UserData::getInstance()->setUserTicketNumber(4);
        ASSERT_TRUE(open(24));
        ASSERT_TRUE(settle());
        tap(kStartButton);
        // Waits for the running layer, not just for the coming scene, because the next tap and key
        // must reach role selection after the fade.
        ASSERT_TRUE(advanceUntil([&] { return runningLayer<GameSelectRole>() != nullptr; }, 2.0));
        EXPECT_EQ(UserData::getInstance()->getUserTicketNumber(), 1);
        GameSelectRole* roles = runningLayer<GameSelectRole>();
        if (run) {
            tap(GameHelper::getChild(roles, "startLayout"));
            ASSERT_TRUE(advanceUntil([&] { return runningLayer<GameLoadingScene>() != nullptr; }, 3.0));
        } else {
            key(Key::KEY_BACK);
            ASSERT_TRUE(advanceUntil([&] { return runningLayer<GameMenuScene>() != nullptr; }, 3.0));
        }
        EXPECT_EQ(UserData::getInstance()->getUserTicketNumber(), run ? 1 : 4);
    }
}

// Checks both sides of the price: 3 tickets are just enough and leave 0, while 2 are not and must
// stay 2. Play mode 2 is set only when the level starts; a refusal leaves it at 1.
TEST_F(MenuTest, TheWorldLevelSpendsThreeTicketsOrAsksForThem) {
    struct Case {
        int tickets;
        bool starts;
        int ticketsAfter;
    } cases[] = {{3, true, 0}, {2, false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tickets);
        freshCase();
        UserData::getInstance()->setUserTicketNumber(c.tickets);
        ASSERT_TRUE(open(24));
        ASSERT_TRUE(settle());
        tap(kStartButton);
        advance(0.5);
        EXPECT_EQ(UserData::getInstance()->getUserTicketNumber(), c.ticketsAfter);
        EXPECT_EQ(leftForRoles(), c.starts);
        EXPECT_EQ(UserData::getInstance()->playMode, c.starts ? 2 : 1);
        EXPECT_EQ(UserData::getInstance()->librarySongId, -1) << "a random song";
        EXPECT_EQ(menu->getChildByTag(GameMenuScene::kTagUnlockDialog) != nullptr, !c.starts) << "the ticket dialog";
        // Expected in both cases, so neither the refusal nor the start may leave the menu's input
        // locked at this point.
        EXPECT_TRUE(menu->getIsCanTouch());
        if (!c.starts) {
            // Longer than the 1 s fade, so a scene change that merely came late would be caught
            // too.
            advance(1.5);
            EXPECT_EQ(runningLayer<GameMenuScene>(), menu) << "no scene change";
        }
    }
}

// The presses must be dropped, not kept for later: 2 s on, with the turn and settle long over, the
// same menu runs and no scene is waiting. The last tap shows that the same button does act at
// rest, so the earlier silence was due to the movement.
TEST_F(MenuTest, TopButtonsDoNothingWhileTheCarouselMoves) {
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(settle());
    drag({500, 320}, {640, 320});
    ASSERT_FALSE(menu->getIsCanMove());
    tap(kRankButton);
    tap(kStartButton);
    EXPECT_TRUE(menu->getIsCanTouch());
    advance(2.0);
    EXPECT_EQ(runningLayer<GameMenuScene>(), menu);
    EXPECT_EQ(eng::Director::getInstance()->getNextScene(), nullptr);

    tap(kRankButton);  // at rest it acts
    EXPECT_FALSE(menu->getIsCanTouch());
}

// ---- The buttons

TEST_F(MenuTest, ButtonsOpenTheirScreensAtTheirFrameEvents) {
    struct Case {
        const char* name;
        eng::Vec2 point;
        // Called again on each frame until it holds. It gets the menu as an argument because each
        // case builds a new one.
        std::function<bool(GameMenuScene*)> opened;
        int withinFrames;  // the frame press ends with "actionOver" at frame 20
    } cases[] = {
        {"leaderboard", kRankButton, [this](GameMenuScene*) { return layerOf<GameRankLayer>(comingScene()) != nullptr; }, 22},
        {"settings at once", {1066, 570},
         [](GameMenuScene* m) {
             auto* settings = childOf<GameSettingLayer>(m);
             return settings && settings->getLocalZOrder() == 10;
         },
         2},
        {"daily tasks", {966, 570},
         [](GameMenuScene* m) {
             auto* tasks = childOf<DailyTasksUI>(m);
             return tasks && tasks->getLocalZOrder() == 10;
         },
         22},
        {"gold shop", {380, 600},
         [](GameMenuScene* m) { return childOf<GameShopLayer>(m) != nullptr && m->getIsShopOpen(); }, 1},
        {"discount pack, tagged as a dialog of its own Back key", {1046, 140},
         [](GameMenuScene* m) {
             // Found by tag rather than by type alone, since the tag is what makes the menu leave
             // the Back key to the dialog.
             auto* pack = dynamic_cast<ConcessionsGiftUI*>(m->getChildByTag(GameMenuScene::kTagOwnBack));
             return pack && pack->getLocalZOrder() == 100;
         },
         1},
        {"lottery", {1046, 70}, [this](GameMenuScene*) { return layerOf<GameLuckyDrawLayer>(comingScene()) != nullptr; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshCase();
        ASSERT_TRUE(open(0));
        ASSERT_TRUE(settle());
        tap(c.point);
        EXPECT_TRUE(advanceUntil([&] { return c.opened(menu); }, c.withinFrames / 60.0));
    }
}

// The id is read before the tap because the check needs the music that was playing then, whatever
// the user data holds afterwards.
TEST_F(MenuTest, TheLotteryStopsTheMenuMusic) {
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(settle());
    const int music = UserData::getInstance()->playingMusicID;
    ASSERT_GE(music, 0);
    tap(eng::Vec2(1046, 70));
    EXPECT_EQ(eng::AudioEngine::getState(music), eng::AudioEngine::AudioState::ERROR) << "stopped";
}

// Posts the notification itself in place of a closing panel. That one message brings the plus
// marks back, opens the menu's input and clears the shop flag, so it serves the settings and the
// shop alike.
TEST_F(MenuTest, TheShopAndSettingsHideThePlusMarksUntilTheyReportBack) {
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(settle());
    eng::Node* goldAdd = GameHelper::getChild(menu, "s_GoldAdd");
    auto* coin = dynamic_cast<eng::ui::Widget*>(GameHelper::getChild(menu, "b_coin"));
    tap(eng::Vec2(1066, 570));
    EXPECT_FALSE(goldAdd->isVisible());
    EXPECT_FALSE(coin->isTouchEnabled());
    tap(eng::Vec2(380, 600));
    // The second tap lands while the settings are up and must be lost. The same tap works once the
    // notification has come.
    EXPECT_EQ(childOf<GameShopLayer>(menu), nullptr) << "input waits for the settings";
    eng::NotificationCenter::getInstance()->postNotification(kNotificationBackMenu);
    EXPECT_TRUE(goldAdd->isVisible());
    EXPECT_TRUE(coin->isTouchEnabled());
    EXPECT_TRUE(menu->getIsCanTouch());
    tap(eng::Vec2(380, 600));
    EXPECT_TRUE(menu->getIsShopOpen());
    eng::NotificationCenter::getInstance()->postNotification(kNotificationBackMenu);
    EXPECT_FALSE(menu->getIsShopOpen());
}

TEST_F(MenuTest, TheCommunityButtonOpensTheDeveloperPageAndClearsItsDot) {
    java();
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(settle());
    eng::Node* dot = GameHelper::getChild(menu, "s_tkRedDot");
    ASSERT_TRUE(dot->isVisible()) << "a first day shows the dot";
    tap(eng::Vec2(866, 570));
    ASSERT_TRUE(advanceUntil([&] { return menu->getIsCanTouch(); }, 0.5));
    EXPECT_EQ(java().callsOf("com/framework/common/Common.openUrl").size(), 1u);
    EXPECT_FALSE(dot->isVisible());
    // The saved flag is checked as well as the node, because hiding the dot alone would not be
    // remembered.
    EXPECT_FALSE(UserData::getInstance()->getIsShowCommunityRedDot());
}

TEST_F(MenuTest, TheLovedCountLeavesOutEmptyPieces) {
    // Splits into "3", "", "7" and "", of which two count. It is stored before open() because the
    // label is read straight after creation.
    eng::UserDefault::getInstance()->setStringForKey("LOVE_DIS", "3,,7,");
    ASSERT_TRUE(open(0));
    EXPECT_EQ(dynamic_cast<eng::ui::Text*>(GameHelper::getChild(menu, "T_des"))->getString(), "Favorite(2)");
}

// ---- Unlocks

TEST_F(MenuTest, UnlockingLevelTwoNextToTheCentreBringsItThereWithTheCelebration) {
    struct Case {
        int start;
        int index;  // where the carousel settles
    } cases[] = {{0, 2}, {1, 2}, {3, 2}, {5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        freshCase();
        ASSERT_TRUE(open(c.start));
        ASSERT_TRUE(settle());
        // Counted before the unlock, so that exactly one added child proves the celebration, and
        // the same count at the end proves that it has gone.
        const size_t children = menu->getChildrenCount();
        // The notification carries the level id, not the carousel index; for level 2 the two
        // happen to be equal.
        eng::NotificationCenter::getInstance()->postNotification(kNotificationUnlockLevel, eng::Integer::create(2));
        EXPECT_EQ(menu->getChildrenCount(), children + 1) << "the celebration";
        EXPECT_FALSE(menu->getIsCanTouch());
        EXPECT_EQ(menu->getCurMusicIndex(), c.index);
        EXPECT_EQ(menu->getCurLevelId(), c.index == 2 ? 2 : 5);
        ASSERT_TRUE(advanceUntil([&] { return atRest(); }, 1.5));
        // The carousel comes to rest within the celebration's first second, so this tap is too
        // early and must be ignored. After another full second the same tap closes it and gives
        // input back.
        tap(eng::Vec2(300, 560));
        EXPECT_FALSE(menu->getIsCanTouch()) << "the celebration takes no touch in its first second";
        advance(1.0);
        tap(eng::Vec2(300, 560));
        EXPECT_TRUE(menu->getIsCanTouch());
        EXPECT_EQ(menu->getChildrenCount(), children);
    }
}

// ---- The Back key

class MenuBackTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        java();  // records the activity's end
        ASSERT_TRUE(open(0));
        ASSERT_TRUE(settle());
    }
    size_t ends() { return java().callsOf(kActivityEnd).size(); }
    // The frame moves between -height, hidden below the screen, and +height, fully in, so both
    // ends of the slide are compared with exitFrameHeight().
    float exitFrameY() const { return menu->getExitFrame()->getPositionY(); }
    float exitFrameHeight() const { return menu->getExitFrame()->getContentSize().height; }
};

TEST_F(MenuBackTest, TheFirstPressSlidesTheExitFrameInAndASecondWithinOnePointTwoSecondsQuits) {
    ASSERT_NE(menu->getExitFrame(), nullptr);
    EXPECT_NEAR(exitFrameY(), -exitFrameHeight(), 0.01) << "below the bottom edge";
    key(Key::KEY_BACK);
    EXPECT_EQ(menu->getExitFrame()->getNumberOfRunningActions(), 1u);
    step(30);
    EXPECT_NEAR(exitFrameY(), exitFrameHeight(), 0.5) << "in after 0.5 s";
    // 30 + 41 = 71 frames, or 1.183 s, just inside the 1.2 s window, which is 72 frames long.
    step(41);  // 71 frames after the first release
    EXPECT_EQ(ends(), 0u);
    key(Key::KEY_BACK);
    EXPECT_EQ(ends(), 1u);
    step(1);
    EXPECT_TRUE(eng::Director::getInstance()->isEnded()) << "the loop ends";
}

TEST_F(MenuBackTest, ASecondPressAfterTheWindowOnlySlidesTheFrameAgain) {
    key(Key::KEY_BACK);
    // 73 frames are 1.217 s, just past the window. The press then counts as a first one again: the
    // confirm time is back at its full value and the frame slides in anew.
    step(73);
    key(Key::KEY_BACK);
    EXPECT_EQ(ends(), 0u);
    EXPECT_FALSE(eng::Director::getInstance()->isEnded());
    EXPECT_NEAR(menu->getExitConfirmTime(), GameMenuScene::kExitConfirmSeconds, 1e-6);
    step(30);
    EXPECT_NEAR(exitFrameY(), exitFrameHeight(), 0.5);
}

TEST_F(MenuBackTest, OtherKeysDoNothing) {
    key(Key::KEY_SPACE);
    key(Key::KEY_ENTER);
    EXPECT_LT(menu->getExitConfirmTime(), 0);
    EXPECT_FALSE(menu->getExitFrame()->getNumberOfRunningActions() > 0);
}

// Goes through three ways of keeping the key from the menu: a bare node with the tag, a dialog
// that closes itself on the key, and the message box flag. A confirm time still below 0 proves
// each time that the exit was not armed.
TEST_F(MenuBackTest, DialogsThatHandleTheKeyOrAMessageBoxKeepTheMenuOutOfIt) {
    // A dialog of its own Back key, and one that closes on it and stops the press.
    eng::Node* dialog = eng::Node::create();
    menu->addChild(dialog, 100, GameMenuScene::kTagOwnBack);
    key(Key::KEY_BACK);
    EXPECT_LT(menu->getExitConfirmTime(), 0);
    dialog->removeFromParent();

    tap(eng::Vec2(90, 60));  // the loved songs, tag 9999
    ASSERT_NE(menu->getChildByTag(GameMenuScene::kTagOwnBack), nullptr);
    key(Key::KEY_BACK);
    EXPECT_EQ(menu->getChildByTag(GameMenuScene::kTagOwnBack), nullptr) << "the dialog closed";
    EXPECT_LT(menu->getExitConfirmTime(), 0) << "and the same press did not reach the menu";

    // The flag alone is enough, with no box on the screen. Clearing it lets the next press
    // through, which shows that nothing else was holding the key back.
    UserData::getInstance()->isMessageBoxOpen = true;
    advance(1.0);
    key(Key::KEY_BACK);
    EXPECT_LT(menu->getExitConfirmTime(), 0);
    UserData::getInstance()->isMessageBoxOpen = false;
    key(Key::KEY_BACK);
    EXPECT_GT(menu->getExitConfirmTime(), 0);
}

TEST_F(MenuBackTest, TheKeyClosesTheTicketDialogAndGivesInputBack) {
    // Emptied after the menu has opened, since the tickets are counted when the start is pressed.
    UserData::getInstance()->setUserTicketNumber(0);
    eng::NotificationCenter::getInstance()->postNotification(kNotificationGoToWorldLevel);
    // The jump to the world level takes effect at once and leaves the carousel at rest, so the
    // start button can be tapped without another settle().
    ASSERT_EQ(menu->getCurLevelId(), 25);
    tap(kStartButton);
    ASSERT_TRUE(advanceUntil([&] { return menu->getChildByTag(GameMenuScene::kTagUnlockDialog) != nullptr; }, 0.5));
    key(Key::KEY_BACK);
    EXPECT_EQ(menu->getChildByTag(GameMenuScene::kTagUnlockDialog), nullptr);
    EXPECT_TRUE(menu->getIsCanTouch());
    // The pending free run has to be dropped together with the dialog that offered it.
    EXPECT_FALSE(menu->getIsFreeRunPending());
    EXPECT_LT(menu->getExitConfirmTime(), 0) << "closing the dialog is all the press does";
}

// ---- The free gift's video

TEST_F(MenuTest, OnlyTheVideoTheGiftButtonStartedIsMarkedForTheGift) {
    java();  // before the menu asks for a video, so every call is recorded
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(settle());
    eng::ui::Button* gift = menu->getVideoButton();
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->getTitleText(), "Free Gift");

    tap(gift);  // no video ready
    EXPECT_FALSE(menu->getIsGiftVideoPending());
    EXPECT_FALSE(menu->getIsCanTouch()) << "locked for 1 s";
    // Outlasts the 1 s lock, without which the second tap would be lost.
    advance(1.1);

    java().answer(std::string(kAds) + ".isVideoReady", true);
    tap(gift);
    EXPECT_TRUE(menu->getIsGiftVideoPending());
    EXPECT_EQ(java().callsOf(std::string(kAds) + ".showVideo").size(), 1u);
    eng::NotificationCenter::getInstance()->postNotification(kNotificationVideoCompleted);
    EXPECT_FALSE(menu->getIsGiftVideoPending()) << "the completion takes the mark";
}

// At 10:00 midnight is 14 hours off. Moving the clock on by 13:59:59 leaves one second, and one
// more second leaves none.
TEST_F(MenuTest, WithoutGiftsLeftTheButtonCountsDownToLocalMidnight) {
    UserData::getInstance()->setFreeGiftTimes(0);
    // With an older date the daily reset would give the three gifts back and the button would show
    // no countdown.
    UserData::getInstance()->setConcessionsDate(eng::Clock::today().day);  // no reset today
    ASSERT_TRUE(open(0));
    eng::ui::Button* gift = menu->getVideoButton();
    ASSERT_NE(gift, nullptr);
    EXPECT_FALSE(gift->isTouchEnabled());
    EXPECT_EQ(gift->getTitleText(), "14:00:00");  // the clock starts at 10:00
    eng::Clock::advance(13 * 3600 + 59 * 60 + 59);
    // Runs frames so that the button refreshes its text. It does not move the clock itself, or the
    // text would already be at 00:00:00 here.
    advance(1.0);
    EXPECT_EQ(gift->getTitleText(), "00:00:01");
    eng::Clock::advance(1);
    advance(1.0);
    EXPECT_EQ(gift->getTitleText(), "00:00:00") << "at midnight";
}

// ---- Daily resets and the popup chain

TEST_F(MenuTest, TheDailyResetsAndTheOnePopupOfEachMenu) {
    UserData* user = nullptr;
    auto openAndChain = [&] {
        if (!open(0)) return false;
        advance(0.6);  // the chain has run
        // Fetched again after each open, so that the checks read the current user data.
        user = UserData::getInstance();
        return true;
    };
    auto popup = [&]() -> eng::Node* { return menu->getChildByTag(GameMenuScene::kTagOwnBack); };
    const int today = eng::Clock::today().day;  // the 14th

    {
        SCOPED_TRACE("first start, then a second menu");
        ASSERT_TRUE(openAndChain());
        EXPECT_EQ(user->getFreeGiftTimes(), 3);
        EXPECT_EQ(user->getConcessionsDate(), today);
        EXPECT_FALSE(user->getConcessionsGoodsInfo().discount.empty()) << "a pack is drawn";
        EXPECT_EQ(popup(), nullptr) << "the pack flag starts set: no pack on a first start";
        EXPECT_EQ(user->getRunGameDate(), today) << "the popup flags reset after the chain";
        EXPECT_FALSE(user->getIsShowRecommend());
        EXPECT_EQ(user->getRateFollowDay(), 1);
        EXPECT_TRUE(GameHelper::getChild(menu, "s_tkRedDot")->isVisible());

        ASSERT_TRUE(openAndChain());
        EXPECT_NE(dynamic_cast<ConcessionsGiftUI*>(popup()), nullptr) << "the second menu shows the pack";
        // A set flag means that the pack has been shown for the day, which is why the third menu
        // has no popup.
        EXPECT_TRUE(user->getIsShowRecommend());
        ASSERT_TRUE(openAndChain());
        EXPECT_EQ(popup(), nullptr) << "once a day";
    }

    struct Case {
        const char* name;
        double now;  // from the start time, the 14th at 10:00
        // The two resets judge a new day differently. A month later the day of the month is 14
        // again and neither runs. With the clock set back, day 13 differs from the stored 14,
        // which resets the popup flags but does not hand out gifts, a pack or free runs again.
        bool creationReset, popupReset;
    } cases[] = {
        {"the same day", 3600, false, false},
        {"the same day of the month a month later", 31 * kDay, false, false},
        {"the clock set back a day", -kDay, false, true},
        {"a new day", kDay, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshCase();
        user = UserData::getInstance();
        // Everything is stored as already used on the 14th: no gifts, a known pack, the popup
        // shown and role 5's free run spent. Any reset therefore changes a value that can be
        // checked.
        user->setConcessionsDate(today);
        user->setDailyQuestTime(static_cast<long>(kStartTime));
        user->setRunGameDate(today);
        user->setFreeGiftTimes(0);
        user->setIsShowRecommend(true);
        ConcessionsInfo stored;
        stored.coins = {1};
        stored.discount = "stored";
        user->setConcessionsGoodsInfo(stored);
        user->setRoleIsUnlock(false, 5, false, false);
        user->setRoleIsCanFreeRun(5, false);  // its free run used
        // Set after the stored state and before the menu is created, because the creation is what
        // compares the dates.
        eng::Clock::setFixed(kStartTime + c.now);
        ASSERT_TRUE(openAndChain());
        EXPECT_EQ(user->getFreeGiftTimes(), c.creationReset ? 3 : 0);
        EXPECT_EQ(user->getRoleIsCanFreeRun(5), c.creationReset) << "a locked role's free run comes back each day";
        const ConcessionsInfo pack = user->getConcessionsGoodsInfo();
        EXPECT_EQ(pack.discount != "stored", c.creationReset) << "a new pack";
        if (c.creationReset) {
            EXPECT_FALSE(pack.discount.empty());
            EXPECT_FALSE(pack.coins.empty()) << "every level and role is open: the pack is gold";
        }
        EXPECT_EQ(user->getRunGameDate(), c.popupReset ? eng::Clock::today().day : today);
        EXPECT_EQ(user->getIsShowRecommend(), !c.popupReset);
        // Even where the flags are reset, this menu's chain ran while the pack still counted as
        // shown.
        EXPECT_EQ(popup(), nullptr);
    }
}

// The stored day 13 makes the 14th a new day, and the counter at 3 goes to 4 and wraps to 0, which
// clears the turn flag. A cleared flag means that the turn is due. The second menu shows the pack,
// the third takes the turn, shows nothing and sets the flag again.
TEST_F(MenuTest, EveryFourthNewDayOneRateOrFollowTurnShowsNothing) {
    UserData* user = UserData::getInstance();
    user->setRateFollowDay(3);
    user->setRateFollowTurn(true);
    user->setRunGameDate(13);
    ASSERT_TRUE(open(0));
    advance(0.6);
    EXPECT_FALSE(user->getRateFollowTurn()) << "the day counter wrapped";
    EXPECT_EQ(user->getRateFollowDay(), 0);

    ASSERT_TRUE(open(0));
    advance(0.6);
    EXPECT_NE(dynamic_cast<ConcessionsGiftUI*>(menu->getChildByTag(GameMenuScene::kTagOwnBack)), nullptr);

    ASSERT_TRUE(open(0));
    advance(0.6);
    EXPECT_EQ(menu->getChildByTag(GameMenuScene::kTagOwnBack), nullptr) << "the rate/follow turn shows nothing";
    EXPECT_TRUE(user->getRateFollowTurn()) << "and re-arms the next one";
}

// The first menu only resets the flags. On the second both the gift and the pack are due; the gift
// wins, and the pack's flag stays unset so that it can still come later.
TEST_F(MenuTest, APendingLevelTwoGiftComesFirst) {
    writeLevelRows("2,8,0,140,LevelMap2,NEON PULSE,level_cover_2,0\r\n");
    UserData* user = UserData::getInstance();
    user->setIsPlayedLevelOne(true);
    user->setRunGameDate(13);  // the pack is also due
    ASSERT_TRUE(open(0));
    advance(0.6);
    ASSERT_TRUE(open(0));
    advance(0.6);
    auto* pop = dynamic_cast<GameMarketinPop*>(menu->getChildByTag(GameMenuScene::kTagOwnBack));
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->getPopType(), 3);
    // The 8 is Need_Number from the row written above: the gift fills the level's collection
    // completely.
    EXPECT_EQ(user->getMusicCollection(2), 8);
    EXPECT_FALSE(user->getIsShowRecommend()) << "the pack waits for a later menu";
}

// The table has a row for level 3 only, so the gift for level 2 cannot be given. Both dates are
// set to today and the pack is marked as not shown, so it is due in this first menu and proves
// that the chain went on.
TEST_F(MenuTest, AGiftLevelWithoutACollectionRowIsSkippedWithALogLine) {
    writeLevelRows("3,5,0,0,LevelMap3,SKY,level_cover_3,0\r\n");
    UserData* user = UserData::getInstance();
    user->setIsPlayedLevelOne(true);
    user->setIsShowRecommend(false);
    user->setConcessionsDate(eng::Clock::today().day);
    user->setRunGameDate(eng::Clock::today().day);
    eng::LogCapture log;
    ASSERT_TRUE(open(0));
    advance(0.6);
    EXPECT_TRUE(log.contains("level 2 has no collection row"));
    EXPECT_NE(dynamic_cast<ConcessionsGiftUI*>(menu->getChildByTag(GameMenuScene::kTagOwnBack)), nullptr)
        << "the chain goes on to the next branch";
}

// ---- Bad saves and unlocks

TEST_F(MenuTest, AStoredMusicIdOutsideTheOrderStartsAtTheFirstLevelAndIsCorrected) {
    eng::LogCapture log;
    ASSERT_TRUE(open(31));
    EXPECT_TRUE(log.contains("stored music id 31"));
    EXPECT_EQ(menu->getCurMusicIndex(), 0);
    EXPECT_EQ(menu->getCurLevelId(), 7);
    ASSERT_TRUE(settle());
    EXPECT_EQ(UserData::getInstance()->getUserMusicID(), 0);
}

TEST_F(MenuTest, ABrokenSceneFileLeavesAnEmptyMenuThatStillAnswersInput) {
    // JSON cut off in the middle, so that the parse fails and the menu finds none of its nodes.
    writeFixture("res/scene/GameMenuIos.csb", "{ \"version\": 1, \"root\": ");
    eng::LogCapture log;
    ASSERT_TRUE(open(0));
    EXPECT_TRUE(log.contains("GameMenuIos.csb"));
    // Time passes before and after the input, so that delayed steps and the handlers both run
    // against missing nodes. The test passes if the same menu is still running at the end.
    advance(1.0);
    tap(kCentre);
    drag({500, 320}, {640, 320});
    tap(kStartButton);
    key(Key::KEY_BACK);
    advance(1.0);
    EXPECT_EQ(runningLayer<GameMenuScene>(), menu);
}

// The settle a swipe leaves pending would replay "in" under a top button's panel, and "in"
// ending opened the menu's input beneath it.
TEST_F(MenuTest, ATopButtonCancelsThePendingSettleAndItsPanelKeepsTheMenuLocked) {
    ASSERT_TRUE(open(5));
    ASSERT_TRUE(settle());
    drag({640, 320}, {500, 320});
    ASSERT_TRUE(menu->getIsPageInPending());
    // 15 frames are 0.25 s, past the 0.2 s turn but short of the settle at 0.5 s. Only in this gap
    // does a top button act while a settle is pending.
    step(15);  // the turn is over, the settle not yet
    eng::Node* settings = GameHelper::getChild(GameHelper::getChild(menu, "b_setting_frame"), "button");
    ASSERT_NE(settings, nullptr);
    tap(settings);
    EXPECT_FALSE(menu->getIsPageInPending());
    // Far beyond the moment of the cancelled settle, so if it still ran, it would have opened the
    // input by now.
    advance(2.0);
    ASSERT_NE(childOf<GameSettingLayer>(menu), nullptr);
    EXPECT_FALSE(menu->getIsCanTouch()) << "no input under the panel";
    tap(kStartButton);
    advance(1.0);
    EXPECT_FALSE(leftForRoles());
}

// A scene file without one of the seven discs: a turn cannot start, and input stays.
TEST_F(MenuTest, ATurnThatCannotStartForAMissingDiscLeavesTheTopButtonsLive) {
    std::string file = readFile(std::string(BLENVIK_ASSETS_DIR) + "/res/scene/GameMenuIos.csb");
    const size_t at = file.find("\"page7\"");
    ASSERT_NE(at, std::string::npos);
    // The search text includes the quotes, so it matches the whole name, and both strings have 7
    // characters. The file stays valid and just one disc can no longer be found.
    file.replace(at, 7, "\"pageX\"");
    for (bool swipe : {true, false}) {
        SCOPED_TRACE(swipe ? "a swipe" : "a side tap");
        freshCase();
        writeFixture("res/scene/GameMenuIos.csb", file);
        ASSERT_TRUE(open(5));
        ASSERT_TRUE(settle());
        if (swipe) {
            drag({500, 320}, {640, 320});
        } else {
            tap(kLeft);
        }
        advance(1.5);
        // If the failed turn left the carousel marked as moving, the top buttons would ignore
        // presses from then on. The rank button locking input below shows that they still work.
        EXPECT_TRUE(menu->getIsCanMove());
        tap(kRankButton);
        EXPECT_FALSE(menu->getIsCanTouch()) << "the rank button took the press";
    }
}

// Calls the celebration directly for level 9, which the table does not list. The missing picture
// may cost only a log line: the celebration still locks the input, and a tap after its first
// second still closes it.
TEST_F(MenuTest, TheUnlockCelebrationWithoutACollectionRowShowsNoPicture) {
    writeLevelRows("3,5,0,0,LevelMap3,SKY,level_cover_3,0\r\n");
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(settle());
    // Created only after the menu has settled, so the line it looks for comes from the celebration
    // and not from the opening.
    eng::LogCapture log;
    menu->showUnlockLevel(9);
    EXPECT_TRUE(log.contains("level 9 has no collection row"));
    EXPECT_FALSE(menu->getIsCanTouch());
    advance(1.1);
    tap(eng::Vec2(300, 300));  // the celebration closes on a tap once it takes touches
    EXPECT_TRUE(menu->getIsCanTouch());
}

}  // namespace
