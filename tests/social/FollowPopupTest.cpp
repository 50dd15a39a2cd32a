// The community popup: its choices by what is installed, the instruction stage and the app it
// opens, the one notification of its close, and Back over the real results screen.
#include "social/FollowPopup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "dialogs/GameOverUI.h"
#include "engine/platform/Device.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "run/RunRecords.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

namespace {

using testing_support::NotificationRecorder;
using testing_support::SceneHarness;
using testing_support::playCount;
using Key = eng::EventKeyboard::KeyCode;

// Each key is a Java class path, a dot and the method. installed() adds "|" and a package name to
// this one, so the two apps can be given different answers to the same method.
constexpr char kInstalled[] = "com/framework/common/PackageUtil.installed";
constexpr char kOpenApp[] = "com/framework/common/PackageUtil.openThirdApp";
constexpr char kCopy[] = "com/framework/common/Share.copyMgr";
// The wait is stepped in two parts, 149 frames and then 1, so an opening that comes even one frame
// early fails the test.
constexpr int kOpenFrames = 150;  // the instruction's 2.5 s

class FollowPopupTest : public SceneHarness {
protected:
    // Call it before open(): the button titles, which depend on these answers, are checked as soon
    // as the popup is up.
    void installed(bool wechat, bool qq) {
        java().answer(std::string(kInstalled) + "|com.tencent.mm", wechat);
        java().answer(std::string(kInstalled) + "|com.tencent.mobileqq", qq);
    }
    // The check is EXPECT because gtest's ASSERT macros need a function that returns void; the
    // tests assert on the pointer they get back.
    FollowPopup* open() {
        FollowPopup* popup = FollowPopup::create();
        EXPECT_NE(popup, nullptr);
        scene->addChild(popup, 100);
        step(2);
        return popup;
    }
    // Looks the popup up in the scene at each call, so a null result means it has closed. After
    // that a pointer kept from open() may no longer be followed.
    FollowPopup* shown() const { return childOf<FollowPopup>(scene); }
    eng::ui::Button* button(const char* name) const {
        return GameHelper::findWidget<eng::ui::Button>(shown(), name, "community test");
    }
    // Gives the first argument of each recorded call, in the log's order: the text for kCopy, the
    // package for kOpenApp. A call without arguments makes at(0) throw, which fails the test.
    std::vector<std::string> calls(const char* key) {
        std::vector<std::string> out;
        for (const auto& call : java().callsOf(key)) out.push_back(call.args.at(0));
        return out;
    }
};

TEST_F(FollowPopupTest, WithNeitherAppInstalledOnlyBackWorks) {
    installed(false, false);
    NotificationRecorder posted({kNotificationKtViewDidDisappear});
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(button("btnWeChat")->getTitleText(), "本机没有安装微信");
    EXPECT_EQ(button("btnQQ")->getTitleText(), "本机没有安装QQ");
    tap(button("btnWeChat"));
    tap(button("btnQQ"));
    EXPECT_FALSE(UserData::getInstance()->getIsFollowed());
    EXPECT_EQ(playCount("effect/button.mp3"), 0) << "the off buttons take no touch";
    tap(button("b_back"));
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(playCount("effect/button.mp3"), 1);
    // Ten more frames before counting, so the count of 1 rules out a second, later post as well as
    // a missing one.
    step(10);
    EXPECT_EQ(posted.count(kNotificationKtViewDidDisappear), 1);
}

TEST_F(FollowPopupTest, AChoiceFollowsCopiesInstructsAndOpensTheAppLater) {
    struct Row {
        const char* button;
        const char* copied;
        const char* message;
        const char* package;
    } rows[] = {
        {"btnWeChat", "blenvik_dev", "已复制“blenvik_dev” 去微信.粘贴.搜索.关注", "com.tencent.mm"},
        {"btnQQ", "100000001", "已复制QQ群“100000001” 去QQ.粘贴.搜索.加群", "com.tencent.mobileqq"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button);
        // Both rows run in one test, and each expects exactly one copied text; without a fresh
        // start the second row would still find "blenvik_dev" in the log.
        freshCase();
        installed(true, true);
        NotificationRecorder posted({kNotificationKtViewDidDisappear});
        FollowPopup* popup = open();
        ASSERT_NE(popup, nullptr);
        tap(button(r.button));
        EXPECT_TRUE(UserData::getInstance()->getIsFollowed()) << "saved at once";
        EXPECT_EQ(popup->getChildByTag(FollowPopup::kSceneTag), nullptr) << "the choice is gone";
        EXPECT_EQ(calls(kCopy), std::vector<std::string>{r.copied});
        auto* message = GameHelper::findWidget<eng::ui::Text>(popup, "MsgText");
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->getString(), r.message);
        EXPECT_EQ(message->getFontSize(), 38);
        EXPECT_FALSE(GameHelper::getChild(popup, "ConfirmBT")->isVisible());
        // Back is pressed at the start of the wait, so the frames that follow show both that the
        // popup stays and that the press does not put off the opening.
        key(Key::KEY_BACK);
        step(kOpenFrames - 1);
        EXPECT_TRUE(calls(kOpenApp).empty());
        EXPECT_EQ(shown(), popup) << "Back does not end the instruction";
        // On frame 150 the app is asked for and the popup goes, in the same step.
        step(1);
        EXPECT_EQ(calls(kOpenApp), std::vector<std::string>{r.package});
        EXPECT_EQ(shown(), nullptr);
        step(10);
        EXPECT_EQ(posted.count(kNotificationKtViewDidDisappear), 1);
    }
}

// Over the results screen the Back press stops at the popup: the results screen does not go home
// beneath it.
TEST_F(FollowPopupTest, OverTheRealResultsScreenBackDoesNothingWhileThePopupIsUp) {
    eng::Device::setCurrentLanguage(eng::LanguageType::Chinese);
    installed(true, true);
    UserData::getInstance()->setUserMusicID(1);
    NotificationRecorder posted({kNotificationKtViewDidDisappear});
    GameOverUI* over = GameOverUI::create(LevelData{{{}}, {{}}, 100, 16});
    ASSERT_NE(over, nullptr);
    // The tally is filled before taskArchive() and before the screen joins the scene, so both work
    // on a finished run.
    over->tally().perfectCount = 10;
    over->tally().progressPercent = 60;
    over->taskArchive();
    over->setTag(128);
    scene->addChild(over);
    step(40);
    advance(1.1);
    tap(GameHelper::getChild(over, "KTPanel"));
    advance(1.5);
    // Here the popup is a child of the results screen, not of the scene, so shown() and button()
    // would not find it and the lookups go through `over`.
    FollowPopup* popup = childOf<FollowPopup>(over);
    ASSERT_NE(popup, nullptr);
    key(Key::KEY_BACK);
    // Three seconds give a scene change started by the Back press time to show, either as the
    // running scene or as the next one waiting its turn.
    advance(3);
    EXPECT_EQ(childOf<FollowPopup>(over), popup);
    EXPECT_EQ(runningScene(), scene) << "the results screen did not go home";
    EXPECT_EQ(eng::Director::getInstance()->getNextScene(), nullptr);
    tap(GameHelper::findWidget<eng::Node>(popup, "b_back"));
    EXPECT_EQ(childOf<FollowPopup>(over), nullptr);
    step(5);
    EXPECT_EQ(posted.count(kNotificationKtViewDidDisappear), 1);
}

}  // namespace
