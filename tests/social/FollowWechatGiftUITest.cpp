// The follow-for-gift invitation (its gate over a set clock, its texts and buttons, the main
// menu as its opener) and the coming-soon popup.
#include "social/FollowWechatGiftUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "engine/base/Clock.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/GameMenuScene.h"
#include "social/ComingSoonUI.h"
#include "social/ConfirmFollowUI.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;
using testing_support::SceneHarness;
using Key = eng::EventKeyboard::KeyCode;

constexpr char kOpenUrl[] = "com/framework/common/Common.openUrl";
// The page for players outside Chinese, which both the invitation and the coming-soon popup open.
constexpr char kFacebook[] = "https://social.example.com/blenvik.dev";

eng::UserDefault* settings() { return eng::UserDefault::getInstance(); }

// Times are given relative to kStartTime, where the test clock stands until a test moves it. The
// gate depends on that clock, on the stored stamp, on the daily flag and on whether the reward is
// paid, so the helpers below set or read these.
class FollowGiftTest : public SceneHarness {
protected:
    void SetUp() override {
        // The base set-up comes first, because it provides the scene the tests show the invitation
        // on.
        SceneHarness::SetUp();
        // The menus' sheet, as the way into the menus has loaded it.
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/gaming/ui/menu1.plist",
                                                                      "res/gaming/ui/menu1.png");
    }
    // The gate at `seconds` after the start time; an invitation it showed is taken away and the
    // daily flag set again, as the next day's menu would.
    bool gateAt(double seconds) {
        // Sets the clock outright instead of advancing it, so a row can also go back in time.
        eng::Clock::setFixed(kStartTime + seconds);
        const bool shown = FollowWechatGiftUI::show(scene, 100);
        // The return value of show() and the popup on the scene must agree, in both directions.
        EXPECT_EQ(childOf<FollowWechatGiftUI>(scene) != nullptr, shown);
        if (auto* invitation = childOf<FollowWechatGiftUI>(scene)) {
            // A showing clears the daily flag. Were it not set again below, the next row would be
            // refused by the flag and would say nothing about the clock.
            EXPECT_FALSE(UserData::getInstance()->getIsShowPopup(FollowWechatGiftUI::kDailyFlag));
            invitation->doBack();
            UserData::getInstance()->setIsShowPopup(FollowWechatGiftUI::kDailyFlag, true);
        }
        return shown;
    }
    // The default of -1 tells a stamp that was not stored from one that was, as the start time is
    // far from it.
    double stamp() const { return settings()->getDoubleForKey(FollowWechatGiftUI::kLastTimeKey, -1); }
    static eng::ui::Button* button(eng::Node* popup, const char* name) {
        return GameHelper::findWidget<eng::ui::Button>(popup, name, "follow gift test");
    }
    static std::string text(eng::Node* popup, const char* name) {
        return GameHelper::findWidget<eng::ui::Text>(popup, name, "follow gift test")->getString();
    }
    // An invitation on screen, its entry animation over.
    FollowWechatGiftUI* open() {
        // 259201 is three days of 86400 s plus one second. That passes the longer wait too, so
        // open() works whether or not an invitation has been shown before. The daily flag must be
        // set.
        settings()->setDoubleForKey(FollowWechatGiftUI::kLastTimeKey, kStartTime - 259201);
        EXPECT_TRUE(FollowWechatGiftUI::show(scene, 100));
        step(20);
        return childOf<FollowWechatGiftUI>(scene);
    }
    std::vector<std::string> urls() {
        std::vector<std::string> out;
        for (const auto& call : java().callsOf(kOpenUrl)) out.push_back(call.args.at(0));
        return out;
    }
};

TEST_F(FollowGiftTest, TheGateWaitsADayForTheFirstShowingAndThreeForTheNext) {
    struct Row {
        const char* what;
        double seconds;  // from the start time
        bool shown;
        double stamp;    // stored afterwards, from the start time
    } rows[] = {
        {"the first check stores the stamp", 0, false, 0},
        {"a day on", 86400, false, 0},
        {"a day and a second on", 86401, true, 86401},
        {"three days after the showing", 86401 + 259200, false, 86401},
        {"three days and a second after", 86401 + 259201, true, 86401 + 259201},
        {"a clock set back before the stamp", 1000, false, 86401 + 259201},
    };
    // The rows share one state and must run in this order. The first stores 0; at 86400 the day is
    // not exceeded, at 86401 it is, and the stamp moves there. The next showing needs more than
    // 259200 s from that stamp, so it comes at 345602. The last row lies before the stamp, which
    // gives a negative wait: nothing shown, stamp kept.
    for (const Row& r : rows) {
        EXPECT_EQ(gateAt(r.seconds), r.shown) << r.what;
        EXPECT_EQ(stamp(), kStartTime + r.stamp) << r.what;
    }
    // The mark of a first showing is what moves the gate from the one-day wait to the three-day
    // wait.
    EXPECT_TRUE(settings()->getBoolForKey(FollowWechatGiftUI::kShownKey, false));
}

TEST_F(FollowGiftTest, ACleredDailyFlagOrAPaidRewardStoreNothing) {
    for (const char* why : {"daily flag", "reward paid"}) {
        SCOPED_TRACE(why);
        freshCase();
        // Goes through std::string because == on two const char* compares addresses, not text.
        if (std::string(why) == "daily flag") {
            UserData::getInstance()->setIsShowPopup(FollowWechatGiftUI::kDailyFlag, false);
        } else {
            UserData::getInstance()->isFollowRewardGiven = true;
        }
        EXPECT_FALSE(FollowWechatGiftUI::show(scene, 100));
        EXPECT_EQ(stamp(), -1) << "no stamp made";
        // 400000 s is more than three days, so the time alone would let the invitation through. It
        // is still refused, and the old stamp is not renewed.
        settings()->setDoubleForKey(FollowWechatGiftUI::kLastTimeKey, kStartTime - 400000);
        EXPECT_FALSE(FollowWechatGiftUI::show(scene, 100));
        EXPECT_EQ(stamp(), kStartTime - 400000);
    }
}

TEST_F(FollowGiftTest, TheInvitationsTextsAndItsWaysOut) {
    java();
    FollowWechatGiftUI* invitation = open();
    ASSERT_NE(invitation, nullptr);
    EXPECT_EQ(text(invitation, "TitleText"), "Follow our WeChat account");
    EXPECT_EQ(text(invitation, "MsgText"),
              "The account name is copied: follow us on WeChat, come back and get 800 gold!");
    EXPECT_EQ(button(invitation, "OKBT")->getTitleText(), "Follow");
    EXPECT_EQ(button(invitation, "CancleBT")->getTitleText(), "No");
    auto* girl = GameHelper::findWidget<eng::Sprite>(invitation, "s_girl");
    EXPECT_TRUE(girl->isFrameDisplayed(
        eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("evaluation_picture.png")));
    // The first pass uses the invitation already on screen. Each way closes it, so later passes
    // open another, and they must first set the daily flag again because the last showing cleared
    // it.
    for (const char* way : {"CloseBT", "CancleBT", "Back", "the follow reward"}) {
        SCOPED_TRACE(way);
        invitation = childOf<FollowWechatGiftUI>(scene);
        if (!invitation) {
            UserData::getInstance()->setIsShowPopup(FollowWechatGiftUI::kDailyFlag, true);
            invitation = open();
        }
        ASSERT_NE(invitation, nullptr);
        const std::string w = way;
        if (w == "Back") {
            key(Key::KEY_BACK);
        } else if (w == "the follow reward") {
            // Only the notification is posted and no reward is marked as paid, so it is the
            // notification itself that closes the invitation.
            eng::NotificationCenter::getInstance()->postNotification(kNotificationFollowWechatGift);
        } else {
            tap(button(invitation, way));
        }
        EXPECT_EQ(childOf<FollowWechatGiftUI>(scene), nullptr);
    }
    // Checked after all four ways: leaving the invitation does not open the page.
    EXPECT_TRUE(urls().empty());
}

TEST_F(FollowGiftTest, OkHandsAChinesePlayerToTheConfirmationAndOpensThePageForOthers) {
    {
        SCOPED_TRACE("Chinese");
        eng::Device::setCurrentLanguage(eng::LanguageType::Chinese);
        ASSERT_NE(open(), nullptr);
        // The confirmation stands on the same scene at the 100 that was given to show(), so it
        // covers what the invitation covered.
        tap(button(childOf<FollowWechatGiftUI>(scene), "OKBT"));
        EXPECT_EQ(childOf<FollowWechatGiftUI>(scene), nullptr);
        ConfirmFollowUI* confirmation = childOf<ConfirmFollowUI>(scene);
        ASSERT_NE(confirmation, nullptr);
        EXPECT_EQ(confirmation->getContactType(), ContactType::OfficialAccount);
        EXPECT_EQ(confirmation->getLocalZOrder(), 100);
        EXPECT_FALSE(UserData::getInstance()->isFollowWechat) << "the confirmation follows, not the invitation";
    }
    // The fresh start also has to undo the Chinese language, as the next block relies on the other
    // path.
    freshCase();
    {
        SCOPED_TRACE("English");
        java();
        ASSERT_NE(open(), nullptr);
        tap(button(childOf<FollowWechatGiftUI>(scene), "OKBT"));
        EXPECT_EQ(childOf<FollowWechatGiftUI>(scene), nullptr);
        EXPECT_TRUE(UserData::getInstance()->isFollowWechat);
        // The clock still stands at the start time. This is the same setting that the confirmation
        // stamps, so both ways of following leave the same trace.
        EXPECT_EQ(settings()->getDoubleForKey("FollowWechat"), kStartTime);
        // 0.1 s is 6 frames: nothing after 5, the page on the sixth. The invitation has gone by
        // then, so the wait must not depend on it.
        step(5);
        EXPECT_TRUE(urls().empty());
        step(1);
        EXPECT_EQ(urls(), std::vector<std::string>{kFacebook}) << "0.1 s later, on the scene";
    }
}

TEST_F(FollowGiftTest, ComingSoonInvitesToFollowUntilTheRewardIsPaid) {
    java();
    // No fresh start between the passes: each sets the reward itself and closes its popup at the
    // end.
    for (bool paid : {false, true}) {
        SCOPED_TRACE(paid ? "paid" : "not paid");
        UserData::getInstance()->isFollowRewardGiven = paid;
        ComingSoonUI* popup = ComingSoonUI::create();
        ASSERT_NE(popup, nullptr);
        scene->addChild(popup, 100);
        step(20);
        EXPECT_EQ(text(popup, "TitleText"), "Coming soon");
        EXPECT_EQ(text(popup, "MsgText"), paid ? "New content is on its way. Stay tuned!"
                                               : "The account name is copied: follow us on WeChat, come back and get 800 gold!");
        EXPECT_FALSE(button(popup, "okCenterBt")->isVisible()) << "following is on";
        popup->doBack();
    }
    // Outside Chinese OK opens the page and the popup stays; a second OK after the 1 s lock again.
    ComingSoonUI* popup = ComingSoonUI::create();
    scene->addChild(popup, 100);
    step(20);
    tap(button(popup, "OKBT"));
    // Checked with no frames stepped in between: here the page opens on the tap, not 0.1 s later
    // as from the invitation.
    EXPECT_EQ(urls(), std::vector<std::string>{kFacebook});
    EXPECT_TRUE(UserData::getInstance()->isFollowWechat);
    EXPECT_EQ(childOf<ComingSoonUI>(scene), popup);
    // At frame 59 the 1 s lock still swallows the tap, so the count stays at 1; at frame 60 the
    // same tap opens the page again.
    step(59);
    tap(button(popup, "OKBT"));
    EXPECT_EQ(urls().size(), 1u);
    step(1);
    tap(button(popup, "OKBT"));
    EXPECT_EQ(urls().size(), 2u);
    // The second OK locked the popup once more, and CloseBT would be ignored until that second is
    // over.
    step(60);
    tap(button(popup, "CloseBT"));
    EXPECT_EQ(childOf<ComingSoonUI>(scene), nullptr);
}

// The main menu asks the invitation when the rate dialog shows nothing.
class FollowGiftOnTheMenuTest : public Harness {};

TEST_F(FollowGiftOnTheMenuTest, TheMenuShowsItWhenTheRateDialogDoesNot) {
    java();
    // A day and one second ago: enough for a first showing, with no need for the three-day wait.
    settings()->setDoubleForKey(FollowWechatGiftUI::kLastTimeKey, kStartTime - 86401);
    UserData* user = UserData::getInstance();
    // With these two values the rate dialog stays away, which leaves the menu free to ask for the
    // invitation.
    user->setIsShowRecommend(true);
    user->setRateFollowTurn(true);
    user->setRunGameDate(eng::Clock::today().day);  // no new day: the daily flags stay as they are
    runScene(GameMenuScene::createScene());
    auto* menu = runningLayer<GameMenuScene>();
    ASSERT_NE(menu, nullptr);
    // Waits for the popup itself, for at most 3 s, so the test does not fix the frame on which the
    // menu asks.
    ASSERT_TRUE(advanceUntil([&] { return childOf<FollowWechatGiftUI>(menu) != nullptr; }, 3.0));
    EXPECT_EQ(childOf<FollowWechatGiftUI>(menu)->getLocalZOrder(), 100);
    EXPECT_FALSE(user->getIsShowPopup(FollowWechatGiftUI::kDailyFlag));
}

}  // namespace
