// The marketing popup: its widgets by type, what OK does by type (the gifts, the checked update
// download, the follow with its WeChat stage), Back, and its real openers.
#include "social/GameMarketinPop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "core/services/UmengConfigMgr.h"
#include "core/ui/EventNames.h"
#include "engine/base/Clock.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/GameMenuScene.h"
#include "menus/GameSelectRole.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

namespace {

using testing_support::Harness;
using testing_support::NotificationRecorder;
using testing_support::SceneHarness;
using testing_support::playCount;
using Key = eng::EventKeyboard::KeyCode;

constexpr char kOpenUrl[] = "com/framework/common/Common.openUrl";
constexpr char kDownload[] = "com/tovask/download/DownloadManger.downloadApk";
constexpr char kCopy[] = "com/framework/common/Share.copyMgr";
constexpr char kOpenWechat[] = "com/framework/common/Share.openWechat";
// At 60 frames a second, 1.5 s is 90 frames. The tests below check the frame before this limit and
// the frame on it.
constexpr int kWaitFrames = 90;  // the follow stage's 1.5 s

eng::UserDefault* settings() { return eng::UserDefault::getInstance(); }

// The frame checks look sprites up by name, so this sheet has to be in the cache. The tests call
// this again after each freshCase(), before a popup is opened.
void loadMenuSheet() {
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/gaming/ui/menu1.plist", "res/gaming/ui/menu1.png");
}

// The online parameters of an update: its description, address, version code and must-update.
void onlineUpdate(const std::string& url, bool mustUp) {
    // The address is pasted into the JSON text as it stands, so it must hold no quote or
    // backslash. The flag travels as the string "1" or "0", and the version code 42 is what the
    // download call is later expected to pass on.
    UmengConfigMgr::getInstance()->loadText(
        "test", R"({"up_des_en": "Faster loading.", "version_code": "42", "must_up": ")" +
                    std::string(mustUp ? "1" : "0") + R"(", "up_url": ")" + url + R"("})");
}

class GameMarketinPopTest : public SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        loadMenuSheet();
    }
    // The type is fixed at creation, and the widgets depend on it. The 20 frames after adding, a
    // third of a second, let the popup settle before a test taps it.
    GameMarketinPop* open(int type) {
        GameMarketinPop* pop = GameMarketinPop::create(type);
        EXPECT_NE(pop, nullptr);
        scene->addChild(pop, 100);
        step(20);
        return pop;
    }
    // Searches the scene afresh on each call, so it gives null once the popup has closed. That
    // makes it the way to test for closing, where a kept pointer would dangle. The lookups below
    // go through it and need an open popup.
    GameMarketinPop* shown() const { return childOf<GameMarketinPop>(scene); }
    eng::ui::Button* button(const char* name) const {
        return GameHelper::findWidget<eng::ui::Button>(shown(), name, "marketing test");
    }
    std::string text(const char* name) const {
        return GameHelper::findWidget<eng::ui::Text>(shown(), name, "marketing test")->getString();
    }
    // Compares the sprite's current frame with the cached frame of that name, so the menu sheet
    // must be loaded first.
    bool showsFrame(const char* frame) const {
        auto* girl = GameHelper::findWidget<eng::Sprite>(shown(), "s_girl", "marketing test");
        return girl->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }
    // One inner list per recorded Java call, in call order, holding that call's arguments.
    // Comparing the whole result checks the number of calls and their arguments at once; an empty
    // result means the method was not called.
    std::vector<std::vector<std::string>> calls(const char* key) {
        std::vector<std::vector<std::string>> out;
        for (const auto& call : java().callsOf(key)) out.push_back(call.args);
        return out;
    }
};

TEST_F(GameMarketinPopTest, WidgetsByType) {
    // The last four flags are the expected visibility of CancleBT, OKBT, okCenterBt and CloseBT.
    // The must-update row swaps the Cancel and OK pair for the centre button and hides Close. Type
    // 7 stands for a value with no case of its own: it keeps the paired buttons and has empty
    // texts.
    struct Row {
        const char* what;
        int type;
        bool focused, mustUp;
        const char* frame;  // null: the scene file's (none)
        const char* title;
        const char* message;
        bool cancel, ok, centre, close;
    } rows[] = {
        {"follow", 1, false, false, "evaluation_picture.png", "Follow us",
         "Follow our WeChat account for news and gifts!", true, true, false, true},
        {"follow, followed before", 1, true, false, "evaluation_picture.png", "", "Thank you for following us!",
         false, false, false, true},
        {"update", 2, false, false, nullptr, "A new version is out", "Faster loading.", true, true, false, true},
        {"update that must be taken", 2, false, true, nullptr, "A new version is out", "Faster loading.", false,
         false, true, false},
        {"level gift", 3, false, false, "gift_giving.png", "A free gift", "A new level for you: unlock it now!",
         false, false, true, false},
        {"role gift", 4, false, false, "gift_giving.png", "A free gift", "A new runner for you: unlock them now!",
         false, false, true, false},
        {"another type", 7, false, false, nullptr, "", "", true, true, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        freshCase();
        loadMenuSheet();
        java();
        // The followed flag and the online parameters are stored before open(), because the texts
        // and buttons expected below depend on them. They are set for all rows, though just the
        // follow rows vary with the first and the update rows with the second.
        settings()->setBoolForKey(GameMarketinPop::kFocusedKey, r.focused);
        onlineUpdate("https://play.example.com/store/apps/details?id=x", r.mustUp);
        ASSERT_NE(open(r.type), nullptr);
        if (r.frame) {
            EXPECT_TRUE(showsFrame(r.frame));
        }
        EXPECT_EQ(text("TitleText"), r.title);
        EXPECT_EQ(text("MsgText"), r.message);
        EXPECT_EQ(button("CancleBT")->isVisible(), r.cancel);
        EXPECT_EQ(button("OKBT")->isVisible(), r.ok);
        EXPECT_EQ(button("okCenterBt")->isVisible(), r.centre);
        EXPECT_EQ(button("CloseBT")->isVisible(), r.close);
        // The background of the close button goes by type alone, not by the button's own state.
        // For a must-update CloseBT is hidden while CloseBTBG stays visible; for the two gifts
        // both are hidden.
        EXPECT_EQ(GameHelper::getChild(shown(), "CloseBTBG")->isVisible(), r.type != 3 && r.type != 4);
        // The tags identify the pressed button, so they are pinned here apart from the visibility.
        EXPECT_EQ(button("CloseBT")->getTag(), 10);
        EXPECT_EQ(button("okCenterBt")->getTag(), 12);
        if (r.type == 2) {
            auto* message = GameHelper::findWidget<eng::ui::Text>(shown(), "MsgText");
            EXPECT_EQ(message->getFontSize(), 23);
            EXPECT_EQ(message->getTextHorizontalAlignment(), eng::TextHAlignment::LEFT);
            EXPECT_EQ(button("okCenterBt")->getTitleText(), "Update");
        }
        if (r.type == 3) {
            EXPECT_EQ(button("okCenterBt")->getTitleText(), "Unlock");
        }
    }
}

// Three cases: the level gift, the role gift, and leaving the role gift with Back. The taken mark
// is stored apart from the unlock, so it is checked even where the unlock itself changes nothing.
TEST_F(GameMarketinPopTest, TheGiftsUnlockAndMarkTheGiftTaken) {
    {
        SCOPED_TRACE("level 2: every level counts as open, so the unlock records and plays nothing");
        java();
        // The recorder exists before the tap, so a notification posted during the tap would be
        // counted. A count of 0 therefore means that none was sent.
        NotificationRecorder unlocks({kNotificationUnlockLevel});
        ASSERT_NE(open(3), nullptr);
        tap(button("okCenterBt"));
        EXPECT_EQ(shown(), nullptr);
        EXPECT_TRUE(UserData::getInstance()->getUserIsReceiveLevel());
        EXPECT_EQ(unlocks.count(kNotificationUnlockLevel), 0);
        EXPECT_EQ(playCount("effect/winning.mp3"), 0);
    }
    freshCase();
    loadMenuSheet();
    {
        SCOPED_TRACE("role 2");
        java();
        // Unlike the level gift, the role is really locked at this point, so the same tap posts
        // one notification and plays the winning sound once.
        NotificationRecorder unlocks({kNotificationUnlockRole});
        ASSERT_NE(open(4), nullptr);
        tap(button("okCenterBt"));
        EXPECT_EQ(shown(), nullptr);
        EXPECT_TRUE(UserData::getInstance()->getRoleIsUnlock(2));
        EXPECT_TRUE(UserData::getInstance()->getUserIsReceiveRole());
        EXPECT_EQ(unlocks.count(kNotificationUnlockRole), 1);
        EXPECT_EQ(playCount("effect/winning.mp3"), 1);
    }
    freshCase();
    loadMenuSheet();
    {
        SCOPED_TRACE("Back grants nothing");
        ASSERT_NE(open(4), nullptr);
        // Counts key releases that get through to the scene under the popup. A count of 0 shows
        // that the popup consumed Back; otherwise one press would close the popup and also act on
        // the screen below.
        testing_support::KeyReleaseCounter beneath(scene);
        key(Key::KEY_BACK);
        EXPECT_EQ(shown(), nullptr);
        EXPECT_EQ(beneath.count(), 0);
        EXPECT_FALSE(UserData::getInstance()->getUserIsReceiveRole());
    }
}

// A download needs https, an accepted host and a path ending in .apk. Upper case in the host and a
// query after .apk do no harm. Refused rows show plain http, a foreign host, an accepted name used
// as the start of a longer host, a user part and a port. A refused .apk address is not opened in
// the browser either; the store page, which has no .apk path, is.
TEST_F(GameMarketinPopTest, TheUpdateDownloadsOnlyACheckedApkAndOpensOtherAddresses) {
    struct Row {
        const char* url;
        bool mustUp;
        bool downloads, opens;
    } rows[] = {
        {"https://dl.example.com/new.apk", false, true, false},
        {"https://DL.example.cn/v2/new.apk?x=1", true, true, false},
        {"http://dl.example.com/new.apk", false, false, false},
        {"https://evil.example.org/new.apk", false, false, false},
        {"https://dl.example.com.evil.org/new.apk", false, false, false},
        {"https://user@dl.example.com/new.apk", false, false, false},
        {"https://dl.example.com:8443/new.apk", false, false, false},
        {"https://play.example.com/store/apps/details?id=com.example.run", false, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.url);
        freshCase();
        loadMenuSheet();
        java();
        onlineUpdate(r.url, r.mustUp);
        ASSERT_NE(open(2), nullptr);
        // A must-update hides OKBT and shows okCenterBt, so the button to tap depends on the row.
        // Both lead to the same address check.
        tap(button(r.mustUp ? "okCenterBt" : "OKBT"));
        EXPECT_EQ(shown(), nullptr) << "the popup closes either way";
        using Calls = std::vector<std::vector<std::string>>;
        // The download call takes the address unchanged and the version code as text, here "42"
        // from onlineUpdate(). The open call takes the address alone. Comparing both lists for
        // each row also catches an address that does both.
        const Calls downloads = r.downloads ? Calls{{r.url, "42"}} : Calls{};
        const Calls opened = r.opens ? Calls{{r.url}} : Calls{};
        EXPECT_EQ(calls(kDownload), downloads);
        EXPECT_EQ(calls(kOpenUrl), opened);
    }
    freshCase();
    loadMenuSheet();
    java();
    onlineUpdate("https://dl.example.com/new.apk", true);
    ASSERT_NE(open(2), nullptr);
    // CloseBT is hidden for a must-update, so the Back key is the way out tested here. It must not
    // start the download, even though the address would pass the check.
    key(Key::KEY_BACK);
    EXPECT_EQ(shown(), nullptr) << "Back still closes a must-update";
    EXPECT_TRUE(calls(kDownload).empty());
}

// OK copies the account name at once, then waits 90 frames before asking to open WeChat. Success
// stores the follow and closes the popup. Failure shows a message for another 90 frames and then
// closes it. Closing during the wait cancels the rest.
TEST_F(GameMarketinPopTest, TheFollowCopiesWaitsAndOpensWechat) {
    struct Row {
        const char* what;
        bool opens;
        bool closeDuringWait;
    } rows[] = {{"WeChat opens", true, false}, {"WeChat does not open", false, false}, {"closed in the wait", true, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        freshCase();
        loadMenuSheet();
        // Set before the tap because the WeChat path belongs to Chinese. With the default language
        // of the next test, the same button opens a web page.
        eng::Device::setCurrentLanguage(eng::LanguageType::Chinese);
        // Decides what the recorded Java method returns, which is how the popup learns whether
        // WeChat opened.
        java().answer(kOpenWechat, r.opens);
        ASSERT_NE(open(1), nullptr);
        tap(button("OKBT"));
        EXPECT_EQ(calls(kCopy), std::vector<std::vector<std::string>>{{"blenvik_dev"}});
        // Both buttons go away as the wait starts, so a second tap cannot start a second wait.
        // Close stays for the player who gives up.
        EXPECT_FALSE(button("OKBT")->isVisible());
        EXPECT_FALSE(button("CancleBT")->isVisible());
        EXPECT_TRUE(button("CloseBT")->isVisible());
        if (r.closeDuringWait) {
            step(30);
            tap(button("CloseBT"));
            // 30 frames have passed and 60 of the wait are left, so 90 more run well past its end.
            // A callback that outlived the popup would have made the WeChat call by now.
            step(kWaitFrames);
            EXPECT_TRUE(java().callsOf(kOpenWechat).empty());
            EXPECT_FALSE(UserData::getInstance()->isFollowWechat);
            continue;
        }
        // After 89 frames nothing has been asked yet; the 90th makes the call. Checking both sides
        // pins the wait to the frame.
        step(kWaitFrames - 1);
        EXPECT_TRUE(java().callsOf(kOpenWechat).empty());
        step(1);
        EXPECT_EQ(java().callsOf(kOpenWechat).size(), 1u);
        EXPECT_EQ(UserData::getInstance()->isFollowWechat, r.opens);
        // The stored value is the time of the follow, and -1 is the default read back when the key
        // was never written. A failed opening must leave it unwritten.
        EXPECT_EQ(settings()->getDoubleForKey("FollowWechat", -1), r.opens ? kStartTime : -1);
        if (r.opens) {
            EXPECT_EQ(shown(), nullptr);
            continue;
        }
        EXPECT_EQ(text("MsgText"), "打开微信失败！");
        // The failure message gets its own full wait, counted from the frame that showed it: still
        // there after 89 frames, gone after the 90th.
        step(kWaitFrames - 1);
        EXPECT_NE(shown(), nullptr);
        step(1);
        EXPECT_EQ(shown(), nullptr);
    }
}

TEST_F(GameMarketinPopTest, OutsideChineseTheFollowOpensThePageAndStaysAndAnotherTypeDoesNothing) {
    java();
    ASSERT_NE(open(1), nullptr);
    tap(button("OKBT"));
    EXPECT_EQ(calls(kOpenUrl), std::vector<std::vector<std::string>>{{"https://social.example.com/blenvik.dev"}});
    EXPECT_NE(shown(), nullptr);
    // Removed by hand because this path leaves the popup open. With two popups in the scene,
    // shown() could find the wrong one.
    shown()->removeFromParent();
    ASSERT_NE(open(7), nullptr);
    tap(button("OKBT"));
    EXPECT_NE(shown(), nullptr);
    // The one call is the one made by the first popup, since the record carries over. A size still
    // at 1 shows that OK on type 7 opened nothing.
    EXPECT_EQ(calls(kOpenUrl).size(), 1u);
    tap(button("CancleBT"));
    EXPECT_EQ(shown(), nullptr);
}

// The popup as its openers add it: the main menu's level gift and update offer, role selection's
// role gift.
class MarketingOpenersTest : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        loadMenuSheet();
    }
};

// Here the popups come from the real screens, so the conditions for showing them and their z-order
// are tested as well as their buttons. Both gifts are then taken by a tap on the centre button.
TEST_F(MarketingOpenersTest, TheMenuAndRoleSelectionShowTheirGiftsAndTheUpdateOffer) {
    {
        SCOPED_TRACE("the main menu's level gift");
        writeFixture("csv/levelCollection.csv",
                     "MusicID,Need_Number,GOLD_NUMBER,Convert_Gold,File_Name,Music_Name,LevelImage,DIAMOUND_NUMBER\r\n"
                     "2,8,0,140,LevelMap2,NEON PULSE,level_cover_2,0\r\n");
        // The condition for the level gift has to be in place before the menu scene is created.
        // The gift comes some time after the menu, hence the wait of up to 2 s.
        UserData::getInstance()->setIsPlayedLevelOne(true);
        runScene(GameMenuScene::createScene());
        auto* menu = runningLayer<GameMenuScene>();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(advanceUntil([&] { return childOf<GameMarketinPop>(menu) != nullptr; }, 2.0));
        GameMarketinPop* gift = childOf<GameMarketinPop>(menu);
        EXPECT_EQ(gift->getPopType(), 3);
        step(20);
        tap(GameHelper::findWidget<eng::Node>(gift, "okCenterBt"));
        EXPECT_EQ(childOf<GameMarketinPop>(menu), nullptr);
        EXPECT_TRUE(UserData::getInstance()->getUserIsReceiveLevel());

        // The popup is looked up right after this call with no frame in between, so it must be
        // added at once. The gift was closed first; otherwise the lookup could return that one.
        GameHelper::showUpdateWindow(menu);
        GameMarketinPop* update = childOf<GameMarketinPop>(menu);
        ASSERT_NE(update, nullptr);
        EXPECT_EQ(update->getPopType(), 2);
        EXPECT_EQ(update->getLocalZOrder(), 100);
        step(20);
        tap(GameHelper::findWidget<eng::Node>(update, "CloseBT"));
        EXPECT_EQ(childOf<GameMarketinPop>(menu), nullptr);
    }
    freshCase();
    loadMenuSheet();
    {
        SCOPED_TRACE("role selection's role gift");
        UserData* user = UserData::getInstance();
        // Role 2 is locked first, so that finding it unlocked at the end proves that the gift did
        // it. The permission to receive a role must also be set before the screen is created.
        user->setRoleIsUnlock(false, 2, false, false);
        user->setIsCanReceiveRole(true);
        runScene(GameSelectRole::createScene());
        auto* screen = runningLayer<GameSelectRole>();
        ASSERT_NE(screen, nullptr);
        // No wait here, unlike in the menu: the gift must already be a child once the role
        // selection is running.
        GameMarketinPop* gift = childOf<GameMarketinPop>(screen);
        ASSERT_NE(gift, nullptr);
        EXPECT_EQ(gift->getPopType(), 4);
        step(20);
        tap(GameHelper::findWidget<eng::Node>(gift, "okCenterBt"));
        EXPECT_EQ(childOf<GameMarketinPop>(screen), nullptr);
        EXPECT_TRUE(user->getRoleIsUnlock(2));
        EXPECT_TRUE(user->getUserIsReceiveRole());
    }
}

}  // namespace
