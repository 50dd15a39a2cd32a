// The share-for-gold invitation: its gate, the share card and its one-second lock, the share by
// language, the reward of a confirmed share, and a capture whose dialog went (also run under
// the sanitizer suite: nothing may be freed twice or kept).
#include "social/ShareGiftUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "engine/base/Clock.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/GameSelectRole.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

namespace {

using testing_support::SceneHarness;
using testing_support::playCount;
using Key = eng::EventKeyboard::KeyCode;

// Follows the share invitation from its gate to the reward, counting frames because its delays
// overlap. OK puts a card on the dialog, a capture follows, and the share goes out to the Java
// side. Gold is paid only after a separate confirmation notification, a tenth of a second late.
// The dialog can be gone at any of these points, so the tests remove it before the capture, before
// the share and before the reward, and check what is still shared or paid.
constexpr char kVersion[] = "com/framework/common/PackageUtil.versionName";
constexpr char kPackage[] = "com/framework/common/PackageUtil.packageName";
constexpr char kShare[] = "com/framework/common/Share";
constexpr int kLockFrames = 60;     // the 1 s lock after "OKBT"
constexpr int kCaptureFrames = 48;  // the 0.8 s busy overlay before the capture

eng::UserDefault* settings() { return eng::UserDefault::getInstance(); }

class ShareGiftUITest : public SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        java().answer(kVersion, "1.0");
        java().answer(kPackage, "com.example.run");
        // The gate refuses a first start, so the tests begin at the second one. The test of that
        // refusal sets the number back to 1 itself.
        settings()->setIntegerForKey("IN_GAME_NUMS", 2);
        // A known starting amount lets the tests tell an unpaid share, 1000, from one payment,
        // 1800, and from two.
        UserData::getInstance()->setUserGoldNumber(1000);
    }
    ShareGiftUI* dialog() const { return layerOf<ShareGiftUI>(scene); }
    bool gateAt(double seconds) {
        // The fixed clock makes the distance from the stored stamp exact to the second.
        eng::Clock::setFixed(kStartTime + seconds);
        const bool shown = ShareGiftUI::show(scene, 100);
        EXPECT_EQ(dialog() != nullptr, shown);
        // The dialog is closed without a share, so the enable flag stays on and the next call
        // depends on the daily flag and the time.
        if (ShareGiftUI* d = dialog()) d->doBack();
        return shown;
    }
    // An invitation on screen, its entry animation over.
    ShareGiftUI* open() {
        EXPECT_TRUE(ShareGiftUI::show(scene, 100));
        // Taps need the buttons at their final places, so the entry animation is run out first.
        step(20);
        return dialog();
    }
    eng::ui::Button* button(const char* name) const {
        return GameHelper::findWidget<eng::ui::Button>(dialog(), name, "share test");
    }
    int cards() const {
        int n = 0;
        if (ShareGiftUI* d = dialog()) {
            // A card is recognised by its "shareTitle" child, and each child of the dialog that
            // has one adds 1. Without a dialog the count is 0.
            for (eng::Node* child : d->getChildren()) n += GameHelper::getChild(child, "shareTitle") != nullptr;
        }
        return n;
    }
    size_t shares(const char* method) { return java().callsOf(std::string(kShare) + "." + method).size(); }
    // Posts the notification that reports a finished share, which arrives apart from the share
    // call. It can therefore come twice or after the dialog has gone.
    void confirm() { eng::NotificationCenter::getInstance()->postNotification(kNotificationShareSuccessful); }
};

TEST_F(ShareGiftUITest, TheGateNeedsASecondStartTheDailyFlagAndThreeDays) {
    {
        SCOPED_TRACE("the first start");
        settings()->setIntegerForKey("IN_GAME_NUMS", 1);
        // The flag is on and ten days have passed, so the start number is the reason left for the
        // refusal.
        settings()->setBoolForKey(ShareGiftUI::kEnableKey, true);
        EXPECT_FALSE(gateAt(10 * 86400.0));
        // The refusal comes before the version is looked at, so the next start still counts as a
        // new version.
        EXPECT_EQ(settings()->getStringForKey(ShareGiftUI::kVersionKey), "") << "nothing re-armed";
    }
    freshCase();
    {
        SCOPED_TRACE("a new version shows at once, then three days and a second");
        // Unlike the rate dialog, which waits three days after arming, a new version here shows
        // the invitation on the same call.
        EXPECT_TRUE(gateAt(0));
        // Showing clears the daily flag, which then blocks the gate even when the three days are
        // over, until something sets it again.
        EXPECT_FALSE(UserData::getInstance()->getIsShowPopup(ShareGiftUI::kDailyFlag));
        EXPECT_EQ(settings()->getDoubleForKey(ShareGiftUI::kLastTimeKey), kStartTime);
        EXPECT_FALSE(gateAt(259201)) << "the daily flag is cleared";
        UserData::getInstance()->setIsShowPopup(ShareGiftUI::kDailyFlag, true);
        // With the flag set again the time decides: 259200 seconds is exactly three days and is
        // refused, one second more is accepted.
        EXPECT_FALSE(gateAt(259200));
        EXPECT_TRUE(gateAt(259201));
        UserData::getInstance()->setIsShowPopup(ShareGiftUI::kDailyFlag, true);
        // The wait restarted at the second showing, so 518401 is one second short.
        EXPECT_FALSE(gateAt(259201 + 259200));
        // Time 100 lies before the stamp at 259201. The negative wait is refused, although the
        // daily flag is on.
        EXPECT_FALSE(gateAt(100)) << "a clock set back";
    }
}

TEST_F(ShareGiftUITest, OkMakesOneCardASecondAndSharesItByLanguage) {
    struct Row {
        const char* what;
        eng::LanguageType language;
        const char* method;
        const char* link;
    } rows[] = {
        {"English: the system sheet", eng::LanguageType::English, "systemShare",
         "https://play.example.com/store/apps/details?id=com.example.run"},
        {"Chinese: WeChat", eng::LanguageType::Chinese, "wechatImage",
         "https://market.example.cn/o/simple.jsp?pkgname=com.example.run"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The second language starts with an empty call record, full gold and no stored version,
        // so its counts are its own.
        freshCase();
        eng::Device::setCurrentLanguage(r.language);
        ShareGiftUI* d = open();
        ASSERT_NE(d, nullptr);
        tap(button("OKBT"));
        EXPECT_EQ(cards(), 1);
        // The lock is taken in the same tap that makes the card, which stops a quick second tap
        // from making another.
        EXPECT_FALSE(d->getIsCanTouch());
        // The capture runs after 48 frames and its callback comes on a later one, so two extra
        // frames reach the share call.
        step(kCaptureFrames + 2);
        const auto calls = java().callsOf(std::string(kShare) + "." + r.method);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args[0], "Blenvik");
        // Several texts are possible for one share, so the check accepts each of them and prints
        // the one it got if none matches.
        EXPECT_TRUE(calls[0].args[1] == "I am running to the beat. Come and play!" ||
                    calls[0].args[1] == "我在节奏里奔跑，快来一起玩！" ||
                    calls[0].args[1] == "Jump to the music. How far can you run?" ||
                    calls[0].args[1] == "跟着音乐跳起来，你能跑多远？")
            << calls[0].args[1];
        EXPECT_EQ(calls[0].args[2], r.link);
        EXPECT_EQ(calls[0].args[3], "screenshoot.png");
        // The share passes just the file name, so the test also checks that the picture was
        // written to the writable folder.
        EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(writableDir() + "screenshoot.png"));
        step(1);
        // The card is still there while the share is being made and is removed on the following
        // frame, 51 frames after the tap.
        EXPECT_EQ(cards(), 0) << "the card goes the frame after the share";
        // 55 frames after the tap: the overlay is gone but the lock holds.
        step(55 - (kCaptureFrames + 3));
        // The step before this is 55 - 51 = 4 frames. At frame 55 the overlay no longer swallows
        // the tap, so it is the lock that refuses it.
        tap(button("OKBT"));
        EXPECT_EQ(cards(), 0);
        // The remaining 5 frames bring the count to 60, the full second, and the same tap now
        // works.
        step(kLockFrames - 55);
        tap(button("OKBT"));
        EXPECT_EQ(cards(), 1) << "a tap at 1 s makes another card";
        step(kCaptureFrames + 2);
        // The refused tap at frame 55 left no share behind: two accepted taps give two calls.
        EXPECT_EQ(shares(r.method), 2u);
        EXPECT_EQ(UserData::getInstance()->getUserGoldNumber(), 1000) << "a share alone pays nothing";
        EXPECT_NE(dialog(), nullptr);
    }
}

TEST_F(ShareGiftUITest, AConfirmedSharePaysOnceATenthOfASecondLaterAndCloses) {
    ShareGiftUI* d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(GameHelper::findWidget<eng::ui::Text>(d, "TitleText")->getString(), "Share for gold");
    EXPECT_EQ(button("OKBT")->getTitleText(), "Share");
    tap(button("OKBT"));
    // Runs past the share and the removal of its card, so the confirmation arrives as it would
    // after a finished share.
    step(kCaptureFrames + 3);
    confirm();
    confirm();  // a second confirmation pays nothing more
    // The confirmation locks input until the reward is paid. Back is refused in that time, so the
    // player cannot close the dialog between the two.
    EXPECT_FALSE(d->getIsCanTouch());
    key(Key::KEY_BACK);
    EXPECT_NE(dialog(), nullptr) << "Back waits while input is not ready";
    // A tenth of a second is 6 frames. After 5 the gold is unchanged, and the sixth pays 800,
    // plays the sound, switches the offer off and closes the dialog.
    step(5);
    EXPECT_EQ(UserData::getInstance()->getUserGoldNumber(), 1000);
    step(1);
    EXPECT_EQ(UserData::getInstance()->getUserGoldNumber(), 1800);
    EXPECT_EQ(playCount("buy_hint_success_remind.mp3"), 1);
    EXPECT_FALSE(settings()->getBoolForKey(ShareGiftUI::kEnableKey, true));
    EXPECT_EQ(dialog(), nullptr);
    // A further second would bring out a second payment still waiting from the doubled
    // confirmation.
    advance(1);
    EXPECT_EQ(UserData::getInstance()->getUserGoldNumber(), 1800);
    java().answer(kVersion, "1.1");
    // The daily flag was cleared by the showing and has to be set again, or it would block the
    // gate whatever the version.
    UserData::getInstance()->setIsShowPopup(ShareGiftUI::kDailyFlag, true);
    EXPECT_TRUE(ShareGiftUI::show(scene, 100)) << "a new version re-arms it";
}

TEST_F(ShareGiftUITest, AConfirmedShareWhoseDialogGoesBeforeItsRewardIsPaidOnceOnTheWayOut) {
    ShareGiftUI* d = open();
    ASSERT_NE(d, nullptr);
    tap(button("OKBT"));
    step(kCaptureFrames + 3);
    confirm();
    // Two of the six frames have passed, so the reward is confirmed but not yet paid when the
    // scene is replaced.
    step(2);
    eng::Director::getInstance()->replaceScene(eng::Scene::create());
    step(10);
    // The payment must not be lost with the dialog: leaving the scene pays the 800 and switches
    // the offer off, just as the timer would have done.
    EXPECT_EQ(UserData::getInstance()->getUserGoldNumber(), 1800);
    EXPECT_FALSE(settings()->getBoolForKey(ShareGiftUI::kEnableKey, true));
    // A late confirmation finds no dialog to reward, so the total stays at 1800.
    confirm();
    step(10);
    EXPECT_EQ(UserData::getInstance()->getUserGoldNumber(), 1800);
}

TEST_F(ShareGiftUITest, CloseCancelAndBackCloseWithoutPaying) {
    for (const char* way : {"CloseBT", "CancleBT", "Back"}) {
        SCOPED_TRACE(way);
        // The previous way closed its invitation and cleared the daily flag, so each way needs its
        // own clean start.
        freshCase();
        testing_support::KeyReleaseCounter beneath(scene);
        ASSERT_NE(open(), nullptr);
        if (std::string(way) == "Back") {
            key(Key::KEY_BACK);
            EXPECT_EQ(beneath.count(), 0) << "the press stops at the invitation";
        } else {
            tap(button(way));
        }
        EXPECT_EQ(dialog(), nullptr);
        // Confirming after the close checks that the closed dialog no longer listens; ten frames
        // are more than the six a reward takes.
        confirm();
        step(10);
        EXPECT_EQ(UserData::getInstance()->getUserGoldNumber(), 1000);
        // Closing is not a final no: the flag stays on, and the daily flag and the three-day wait
        // decide the next showing.
        EXPECT_TRUE(settings()->getBoolForKey(ShareGiftUI::kEnableKey, false)) << "still offered later";
    }
}

TEST_F(ShareGiftUITest, ADialogTakenAwayDuringTheCaptureSharesAndPaysNothing) {
    ASSERT_NE(open(), nullptr);
    tap(button("OKBT"));
    // Frame 10 of 48 is inside the busy overlay, before the picture is taken.
    step(10);
    eng::Director::getInstance()->replaceScene(eng::Scene::create());  // the parent scene goes during the capture
    // Two seconds cover the rest of the overlay and the callback, so a capture that outlived its
    // dialog would have shared by now.
    advance(2);
    confirm();
    advance(1);
    EXPECT_EQ(shares("systemShare"), 0u);
    EXPECT_EQ(UserData::getInstance()->getUserGoldNumber(), 1000);
}

TEST_F(ShareGiftUITest, ADialogRemovedAfterTheCaptureAndBeforeTheShareSharesNothing) {
    ShareGiftUI* d = open();
    ASSERT_NE(d, nullptr);
    tap(button("OKBT"));
    step(kCaptureFrames);  // the capture ran; its callback comes on the next frame
    // Removing the dialog between the capture and its callback leaves the callback to arrive for a
    // dialog that is gone. It must neither share nor touch the freed object.
    d->removeFromParentAndCleanup(true);
    step(3);
    EXPECT_EQ(shares("systemShare"), 0u);
    // No share went out, and with the dialog removed the confirmation has nobody to pay.
    confirm();
    step(10);
    EXPECT_EQ(UserData::getInstance()->getUserGoldNumber(), 1000);
}

}  // namespace

namespace {

// Role selection asks the gate when it is built and shows no role-2 gift.
class ShareOnRoleSelectionTest : public testing_support::Harness {};

TEST_F(ShareOnRoleSelectionTest, RoleSelectionShowsTheInvitationAtItsSetUp) {
    java().answer(kVersion, "1.0");
    settings()->setIntegerForKey("IN_GAME_NUMS", 2);
    // Loads the menu's sprite frames before the screen is created, as a frame has to be in the
    // cache before it can be found by name.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/gaming/ui/menu1.plist", "res/gaming/ui/menu1.png");
    runScene(GameSelectRole::createScene());
    auto* screen = runningLayer<GameSelectRole>();
    ASSERT_NE(screen, nullptr);
    ShareGiftUI* invitation = childOf<ShareGiftUI>(screen);
    // No frame is stepped between starting the scene and this lookup, so the invitation must
    // already be a child of the screen.
    ASSERT_NE(invitation, nullptr);
    EXPECT_EQ(invitation->getLocalZOrder(), 100);
    EXPECT_FALSE(UserData::getInstance()->getIsShowPopup(ShareGiftUI::kDailyFlag));
    // The entry animation is run out before the press, as in the dialog's own tests.
    step(20);
    key(Key::KEY_BACK);
    EXPECT_EQ(childOf<ShareGiftUI>(screen), nullptr);
    // Two seconds leave time for a scene change, had the same press also reached the screen.
    // Comparing the pointer shows it is the same screen and not a new one.
    step(120);
    EXPECT_EQ(runningLayer<GameSelectRole>(), screen) << "the press that closed it does not also leave the screen";
}

}  // namespace
