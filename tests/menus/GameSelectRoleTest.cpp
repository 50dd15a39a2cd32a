/*
 * Drives the role selection screen in a running scene and checks both what it shows and what it
 * saves: the five-panel carousel, the start button and Back key, the unlock dialog, and the gift
 * and celebration of role 2. A test prepares UserData, calls open(), then sends taps, drags or
 * keys and steps frames until the result is due. The helpers that reach into panels, labels or the
 * start button go through the pointer set by open(), so open() must come first. Times are counted
 * in frames of 1/60 s: 18 frames are 0.3 s.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/media/SoundMgr.h"
#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "dialogs/MessageBoxUI.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/Transition.h"
#include "engine/platform/AudioEngine.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "menus/GameMenuScene.h"
#include "menus/GameSelectRole.h"
#include "run/GameLoadingScene.h"
#include "social/ConfirmFollowUI.h"
#include "social/GameMarketinPop.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;

// The unlock dialog's scene file, with the names the screen fills.
constexpr const char* kUnlockDialog = R"({"version": 1, "root": {"type": "Layer", "name": "UnlockTipsWindow",
  "size": [1136, 640], "children": [{"type": "Layout", "name": "root", "size": [600, 400], "position": [268, 120],
  "children": [
    {"type": "Text", "name": "t_Title"}, {"type": "Text", "name": "t_quantity"},
    {"type": "Sprite", "name": "s_fragment"}, {"type": "Text", "name": "t_Content"}, {"type": "Text", "name": "t_tips"},
    {"type": "Button", "name": "btn_free", "size": [100, 50], "position": [100, 60], "touch": true},
    {"type": "Button", "name": "btn_unlock", "size": [100, 50], "position": [300, 60], "touch": true},
    {"type": "Button", "name": "btn_back", "size": [50, 50], "position": [560, 360], "touch": true},
    {"type": "Layout", "name": "btn_freePlay", "size": [100, 50], "position": [450, 40], "touch": true,
     "children": [{"type": "Text", "name": "freeText"}, {"type": "Text", "name": "tipsText"}]}]}]}})";

// Keeps the opened screen and short ways to its parts. Tests that loop over cases call freshCase()
// and then open() again, so a node fetched in one case must not be used in the next; it belongs to
// the earlier screen.
class GameSelectRoleTest : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        // The menus' sheet, as the way into the menus has loaded it.
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/gaming/ui/menu1.plist",
                                                                      "res/gaming/ui/menu1.png");
    }

    // The role is stored before the scene is created, because the screen takes its middle role
    // from UserData while it opens. EXPECT is used since ASSERT cannot return from a function with
    // a result, so a null screen is reported but still handed back.
    GameSelectRole* open(int role) {
        UserData::getInstance()->setUserRoleID(role);
        runScene(GameSelectRole::createScene());
        screen = runningLayer<GameSelectRole>();
        EXPECT_NE(screen, nullptr);
        return screen;
    }

    // Positions count from 0 at the left to 4 at the right, and 2 is the middle. The position
    // belongs to the place on screen, not to a role: after a turn the same position shows another
    // role.
    eng::ui::Layout* panel(int position) const { return screen->getPageLayouts().at(position); }
    eng::Node* projection(int position) const { return panel(position)->getChildByName("character_projection"); }
    // The centre is taken in the panel's own space and then converted to world space, because taps
    // and drags are sent in world coordinates.
    eng::Vec2 middle() const {
        const eng::Size size = panel(2)->getContentSize();
        return panel(2)->convertToWorldSpace(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
    }
    // Gives "(none)" when the label is missing or is not a Text, so a test can tell a missing
    // label from one that is present but empty.
    std::string fragmentText() const {
        auto* text = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(screen, "t_fragmentNumber"));
        return text ? text->getString() : "(none)";
    }
    // Reads the stored role, which can differ from getCurRoleIndex() for a moment: in a two-step
    // turn the second step moves the index one frame before it is stored.
    int savedRole() const { return UserData::getInstance()->getUserRoleID(); }
    // A drag of (dx, dy) view units (y down) from the middle panel.
    void swipe(float dx, float dy) { drag(middle(), middle() + eng::Vec2(dx, -dy)); }
    bool loadingSceneRuns() const { return runningLayer<GameLoadingScene>() != nullptr; }
    // True only while a fade is the running scene and the menu is the scene coming in. Once the
    // menu itself runs this is false again, so tests poll it with advanceUntil() instead of
    // looking once at the end.
    bool fadingToMenu() const {
        auto* fade = dynamic_cast<eng::TransitionFade*>(runningScene());
        return fade && layerOf<GameMenuScene>(fade->getInScene());
    }
    void tapStart() { tap(GameHelper::getChild(screen, "startLayout")); }

    // A plain pointer to the layer of the running scene, null until open() is called and replaced
    // by each later open().
    GameSelectRole* screen = nullptr;
};

// ---- The carousel

TEST_F(GameSelectRoleTest, CarouselTurnsOnTheRingAndStoresTheMiddleRole) {
    // The panel names count from 1 but panel() counts from 0, so TapPanel5 taps panel(4) and
    // TapPanel1 taps panel(0).
    enum class Gesture { SwipeRight, SwipeLeft, Diagonal, TapPanel5, TapPanel4, TapPanel1, TapPanel2 };
    struct Case {
        // The role stored before the screen opens; the last field, middle, is the role expected in
        // the middle and in the save once the turn has ended.
        int role;
        Gesture gesture;
        int middle;
    } cases[] = {
        {1, Gesture::SwipeRight, 11},  // d = +20 turns towards lower ids, past 1 to 11
        {11, Gesture::SwipeLeft, 1},   // d = -20 turns towards higher ids, past 11 to 1
        {5, Gesture::Diagonal, 5},     // (-10, +10): d = 0
        {10, Gesture::TapPanel5, 1},   // two steps: 11, then 1
        {11, Gesture::TapPanel4, 1},
        {2, Gesture::TapPanel1, 11},   // two steps: 1, then 11
        {1, Gesture::TapPanel2, 11},
    };
    for (const Case& c : cases) {
        freshCase();
        SCOPED_TRACE(testing::Message() << "role " << c.role << " gesture " << static_cast<int>(c.gesture));
        // gtest calls SetUp() once per test, before this loop, so each case loads the sheet again
        // after freshCase() and before the screen opens.
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/gaming/ui/menu1.plist",
                                                                      "res/gaming/ui/menu1.png");
        open(c.role);
        switch (c.gesture) {
            case Gesture::SwipeRight: swipe(20, 0); break;
            case Gesture::SwipeLeft: swipe(-20, 0); break;
            // The two parts of the drag cancel out, so no turn may start. It must not count as a
            // tap on the middle panel either: that would start a run and lock input, and the
            // getIsCanTouch() check below would fail.
            case Gesture::Diagonal: swipe(-10, 10); break;
            case Gesture::TapPanel5: tap(panel(4)); break;
            case Gesture::TapPanel4: tap(panel(3)); break;
            case Gesture::TapPanel1: tap(panel(0)); break;
            case Gesture::TapPanel2: tap(panel(1)); break;
        }
        // One second is enough for the longest case. A two-step turn takes 18 frames, one frame
        // between the steps and 18 more, 37 frames or about 0.62 s.
        ASSERT_TRUE(advanceUntil([&] { return screen->getIsCanMove(); }, 1.0));
        EXPECT_EQ(screen->getCurRoleIndex(), c.middle);
        EXPECT_EQ(savedRole(), c.middle);
        EXPECT_TRUE(screen->getIsCanTouch());
        // Snapped back to rest: the middle panel at full size in the middle, the outer ones small.
        EXPECT_FLOAT_EQ(panel(2)->getScale(), 1.0f);
        EXPECT_FLOAT_EQ(panel(0)->getScale(), 0.5f);
        EXPECT_FLOAT_EQ(panel(4)->getScale(), 0.5f);
        // The left margin is 1136 * 0.029 = 32.944 and panels stand 214 apart, so position 2 rests
        // at 32.944 + 428 = 460.944. A turn that ended without snapping back would miss this.
        EXPECT_NEAR(panel(2)->getPositionX(), 1136 * 0.029f + 214 * 2, 1e-3);
        // The outer panels show their neighbours on the ring.
        auto* left = dynamic_cast<eng::Sprite*>(projection(0)->getChildByName("s_girl"));
        // Position 0 lies two places lower on the ring than the middle. With role 1 in the middle
        // that is role 10, counted 1, 11, 10.
        const int leftRole = GameSelectRole::roleAt(c.middle, 0);
        ASSERT_NE(left->getTexture(), nullptr);
        // The ".png" is part of the searched text so that role 1 cannot match by accident:
        // "girl_1" alone is also found in "girl_10.png" and "girl_11.png".
        EXPECT_NE(left->getTexture()->getPath().find("girl_" + std::to_string(leftRole) + ".png"), std::string::npos);
    }
}

// Follows a turn from 10 over 11 to 1 frame by frame. Each step moves the index and stores the
// role, and input for turning stays refused from the first step to the end of the second, with no
// gap between them in which a touch could slip in.
TEST_F(GameSelectRoleTest, TapOnTheLastPanelTurnsTwoStepsOneFrameApart) {
    open(10);
    tap(panel(4));
    // The first step moves the index and stores the role at the tap itself, before a single frame
    // has run.
    EXPECT_EQ(screen->getCurRoleIndex(), 11);
    EXPECT_EQ(savedRole(), 11);
    int frames = 0;
    // The limit of 60 frames ends the loop if the second step never comes; the count below then
    // fails instead of the test hanging.
    while (screen->getCurRoleIndex() == 11 && frames < 60) {
        step();
        ++frames;
    }
    EXPECT_EQ(frames, 18) << "the first step is 0.3 s";
    EXPECT_EQ(screen->getCurRoleIndex(), 1);
    EXPECT_EQ(savedRole(), 11) << "the second step stores its role when it starts";
    EXPECT_FALSE(screen->getIsCanMove());
    // One frame is about 0.0167 s, longer than the 0.01 s gap, so the second step starts here and
    // stores role 1.
    step();  // 0.01 s later
    EXPECT_EQ(savedRole(), 1);
    EXPECT_FALSE(screen->getIsCanMove());
    // These 17 frames and the one after them make the 18 frames of the second step, so turning
    // must still be refused here and allowed one frame later.
    step(17);
    EXPECT_FALSE(screen->getIsCanMove());
    step();
    EXPECT_TRUE(screen->getIsCanMove());
    EXPECT_EQ(savedRole(), 1);
    EXPECT_EQ(fragmentText(), "Phyllis");
}

// A touch during a turn has to be dropped, not kept for later. Both gestures sent here would lead
// from role 4 back to 5, so a role of 4 at the end shows that neither had an effect.
TEST_F(GameSelectRoleTest, TouchDuringATurnIsRefused) {
    open(5);
    swipe(20, 0);  // to 4
    ASSERT_FALSE(screen->getIsCanMove());
    tap(panel(3));  // would turn to 5
    swipe(-20, 0);
    ASSERT_TRUE(advanceUntil([&] { return screen->getIsCanMove(); }, 1.0));
    // Waits another 0.5 s, longer than the 0.3 s of a step, so that a turn that had been queued
    // would have moved the index by now.
    step(30);
    EXPECT_EQ(screen->getCurRoleIndex(), 4);
    EXPECT_EQ(savedRole(), 4);
}

// Role 4 hides the still picture and adds an animated child under its own tag; role 11 keeps the
// still picture and gets no such child. Checking both sides guards against the two being shown on
// top of each other.
TEST_F(GameSelectRoleTest, MiddlePanelAnimatesPlayableRolesAndShowsRoleElevenStill) {
    open(4);
    eng::Node* girl = projection(2)->getChildByName("s_girl");
    EXPECT_FALSE(girl->isVisible());
    EXPECT_NE(projection(2)->getChildByTag(GameSelectRole::kTagAnimatedRole), nullptr);
    EXPECT_EQ(fragmentText(), "Dorothy");
    EXPECT_TRUE(screen->getIsRoleCanPlay());

    freshCase();
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/gaming/ui/menu1.plist", "res/gaming/ui/menu1.png");
    open(11);
    // Looked up again because the earlier pointer belongs to the screen from before freshCase().
    girl = projection(2)->getChildByName("s_girl");
    EXPECT_TRUE(girl->isVisible());
    EXPECT_NE(static_cast<eng::Sprite*>(girl)->getTexture()->getPath().find("girl_11.png"), std::string::npos);
    EXPECT_EQ(projection(2)->getChildByTag(GameSelectRole::kTagAnimatedRole), nullptr);
    EXPECT_FALSE(projection(2)->getChildByName("image_lock")->isVisible());
    EXPECT_EQ(fragmentText(), "Coming soon");
    EXPECT_FALSE(GameHelper::getChild(screen, "rolefragments")->isVisible());
}

// Covers 0 just below the ring, 99 above it and a negative value. The stored role is not clamped
// to the nearest end: 99 becomes 1, not 11, and the corrected value is saved as well.
TEST_F(GameSelectRoleTest, StoredRoleOutsideTheRingIsBroughtToTheFirstRole) {
    for (int stored : {0, 99, -3}) {
        freshCase();
        SCOPED_TRACE(stored);
        // Has to exist before open(), because the message about the bad role is logged while the
        // screen is being opened.
        eng::LogCapture log;
        open(stored);
        EXPECT_EQ(screen->getCurRoleIndex(), 1);
        EXPECT_EQ(savedRole(), 1);
        EXPECT_TRUE(log.contains("outside 1..11"));
        // A turn from the corrected role shows that the ring works from it: one step below 1 is
        // 11.
        swipe(20, 0);
        ASSERT_TRUE(advanceUntil([&] { return screen->getIsCanMove(); }, 1.0));
        EXPECT_EQ(screen->getCurRoleIndex(), 11);
    }
}

// ---- The screen

TEST_F(GameSelectRoleTest, MoneyAndUnlimitedHearts) {
    UserData* data = UserData::getInstance();
    data->setUserGoldNumber(1200);
    data->setUserDiamondNumber(7);
    open(1);
    auto text = [&](const char* name) { return static_cast<eng::ui::Text*>(GameHelper::getChild(screen, name)); };
    EXPECT_EQ(text("T_coin")->getString(), "1200");
    EXPECT_EQ(text("T_diamond")->getString(), "7");
    EXPECT_EQ(text("T_heart")->getString(), "Max");
    EXPECT_FALSE(static_cast<eng::ui::Widget*>(GameHelper::getChild(screen, "b_heart"))->isTouchEnabled());
    // Half a second passes so that a timed refresh of the hearts, if one ran, would have replaced
    // "Max".
    step(30);
    EXPECT_EQ(text("T_heart")->getString(), "Max") << "no refresh while hearts are unlimited";

    // The amounts have not changed, so this notice must leave the label as it is. The setter below
    // posts the same notice itself, this time with a new sum to show.
    eng::NotificationCenter::getInstance()->postNotification(kNotificationUpdateMoney);
    step(60);
    EXPECT_EQ(text("T_coin")->getString(), "1200");
    data->setUserGoldNumber(1500);  // posts "updateMoney"
    // The label is read after 70 frames, a little over a second, so the test does not ask for the
    // new sum at once.
    step(70);
    EXPECT_EQ(text("T_coin")->getString(), "1500");
    EXPECT_EQ(text("T_diamond")->getString(), "7");
}

TEST_F(GameSelectRoleTest, StartWithRoleElevenOpensTheFollowConfirmation) {
    open(11);
    tapStart();
    EXPECT_FALSE(screen->getIsCanTouch());
    ASSERT_TRUE(advanceUntil([&] { return screen->getIsCanTouch(); }, 1.0));
    ConfirmFollowUI* follow = nullptr;
    // The dialog is searched for by type among the screen's direct children, and its z-order and
    // contact type are then checked on what was found.
    for (eng::Node* child : screen->getChildren()) {
        if (auto* f = dynamic_cast<ConfirmFollowUI*>(child)) follow = f;
    }
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->getLocalZOrder(), 100);
    EXPECT_EQ(follow->getContactType(), ContactType::OfficialAccount);
    // A normal start reaches the loading scene in about 60 frames, so 120 frames without a change
    // of scene show that role 11 starts no run.
    step(120);
    EXPECT_EQ(runningLayer<GameSelectRole>(), screen) << "no run starts";
}

// Traces a start frame by frame: 20 frames for the press animation, then 40 for the start
// animation, then the loading scene with no transition. Role 3 is turned to 4 first, so the saved
// role at the end shows that the run uses the role chosen on the carousel.
TEST_F(GameSelectRoleTest, StartPlaysThePressThenTheStartAnimationThenLoadsAtOnce) {
    UserData* data = UserData::getInstance();
    const int music = SoundMgr::getInstance()->playMusic("backgroundMusic/LevelBackground1.mp3", true);
    // The id is kept in UserData before the screen opens, since the start is expected to stop the
    // music that is recorded there.
    data->setPlayingMusicID(music);
    open(3);
    swipe(-20, 0);  // to 4
    ASSERT_TRUE(advanceUntil([&] { return screen->getIsCanMove(); }, 1.0));
    tapStart();
    tapStart();  // a second release while input is locked does nothing
    eng::ActionTimeline* timeline = screen->getSceneTimeline();
    ASSERT_NE(timeline, nullptr);
    int frames = 0;
    while (!timeline->isPlaying() && frames < 40) {
        step();
        ++frames;
    }
    EXPECT_EQ(frames, 20) << "the press animation plays first";
    EXPECT_EQ(eng::AudioEngine::getState(music), eng::AudioEngine::AudioState::ERROR) << "the menu music stops";
    EXPECT_EQ(runningLayer<GameSelectRole>(), screen);
    // The counter goes on from the press animation, so its value at the end is the whole time
    // since the tap: 20 + 40 = 60, with up to 3 frames of slack. The limit of 120 ends the loop if
    // no loading scene comes.
    while (!loadingSceneRuns() && frames < 120) {
        ASSERT_EQ(dynamic_cast<eng::TransitionScene*>(runningScene()), nullptr) << "no transition";
        step();
        ++frames;
    }
    EXPECT_TRUE(loadingSceneRuns());
    EXPECT_GE(frames, 60) << "the start animation runs its 40 frames";
    EXPECT_LE(frames, 63);
    EXPECT_EQ(savedRole(), 4);
}

TEST_F(GameSelectRoleTest, TapOnTheMiddlePanelStartsLikeTheButton) {
    open(6);
    tap(middle());
    EXPECT_FALSE(screen->getIsCanTouch());
    ASSERT_TRUE(advanceUntil([&] { return loadingSceneRuns(); }, 2.0));
    EXPECT_EQ(savedRole(), 6);
}

// The counter is saved in UserData, and the loop leaves out freshCase() so that it carries over
// from visit to visit. It rises between frame 70 and frame 72, at 1.2 s, and the request comes on
// visits 3 and 6.
TEST_F(GameSelectRoleTest, EveryThirdVisitRequestsAnInterstitial) {
    eng::LogCapture log;
    for (int visit = 1; visit <= 6; ++visit) {
        SCOPED_TRACE(visit);
        // Without clearing, the request logged on visit 3 would still be found on visit 4, where
        // none is expected.
        log.clear();
        open(1);
        step(70);
        EXPECT_EQ(UserData::getInstance()->getOpenSelectRoleIndex(), visit - 1) << "1.2 s in";
        step(2);
        EXPECT_EQ(UserData::getInstance()->getOpenSelectRoleIndex(), visit);
        EXPECT_EQ(log.contains("interstitial is requested"), visit % 3 == 0);
    }
}

TEST_F(GameSelectRoleTest, BackKeyGoesHomeAfterThePressAnimation) {
    // Set to false first so that the true at the end can only come from leaving the screen.
    UserData::getInstance()->isChangeMuisc = false;
    open(1);
    key(eng::EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_FALSE(screen->getIsCanTouch());
    // Pressed again while input is locked; the way home must still go through.
    key(eng::EventKeyboard::KeyCode::KEY_BACK);
    ASSERT_TRUE(advanceUntil([&] { return fadingToMenu(); }, 1.0));
    EXPECT_TRUE(UserData::getInstance()->isChangeMuisc);
}

// The Back key acts on the topmost thing. With the unlock dialog open it closes that and stays on
// the screen, and with a message box open it does not leave the screen.
TEST_F(GameSelectRoleTest, BackKeyClosesOnlyTheUnlockDialogAndNothingUnderAMessageBox) {
    writeFixture("UnlockTipsWindow.csb", kUnlockDialog);
    UserData::getInstance()->setRoleCollection(3, 4);
    open(3);
    screen->showUnlockRoleUI(3);
    eng::Node* dialog = screen->getChildByTag(GameSelectRole::kTagUnlockDialog);
    ASSERT_NE(dialog, nullptr);
    // Role 3 holds 4 of 16 fragments, so 12 are missing, and 12 at 15 diamonds each make the 180
    // in the text below.
    EXPECT_EQ(static_cast<eng::ui::Text*>(GameHelper::getChild(dialog, "t_quantity"))->getString(), "4 / 16");
    EXPECT_EQ(static_cast<eng::ui::Text*>(GameHelper::getChild(dialog, "t_Content"))->getString(),
              "12 role fragments missing: unlock now for 180 diamonds");
    // Set by hand so the test can see that closing the dialog with Back also clears a pending free
    // run.
    screen->setIsFreeRunPending(true);
    key(eng::EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(screen->getChildByTag(GameSelectRole::kTagUnlockDialog), nullptr);
    EXPECT_FALSE(screen->getIsFreeRunPending());
    EXPECT_TRUE(screen->getIsCanTouch());
    step(60);
    EXPECT_EQ(runningLayer<GameSelectRole>(), screen) << "the same press does not go home";

    MessageBoxUI* box = MessageBoxUI::create(2, 0, 0, false, false, "");
    ASSERT_NE(box, nullptr);
    screen->addChild(box, 100, GameSelectRole::kTagPopup);
    step();
    key(eng::EventKeyboard::KeyCode::KEY_BACK);
    // Both checks are needed after this wait: the first fails if another scene has taken over, the
    // second names a fade to the menu that is still running.
    step(90);
    EXPECT_EQ(runningLayer<GameSelectRole>(), screen);
    EXPECT_FALSE(fadingToMenu());
}

// The price is the number of missing fragments times DIAMOUND_NUMBER in the role's row: 10 needed
// less 3 held is 7, and 7 * 5 = 35. The cases are the exact price, a little more, and one diamond
// short.
TEST_F(GameSelectRoleTest, UnlockDialogOffersTheMissingFragmentsForDiamonds) {
    struct Case {
        int diamonds;
        bool unlocks;
    } cases[] = {{35, true}, {40, true}, {34, false}};
    for (const Case& c : cases) {
        freshCase();
        SCOPED_TRACE(c.diamonds);
        writeFixture("UnlockTipsWindow.csb", kUnlockDialog);
        // Written before the screen opens, with a small round price for role 3 in place of the
        // usual table.
        writeFixture("csv/roleCollection.csv",
                     "Role_ID,Need_Number,GOLD_NUMBER,DIAMOUND_NUMBER,Convert_Gold,File_Name,Role_Name\r\n"
                     "1,0,0,0,175,Player1,Phyllis\r\n3,10,6000,5,225,Player3,Yulia\r\n");
        UserData* data = UserData::getInstance();
        data->setRoleCollection(3, 3);
        data->setUserDiamondNumber(c.diamonds);
        open(1);
        screen->showUnlockRoleUI(3);
        eng::Node* dialog = screen->getChildByTag(GameSelectRole::kTagUnlockDialog);
        ASSERT_NE(dialog, nullptr);
        // Looks inside the dialog, so it may be used only up to the tap on btn_unlock, which
        // removes the dialog.
        auto text = [&](const char* name) { return static_cast<eng::ui::Text*>(GameHelper::getChild(dialog, name))->getString(); };
        EXPECT_EQ(text("t_Title"), "7 role fragments missing") << "formatted, and a role's noun";
        EXPECT_EQ(text("t_quantity"), "3 / 10");
        EXPECT_EQ(text("t_Content"), "7 role fragments missing: unlock now for 35 diamonds");
        EXPECT_EQ(static_cast<eng::ui::Button*>(GameHelper::getChild(dialog, "btn_unlock"))->getTitleText(), "Unlock 35");
        EXPECT_TRUE(GameHelper::getChild(dialog, "btn_freePlay")->isVisible());
        tap(GameHelper::getChild(dialog, "btn_unlock"));
        // The dialog goes in both outcomes. With 40 diamonds 5 are left; with 34 nothing is taken,
        // the role stays locked and a box appears instead.
        EXPECT_EQ(screen->getChildByTag(GameSelectRole::kTagUnlockDialog), nullptr);
        EXPECT_EQ(data->getRoleIsUnlock(3), c.unlocks);
        EXPECT_EQ(data->getUserDiamondNumber(), c.unlocks ? c.diamonds - 35 : c.diamonds);
        auto* box = dynamic_cast<MessageBoxUI*>(screen->getChildByTag(GameSelectRole::kTagPopup));
        EXPECT_EQ(box != nullptr, !c.unlocks) << "the diamond-shortage box";
        if (c.unlocks) {
            EXPECT_FALSE(screen->getIsCanTouch()) << "the celebration holds input";
        }
    }
    // A free run used in this program run is not offered again.
    UserData::getInstance()->setRoleIsCanFreeRun(3, false);
    // Runs on the screen of the last case, 34 diamonds, where role 3 is still locked, so the
    // dialog can be opened for it again.
    screen->showUnlockRoleUI(3);
    EXPECT_FALSE(GameHelper::getChild(screen->getChildByTag(GameSelectRole::kTagUnlockDialog), "btn_freePlay")->isVisible());
}

// The dialog itself has to hold back touches, not just the input lock. The test lets the lock run
// out first, so that the dialog is all that stands between the tap and the start button.
TEST_F(GameSelectRoleTest, TheUnlockDialogTakesTheTouchesBeneathItAfterItsNoVideoLock) {
    writeFixture("UnlockTipsWindow.csb", kUnlockDialog);
    java().answer("com/framework/common/AdsMgr.isVideoReady", false);
    UserData::getInstance()->setRoleCollection(3, 4);
    open(3);
    screen->showUnlockRoleUI(3);
    eng::Node* dialog = screen->getChildByTag(GameSelectRole::kTagUnlockDialog);
    ASSERT_NE(dialog, nullptr);
    tap(GameHelper::getChild(dialog, "btn_freePlay"));  // no video: a 1 s lock
    advance(1.1);
    EXPECT_TRUE(screen->getIsCanTouch());
    tapStart();
    // Two seconds are well over the 60 or so frames of a normal start, so a run begun by the tap
    // would be loading by now.
    advance(2.0);
    EXPECT_FALSE(loadingSceneRuns()) << "the start button under the dialog did not start the run";
    EXPECT_EQ(screen->getChildByTag(GameSelectRole::kTagUnlockDialog), dialog);
}

// ---- The role-2 gift and the celebration

TEST_F(GameSelectRoleTest, RoleTwoGiftFillsItsFragmentsAndOffersThePopup) {
    // The gift needs three things: the receive flag is on, it has not been received yet, and role
    // 2 is still locked. Variant 0 leaves the flag off; variants 1 and 2 keep it on and break one
    // of the other conditions, so each refusal has a single cause.
    UserData* data = UserData::getInstance();
    data->setIsCanReceiveRole(true);
    open(1);
    EXPECT_EQ(data->getRoleCollection(2), 14);
    auto* gift = dynamic_cast<GameMarketinPop*>(screen->getChildByTag(GameSelectRole::kTagPopup));
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->getPopType(), 4);
    EXPECT_EQ(gift->getLocalZOrder(), 100);

    for (int variant = 0; variant < 3; ++variant) {
        freshCase();
        SCOPED_TRACE(variant);
        UserData* user = UserData::getInstance();
        user->setIsCanReceiveRole(variant != 0);
        if (variant == 1) user->setUsreIsReceiveRole(true);
        if (variant == 2) user->setRoleIsUnlock(true, 2, false, false);
        open(1);
        EXPECT_EQ(screen->getChildByTag(GameSelectRole::kTagPopup), nullptr);
        // A refused gift must not fill the fragments either; 0 here stands against 14 when the
        // gift is offered.
        EXPECT_EQ(user->getRoleCollection(2), 0);
    }
}

TEST_F(GameSelectRoleTest, RoleTwoGiftWithoutItsCollectionRowIsSkipped) {
    writeFixture("csv/roleCollection.csv",
                 "Role_ID,Need_Number,GOLD_NUMBER,DIAMOUND_NUMBER,Convert_Gold,File_Name,Role_Name\r\n"
                 "1,0,0,0,175,Player1,Phyllis\r\n");
    UserData::getInstance()->setIsCanReceiveRole(true);
    eng::LogCapture log;
    // Opened on role 2 itself, so that the name label also has to cope with the missing row.
    open(2);
    EXPECT_EQ(screen->getChildByTag(GameSelectRole::kTagPopup), nullptr);
    EXPECT_TRUE(log.contains("role 2 has no collection row; its gift is not offered"));
    EXPECT_EQ(fragmentText(), "") << "a role without a row has an empty name";
}

// Unlocking role 2 while the screen is open on role 5 covers the screen, turns the carousel to 2
// and holds input until a closing tap, which counts only after one second.
TEST_F(GameSelectRoleTest, UnlockCelebrationTurnsToRoleTwoAndWaitsASecondForItsClosingTap) {
    open(5);
    // Kept before the unlock so the slide can be compared with the resting place.
    const float restX = panel(0)->getPositionX();
    UserData::getInstance()->setRoleIsUnlock(true, 2, true, false);
    eng::ui::Layout* cover = nullptr;
    for (eng::Node* child : screen->getChildren()) {
        auto* layout = dynamic_cast<eng::ui::Layout*>(child);
        // The cover is told apart from other children by being a Layout at z-order 100.
        if (layout && child->getLocalZOrder() == 100) cover = layout;
    }
    ASSERT_NE(cover, nullptr);
    bool showsRoleTwo = false;
    for (eng::Node* child : cover->getChildren()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(child);
        if (sprite && sprite->getTexture() && sprite->getTexture()->getPath().find("girl/girl_2.png") != std::string::npos) {
            showsRoleTwo = sprite->getScale() == 0.5f;
        }
    }
    EXPECT_TRUE(showsRoleTwo);
    EXPECT_FALSE(screen->getIsCanTouch());
    // The index is already 2 while the panels still slide; the saved role is checked only after
    // the full second.
    EXPECT_EQ(screen->getCurRoleIndex(), 2);
    step(9);
    EXPECT_GT(panel(0)->getPositionX(), restX) << "towards lower ids the panels slide right";
    // Five taps, each followed by 10 frames, come on top of the 9 frames above: 59 in all, one
    // short of a second. None of them may close the cover.
    for (int frame = 10; frame < 60; frame += 10) {
        tap(eng::Vec2(568, 320));
        step(10);
        ASSERT_EQ(cover->getParent(), screen) << "frame " << frame;
    }
    step();  // 1 s
    EXPECT_EQ(savedRole(), 2);
    EXPECT_TRUE(screen->getIsCanMove());
    EXPECT_EQ(fragmentText(), "Eva");
    tap(eng::Vec2(568, 320));
    EXPECT_TRUE(screen->getIsCanTouch());
    step();
    bool coverGone = true;
    // Compares addresses without reading through cover, because the node may already have been
    // destroyed.
    for (eng::Node* child : screen->getChildren()) coverGone = coverGone && child != cover;
    EXPECT_TRUE(coverGone);
}

}  // namespace
