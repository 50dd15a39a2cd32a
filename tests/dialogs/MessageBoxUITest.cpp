/*
 * Drives the message box through real taps and key releases and checks what each press leaves
 * behind: the text, the mode, the balances, the posted notifications and the parent's buy-gold
 * flag. The fixture's helpers share one parent node, so a test builds the parent first, opens the
 * box under it, presses, then looks the box up again. A box that moves to another mode stays under
 * that parent, while a closed one can no longer be found there. Modes 1, 2 and 5 to 10 run from a
 * table; modes 3 and 4, which may leave for the lottery scene, have their own tests.
 */
#include "dialogs/MessageBoxUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "dialogs/GameResurrection.h"
#include "economy/GameLuckyDrawLayer.h"
#include "economy/GameShopLayer.h"
#include "engine/base/Log.h"
#include "engine/nodes/Transition.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

namespace {

using testing_support::SceneHarness;
using testing_support::NotificationRecorder;
using Key = eng::EventKeyboard::KeyCode;

// Joined with ".isVideoReady" to set the stubbed answer and with ".showVideo" to read back the
// recorded calls, so both sides must use the same prefix.
constexpr const char* kAdsClass = "com/framework/common/AdsMgr";

// Lottery and Revive parents carry a buy-gold flag that the box's shop path sets; a Plain layer
// has none, so parentFlag() reports false for it.
enum class Parent { Plain, Lottery, Revive };

class MessageBoxUITest : public SceneHarness {
protected:
    // Must run before open(), box() and parentFlag(), which all work on the parent set here. Each
    // call overwrites the pointer, so a loop over cases has to call it again after freshCase().
    void makeParent(Parent kind) {
        switch (kind) {
            case Parent::Plain: parent = eng::Layer::create(); break;
            case Parent::Lottery: parent = GameLuckyDrawLayer::create(); break;
            case Parent::Revive: parent = GameResurrection::create(1); break;
        }
        scene->addChild(parent);
    }

    // Returns the box once its opening animation has had 20 frames, so a press that follows meets
    // a settled box. The z-order of 10 matters to the shop test, which expects the shop to appear
    // at the same order.
    MessageBoxUI* open(int mode, int gold, int diamonds, bool levelFlag = false, bool roleFlag = false,
                       const std::string& text = "") {
        MessageBoxUI* box = MessageBoxUI::create(mode, gold, diamonds, levelFlag, roleFlag, text);
        EXPECT_NE(box, nullptr);
        parent->addChild(box, 10);
        step(20);  // the opening animation
        return box;
    }

    // Searches only the direct children of the parent and returns the first box, or null once it
    // has been closed. Tests use that null as the proof of closing, so a box added elsewhere, such
    // as straight to the scene, is not seen.
    MessageBoxUI* box() const {
        for (eng::Node* child : parent->getChildren()) {
            if (auto* found = dynamic_cast<MessageBoxUI*>(child)) return found;
        }
        return nullptr;
    }

    // Reads the live widget, so it needs a box on screen; the result follows the box when a press
    // moves it to another mode.
    std::string describe() const { return findWidget<eng::ui::Text>("t_describe")->getString(); }

    // "b_define", "b_cancel", "b_back" are tapped through the real input path; "Back" is the key.
    void press(const std::string& what) {
        if (what == "Back") {
            key(Key::KEY_BACK);
            return;
        }
        tap(findWidget<eng::ui::Button>(what));
    }

    // Asks whichever of the two flag-carrying types the parent turns out to be. A table row with a
    // Plain parent can therefore only expect false.
    bool parentFlag() const {
        if (auto* lottery = dynamic_cast<GameLuckyDrawLayer*>(parent)) return lottery->getIsGoBuyGold();
        if (auto* revive = dynamic_cast<GameResurrection*>(parent)) return revive->getIsGoBuyGold();
        return false;
    }

    // Null until makeParent() runs; the scene holds the node after addChild, and this is just a
    // plain pointer to it.
    eng::Node* parent = nullptr;
};

// One row: a box in a mode over balances, one or more presses, and everything the box leaves.
struct Case {
    // Goes to SCOPED_TRACE, so a failed check inside the shared loop names its row.
    const char* name;
    int mode;
    int gold;      // the caller's figures
    // Mode 1 works the price out from the gold and ignores this figure: the first row passes 99
    // and the box still asks for 1 diamond. Mode 9 takes it as given.
    int diamonds;
    // Also makes the test pass "Eva" as the box's text, which the mode 8 rows expect to see at the
    // start of the description.
    bool roleFlag;
    // Balances the player holds before the box opens, as opposed to the caller's figures above.
    int userGold;
    int userDiamonds;
    Parent parent;
    bool videoReady;  // the Java side's answer
    // Pressed in order against whatever the box has become. In the mode 5 row with two presses,
    // the first OK turns the box into mode 1 and the second pays the exchange.
    std::vector<std::string> presses;
    std::string opened;  // "t_describe" when the box opens
    int modeAfter;       // -1: the box is gone
    std::string after;   // "t_describe" after the presses, when the box stays
    int goldAfter;
    int diamondsAfter;
    // Compared as a whole list, so an extra, missing or swapped notification fails. A decline
    // posts "backMenu" and then "MessageCancel"; the row that starts a video expects an empty
    // list.
    std::vector<std::string> posted;
    bool flagAfter;  // the parent's buy-gold flag
};

// Sums worth tracing: 400 gold cost one diamond, rounded up, so 4000 gold need 10 and a balance of
// 8 falls short. For role 2, 5400 gold cost 14 diamonds (13.5 rounded up) and the fragments 14 x
// 14 = 196, together 210: from 300 diamonds 90 remain, and the gold ends at 888 + 5400 - 5000 =
// 1288. The two-press mode 5 row buys 1000 gold for 3 diamonds, giving 1888 and 5, and posts no
// unlock. When the box only changes mode, both balances stay as they were.
const Case kCases[] = {
    {"mode 1, gold 1 asks 1 diamond whatever the caller said", 1, 1, 99, false, 888, 8, Parent::Plain, false,
     {"b_define"}, "Exchange 1 diamonds for 1 gold?", -1, "", 889, 7, {"backMenu"}, false},
    {"mode 1, gold 400 asks 1 diamond", 1, 400, 0, false, 888, 8, Parent::Plain, false, {"b_define"},
     "Exchange 1 diamonds for 400 gold?", -1, "", 1288, 7, {"backMenu"}, false},
    {"mode 1, gold 401 asks 2 diamonds", 1, 401, 0, false, 888, 8, Parent::Plain, false, {"b_define"},
     "Exchange 2 diamonds for 401 gold?", -1, "", 1289, 6, {"backMenu"}, false},
    {"mode 1, diamonds short: OK moves to mode 2", 1, 4000, 0, false, 888, 8, Parent::Plain, false, {"b_define"},
     "Exchange 10 diamonds for 4000 gold?", 2, "You are short of diamonds. Visit the shop?", 888, 8, {"backMenu"},
     false},
    // Role 2 lacks 14 fragments at 14 diamonds each and costs 5000 gold of the payout.
    {"mode 1 for role 2: fragments and gold on top, diamonds short", 1, 5400, 0, true, 888, 8, Parent::Plain, false,
     {"b_define"}, "Exchange 14 diamonds for 5400 gold?", 2, "You are short of diamonds. Visit the shop?", 888, 8,
     {"backMenu"}, false},
    {"mode 1 for role 2: pays, keeps the rest of the gold, unlocks", 1, 5400, 0, true, 888, 300, Parent::Plain,
     false, {"b_define"}, "Exchange 14 diamonds for 5400 gold?", -1, "", 1288, 90, {"backMenu", "unlockRole"},
     false},
    {"mode 2 under a lottery: the shop opens and the flag is set", 2, 0, 0, false, 888, 8, Parent::Lottery, false,
     {"b_define"}, "You are short of diamonds. Visit the shop?", -1, "", 888, 8, {"backMenu"}, true},
    {"mode 2 under a revive offer", 2, 0, 0, false, 888, 8, Parent::Revive, false, {"b_define"},
     "You are short of diamonds. Visit the shop?", -1, "", 888, 8, {"backMenu"}, true},
    {"mode 5, gold short: mode 1 for the same gold, then the exchange without an unlock", 5, 1000, 0, false, 888, 8,
     Parent::Plain, false, {"b_define", "b_define"}, "Unlock this level for 1000 gold?", -1, "", 1888, 5,
     {"backMenu", "backMenu"}, false},
    {"mode 5, gold short, one OK: the box offers the diamonds", 5, 1000, 0, false, 888, 8, Parent::Plain, false,
     {"b_define"}, "Unlock this level for 1000 gold?", 1, "Exchange 3 diamonds for 1000 gold?", 888, 8,
     {"backMenu"}, false},
    {"mode 6 with the gold: pays and unlocks the role", 6, 500, 0, false, 888, 8, Parent::Plain, false,
     {"b_define"}, "Unlock this role for 500 gold?", -1, "", 388, 8, {"backMenu", "unlockRole"}, false},
    {"mode 7: the shop's tip shows no OK", 7, 0, 0, false, 888, 8, Parent::Plain, false, {"b_define"},
     "You do not have enough diamonds for this pack", 7, "You do not have enough diamonds for this pack", 888, 8, {},
     false},
    {"mode 7 closes on b_back", 7, 0, 0, false, 888, 8, Parent::Plain, false, {"b_back"},
     "You do not have enough diamonds for this pack", -1, "", 888, 8, {"backMenu", "MessageCancel"}, false},
    {"mode 8: OK is hidden and pays nothing", 8, 200, 0, true, 888, 8, Parent::Plain, false, {"b_define"},
     "Eva is already yours: the fragments became 200 gold", 8, "Eva is already yours: the fragments became 200 gold",
     888, 8, {}, false},
    {"mode 8 pays on b_back", 8, 200, 0, true, 888, 8, Parent::Plain, false, {"b_back"},
     "Eva is already yours: the fragments became 200 gold", -1, "", 1088, 8, {"backMenu", "MessageCancel"}, false},
    {"mode 8 pays on Back", 8, 200, 0, true, 888, 8, Parent::Plain, false, {"Back"},
     "Eva is already yours: the fragments became 200 gold", -1, "", 1088, 8, {"backMenu", "MessageCancel"}, false},
    {"mode 9 exchanges without a check", 9, 4000, 20, false, 888, 30, Parent::Plain, false, {"b_define"},
     "Spend 20 diamonds on 4000 gold?", -1, "", 4888, 10, {"backMenu"}, false},
    {"mode 10 with a video: no backMenu", 10, 300, 0, false, 888, 8, Parent::Plain, true, {"b_define"},
     "Watch a video for 300 gold?", -1, "", 888, 8, {}, false},
    {"mode 10 without a video counts as a decline", 10, 300, 0, false, 888, 8, Parent::Plain, false, {"b_define"},
     "Watch a video for 300 gold?", -1, "", 888, 8, {"backMenu", "MessageCancel"}, false},
    {"cancel in mode 1", 1, 800, 0, false, 888, 8, Parent::Plain, false, {"b_cancel"},
     "Exchange 2 diamonds for 800 gold?", -1, "", 888, 8, {"backMenu", "MessageCancel"}, false},
    {"cancel in mode 9", 9, 4000, 20, false, 888, 30, Parent::Plain, false, {"b_cancel"},
     "Spend 20 diamonds on 4000 gold?", -1, "", 888, 30, {"backMenu", "MessageCancel"}, false},
    {"cancel in mode 2 under a lottery leaves the flag alone", 2, 0, 0, false, 888, 8, Parent::Lottery, false,
     {"b_cancel"}, "You are short of diamonds. Visit the shop?", -1, "", 888, 8, {"backMenu", "MessageCancel"},
     false},
    {"Back in mode 5", 5, 1000, 0, false, 888, 8, Parent::Plain, false, {"Back"}, "Unlock this level for 1000 gold?",
     -1, "", 888, 8, {"backMenu", "MessageCancel"}, false},
};

// Each row is set up, opened, pressed and checked in full before the next one starts. The checks
// are nearly all EXPECTs, so one bad row does not hide the results of the rows after it.
TEST_F(MessageBoxUITest, EveryModeAndButton) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // UserData is a singleton, so without a fresh start the gold, diamonds and flags of one
        // row would carry into the next. The row's own values have to be written after this call.
        freshCase();
        UserData* data = UserData::getInstance();
        // The role-priced rows depend on this ID: role 2 is the one whose 14 missing fragments and
        // 5000 gold enter the expected sums.
        data->setUserRoleID(2);
        data->setUserGoldNumber(c.userGold);
        data->setUserDiamondNumber(c.userDiamonds);
        // Set before the box exists, so the answer is in place whether it is asked for at opening
        // or at the press.
        java().answer(std::string(kAdsClass) + ".isVideoReady", c.videoReady);
        makeParent(c.parent);
        open(c.mode, c.gold, c.diamonds, false, c.roleFlag, c.roleFlag ? "Eva" : "");
        EXPECT_EQ(describe(), c.opened);

        // Built after the box has opened, so the list holds only what the presses cause. Both
        // unlock names are watched as well, which is how the mode 5 exchange row proves that no
        // unlock was posted.
        NotificationRecorder posted(
            {kNotificationBackMenu, kNotificationMessageCancel, kNotificationUnlockLevel, kNotificationUnlockRole});
        for (const std::string& p : c.presses) press(p);

        MessageBoxUI* left = box();
        if (c.modeAfter < 0) {
            EXPECT_EQ(left, nullptr);
        } else if (!left) {
            // A plain failure instead of an ASSERT keeps the loop going for the remaining rows,
            // and the else branch below can then use the pointer without a null check.
            ADD_FAILURE() << "the box went";
        } else {
            EXPECT_EQ(left->getMode(), c.modeAfter);
            EXPECT_EQ(describe(), c.after);
        }
        EXPECT_EQ(data->getUserGoldNumber(), c.goldAfter);
        EXPECT_EQ(data->getUserDiamondNumber(), c.diamondsAfter);
        EXPECT_EQ(posted.names(), c.posted);
        EXPECT_EQ(parentFlag(), c.flagAfter);
        // Counted for each row, so a mode that should not touch videos is caught too. Only mode 10
        // with a ready video may ask for one; without it the same OK must make no call.
        const size_t videos = java().callsOf(std::string(kAdsClass) + ".showVideo").size();
        EXPECT_EQ(videos, c.mode == 10 && c.videoReady ? 1u : 0u);
    }
}

// Pins the exact arguments of the Java call, which the table test only counts. They are recorded
// as strings, so the second one is "true" in text.
TEST_F(MessageBoxUITest, ModeTenAsksOneVideoFromTheJavaSide) {
    java().answer(std::string(kAdsClass) + ".isVideoReady", true);
    makeParent(Parent::Plain);
    open(10, 300, 0);
    press("b_define");
    // An ASSERT, because the next check indexes the first call and would read past an empty list.
    ASSERT_EQ(java().callsOf(std::string(kAdsClass) + ".showVideo").size(), 1u);
    EXPECT_EQ(java().callsOf(std::string(kAdsClass) + ".showVideo")[0].args,
              (std::vector<std::string>{"", "true"}));
}

// Follows the flag through a whole visit: OK in mode 2 sets it and opens the shop under the same
// parent, and closing the shop clears it and posts a single "backMenu". Both parents that own a
// flag are tried.
TEST_F(MessageBoxUITest, TheShopOpensBesideTheBoxAndItsCloseClearsTheFlag) {
    for (Parent kind : {Parent::Lottery, Parent::Revive}) {
        freshCase();
        makeParent(kind);
        open(2, 0, 0);
        press("b_define");
        GameShopLayer* shop = nullptr;
        for (eng::Node* child : parent->getChildren()) {
            if (auto* found = dynamic_cast<GameShopLayer*>(child)) shop = found;
        }
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->getLocalZOrder(), 10);
        EXPECT_TRUE(shop->isGoldTab()) << "the shop always opens on its gold list";
        EXPECT_TRUE(parentFlag());

        // Created after the OK press on purpose: the box posts a "backMenu" of its own when mode 2
        // is accepted, and that one must not be counted as the shop's.
        NotificationRecorder posted({kNotificationBackMenu});
        key(Key::KEY_BACK);
        EXPECT_TRUE(posted.names().empty()) << "the shop's \"out\" plays first";
        // One frame of 1/60 second beyond the shop's close delay, so that the delayed closing has
        // run by the time the flag is read.
        advance(GameShopLayer::kCloseDelay + 1.0 / 60);
        EXPECT_FALSE(parentFlag());
        EXPECT_EQ(posted.names(), std::vector<std::string>{"backMenu"});
        for (eng::Node* child : parent->getChildren()) {
            EXPECT_EQ(dynamic_cast<GameShopLayer*>(child), nullptr) << "the shop has gone";
            EXPECT_EQ(dynamic_cast<MessageBoxUI*>(child), nullptr) << "the box has gone";
        }
    }
}

// Declining in these modes replaces the scene instead of reporting to the parent, hence the empty
// notification list. The test also checks that the level music stops and that the lottery learns
// where it was opened from.
TEST_F(MessageBoxUITest, CancelInModesThreeAndFourGoesToTheLotteryAndPostsNothing) {
    for (int mode : {3, 4}) {
        freshCase();
        // A real looping sound is started and its ID stored in UserData, which is where the box
        // can find it to stop it.
        const int music = eng::AudioEngine::play2d("backgroundMusic/LevelBackground1.mp3", true);
        UserData::getInstance()->setPlayingMusicID(music);
        UserData::getInstance()->setUserRoleID(2);
        makeParent(Parent::Plain);
        open(mode, 100, 5);
        EXPECT_EQ(findWidget<eng::ui::Text>("t_title")->getFontSize(), 25);
        // Role 2 lacks 14 fragments here, the same count that prices it in the table above. The
        // font size is checked for both modes, the wording for mode 4 alone.
        if (mode == 4) {
            EXPECT_EQ(findWidget<eng::ui::Text>("t_title")->getString(), "14 role fragments missing");
        }

        NotificationRecorder posted({kNotificationBackMenu, kNotificationMessageCancel});
        press("b_cancel");
        EXPECT_TRUE(posted.names().empty());
        EXPECT_EQ(box(), nullptr);
        // Without this check the next one would prove nothing: an invalid ID is not playing
        // either.
        ASSERT_NE(music, eng::AudioEngine::INVALID_AUDIO_ID);
        EXPECT_NE(eng::AudioEngine::getState(music), eng::AudioEngine::AudioState::PLAYING);
        // The new scene takes over on the next frame, wrapped in a fade. The 62 frames below carry
        // the fade to its end, since the lottery layer can be looked up only when its own scene is
        // running.
        step(1);
        ASSERT_NE(dynamic_cast<eng::TransitionFade*>(runningScene()), nullptr);
        step(62);
        auto* lottery = runningLayer<GameLuckyDrawLayer>();
        ASSERT_NE(lottery, nullptr);
        // Mode 3 must hand over true and mode 4 false; this is the only difference between the two
        // in the loop.
        EXPECT_EQ(lottery->getIsBackMenu(), mode == 3);
    }
}

// Presses OK on a mode 4 box with three sets of prices. A shortage turns the box into the offer
// for the missing currency and takes nothing; with enough of both, the two prices are paid
// together.
TEST_F(MessageBoxUITest, ModesThreeAndFourMoveToTheMissingCurrencyOrUnlock) {
    struct Row {
        // With 888 gold and 8 diamonds held, a price of 10 diamonds leads to mode 2 and a price of
        // 1000 gold to mode 1. The last row pays 100 and 5, leaving 788 and 3, and unlocks the
        // role. As in the table, -1 means the box has closed.
        int gold, diamonds, userGold, userDiamonds, modeAfter;
    } rows[] = {
        {100, 10, 888, 8, 2},    // diamonds short first
        {1000, 5, 888, 8, 1},    // then gold
        {100, 5, 888, 8, -1},    // both paid, role 2 unlocked
    };
    for (const Row& r : rows) {
        freshCase();
        UserData* data = UserData::getInstance();
        data->setUserRoleID(2);
        data->setUserGoldNumber(r.userGold);
        data->setUserDiamondNumber(r.userDiamonds);
        makeParent(Parent::Plain);
        open(4, r.gold, r.diamonds);
        press("b_define");
        if (r.modeAfter < 0) {
            EXPECT_EQ(box(), nullptr);
            EXPECT_EQ(data->getUserGoldNumber(), r.userGold - r.gold);
            EXPECT_EQ(data->getUserDiamondNumber(), r.userDiamonds - r.diamonds);
            EXPECT_TRUE(data->getRoleIsUnlock(2));
        } else {
            // Ends the test when the box is missing, because the following line dereferences the
            // lookup.
            ASSERT_NE(box(), nullptr);
            EXPECT_EQ(box()->getMode(), r.modeAfter);
            EXPECT_EQ(data->getUserGoldNumber(), r.userGold);
            EXPECT_FALSE(data->getRoleIsUnlock(2));
        }
    }
}

// A stored index beyond the level order must not break the box: it logs the index and falls back
// to the first level, whose offer can be bought normally.
TEST_F(MessageBoxUITest, AMusicIndexOutOfRangeTargetsTheFirstLevelOfTheOrder) {
    UserData* data = UserData::getInstance();
    data->setUserMusicID(99);
    makeParent(Parent::Plain);
    // Started before the box is created, so a message logged while opening is caught as well as
    // one logged at the press.
    eng::LogCapture log;
    open(5, 500, 0);
    press("b_define");
    EXPECT_TRUE(log.contains("level order index 99 is outside")) << (log.lines().empty() ? "" : log.lines().front());
    // The starting balance is 888 although this test never sets it, so paying 500 leaves 388.
    EXPECT_EQ(data->getUserGoldNumber(), 388) << "the first level's row stands, so the offer holds";
    EXPECT_EQ(box(), nullptr);
}

// Role 40 has no row to unlock. OK still closes the box, but the 500 gold must stay with the
// player and no unlock may be announced.
TEST_F(MessageBoxUITest, ATargetWithoutACollectionRowOffersAndUnlocksNothing) {
    UserData* data = UserData::getInstance();
    data->setUserRoleID(40);
    makeParent(Parent::Plain);
    NotificationRecorder posted({kNotificationUnlockRole});
    open(6, 500, 0);
    press("b_define");
    EXPECT_EQ(box(), nullptr);
    EXPECT_EQ(data->getUserGoldNumber(), 888);
    EXPECT_TRUE(posted.names().empty());
}

// The replaced text wants a number, a string and another number, while mode 10 normally fills in a
// single amount. The description must come out empty rather than be formatted from arguments that
// were not passed. The fixture file has to be written before the box opens.
TEST_F(MessageBoxUITest, ADescribeTextThatAsksForMoreThanItIsGivenShowsNothing) {
    writeFixture("csv/texts.csv",
                 "TID,CN,EN\r\nTID_MESSAGE_GOLD_DOUBLE_TIPS,%d %s %d,%d %s %d\r\n");
    makeParent(Parent::Plain);
    open(10, 300, 0);
    EXPECT_EQ(describe(), "");
}

// Closing removes the box, but a handler may still hold it, so late events can arrive. The first
// cancel posts two notifications, and the count must stay at two whatever comes afterwards.
TEST_F(MessageBoxUITest, AfterACancelASecondCancelOrBackDoesNothing) {
    for (const char* first : {"b_cancel", "b_back"}) {
        freshCase();
        makeParent(Parent::Plain);
        MessageBoxUI* opened = open(9, 4000, 20);
        opened->retain();  // as a handler that still holds the box would
        auto* cancel = findWidget<eng::ui::Button>("b_cancel");
        auto* back = findWidget<eng::ui::Button>("b_back");
        // The buttons are retained as well as the box, because they are passed to the callback
        // after the box has left the scene. Each retain is balanced by a release at the end of the
        // loop.
        cancel->retain();
        back->retain();
        NotificationRecorder posted({kNotificationBackMenu, kNotificationMessageCancel});
        press(first);
        ASSERT_EQ(posted.names().size(), 2u);
        // Called directly, since a tap through the input path can no longer reach a removed
        // button. The key handler must return false, meaning it did not use the press.
        opened->buttonCallBack(cancel, eng::ui::Widget::TouchEventType::ENDED);
        opened->buttonCallBack(back, eng::ui::Widget::TouchEventType::ENDED);
        EXPECT_FALSE(opened->onBackKeyReleased());
        EXPECT_EQ(posted.names().size(), 2u) << first;
        cancel->release();
        back->release();
        opened->release();
    }
}

// The open box has to swallow the key, or a single press would close it and also act on the screen
// below.
TEST_F(MessageBoxUITest, OneBackPressActsOnTheBoxAloneNotOnTheScreenBeneath) {
    testing_support::KeyReleaseCounter beneath(scene);
    makeParent(Parent::Plain);
    open(1, 400, 0);
    key(Key::KEY_BACK);
    EXPECT_EQ(box(), nullptr);
    EXPECT_EQ(beneath.count(), 0);
    // With the box gone the same key gets through. This also proves that the counter listens at
    // all, so the zero above means something.
    key(Key::KEY_BACK);
    EXPECT_EQ(beneath.count(), 1);
}

// The flag must still be set 5 frames after the box is removed and be clear on the sixth. The
// second round replaces the scene right after the cancel, so the countdown may not depend on the
// old scene still running.
TEST_F(MessageBoxUITest, TheOpenFlagOutlivesTheLastBoxBySixFrames) {
    for (bool replaceScene : {false, true}) {
        freshCase();
        UserData* data = UserData::getInstance();
        makeParent(Parent::Plain);
        open(1, 400, 0);
        EXPECT_TRUE(data->isMessageBoxOpen);
        press("b_cancel");
        if (replaceScene) eng::Director::getInstance()->replaceScene(eng::Scene::create());
        step(5);
        EXPECT_TRUE(data->isMessageBoxOpen) << "5 frames after removal";
        step(1);
        EXPECT_FALSE(data->isMessageBoxOpen) << "6 frames after removal";
    }
}

// Removing one box must not clear the flag while another is open. Ten frames are well past the
// usual six, so a countdown that ignored the second box would show up here; once that box goes
// too, the six-frame rule applies again.
TEST_F(MessageBoxUITest, TheOpenFlagStaysWhileAnotherBoxIsOpen) {
    UserData* data = UserData::getInstance();
    makeParent(Parent::Plain);
    MessageBoxUI* first = open(9, 4000, 20);
    MessageBoxUI* second = MessageBoxUI::create(7, 0, 0, false, false, "");
    scene->addChild(second);
    first->removeFromParentAndCleanup(true);
    step(10);
    EXPECT_TRUE(data->isMessageBoxOpen);
    second->removeFromParentAndCleanup(true);
    step(6);
    EXPECT_FALSE(data->isMessageBoxOpen);
}

// Any started block of 400 gold costs a whole diamond: 400 gives 1, 401 gives 2, and 0 stays free.
// The function is static, so no scene or fixture is needed.
TEST(MessageBoxUIRate, DiamondsForGoldRoundUp) {
    EXPECT_EQ(MessageBoxUI::diamondsForGold(0), 0);
    EXPECT_EQ(MessageBoxUI::diamondsForGold(1), 1);
    EXPECT_EQ(MessageBoxUI::diamondsForGold(400), 1);
    EXPECT_EQ(MessageBoxUI::diamondsForGold(401), 2);
    EXPECT_EQ(MessageBoxUI::diamondsForGold(800), 2);
}

}  // namespace
