// The follow dialogs: the follow-us dialog by language with its locks and pages, the follow
// confirmation's texts and contacts by type, and the WeChat follow end to end from the settings
// panel through leaving the app and coming back.
#include "social/FollowUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/AppDelegate.h"
#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "engine/base/Clock.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/GameSettingLayer.h"
#include "social/ConfirmFollowUI.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

namespace {

using testing_support::NotificationRecorder;
using testing_support::SceneHarness;
using testing_support::playCount;
using Key = eng::EventKeyboard::KeyCode;

constexpr char kOpenUrl[] = "com/framework/common/Common.openUrl";
constexpr char kCopy[] = "com/framework/common/Share.copyMgr";
constexpr char kOpenWechat[] = "com/framework/common/Share.openWechat";
constexpr char kOpenQQ[] = "com/framework/common/Share.openQQ";
constexpr int kInFrames = 16;      // the dialogs' "In"
// At 60 frames a second 0.3 s is 18 frames. The tests step 17 and expect nothing copied, then one
// more and expect the contact.
constexpr int kContactFrames = 18;  // from "ConfirmBT" to the contact

eng::UserDefault* settings() { return eng::UserDefault::getInstance(); }

// The texts of the tips on the running scene, oldest first.
std::vector<std::string> tips() {
    std::vector<std::string> out;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    std::vector<eng::Node*> nodes;
    // Collects the nodes under the scene into one list, so a tip is found wherever it hangs; the
    // name and the cast to Text then pick out the tips.
    GameHelper::getChildren(scene, nodes);
    for (eng::Node* node : nodes) {
        if (node->getName() != "TipText") continue;
        if (auto* text = dynamic_cast<eng::ui::Text*>(node)) out.push_back(text->getString());
    }
    return out;
}

// Opens the dialogs straight on the scene, without the settings panel, and reads what they asked
// of the Java side. The open helpers run the entry animation to its end, so a test can tap as soon
// as they return.
class FollowDialogTest : public SceneHarness {
protected:
    // A call without arguments is kept as an empty string, so the size of the result still equals
    // the number of calls.
    std::vector<std::string> calls(const char* key) {
        std::vector<std::string> out;
        for (const auto& call : java().callsOf(key)) out.push_back(call.args.empty() ? "" : call.args[0]);
        return out;
    }
    static eng::ui::Button* button(eng::Node* dialog, const char* name) {
        return GameHelper::findWidget<eng::ui::Button>(dialog, name, "follow test");
    }
    // Where no such label exists the result is "(none)", which makes the comparison fail with a
    // readable text instead of a crash on null.
    static std::string text(eng::Node* dialog, const char* name) {
        auto* label = GameHelper::findWidget<eng::ui::Text>(dialog, name, "follow test");
        return label ? label->getString() : "(none)";
    }
    FollowUI* openFollow() {
        FollowUI* dialog = FollowUI::create();
        EXPECT_NE(dialog, nullptr);
        scene->addChild(dialog, 10);
        step(kInFrames);
        return dialog;
    }
    ConfirmFollowUI* openConfirmation(ContactType type) {
        ConfirmFollowUI* dialog = ConfirmFollowUI::create(type);
        EXPECT_NE(dialog, nullptr);
        scene->addChild(dialog, 100);
        step(kInFrames);
        return dialog;
    }
};

TEST_F(FollowDialogTest, OutsideChineseTwoButtonsOpenTheFacebookAndTwitterPages) {
    java();
    FollowUI* dialog = openFollow();
    EXPECT_EQ(text(dialog, "TitleText"), "Follow us");
    EXPECT_EQ(text(dialog, "MsgText"), "Follow us for news and gifts!");
    EXPECT_FALSE(button(dialog, "QQBT")->isVisible());
    // Without the QQ button the two that remain stand at 210 and 490, evenly on both sides of 350.
    EXPECT_EQ(button(dialog, "WechatBT")->getPositionX(), 0.3f * 700);
    EXPECT_EQ(button(dialog, "WeiboBT")->getPositionX(), 0.7f * 700);
    EXPECT_EQ(button(dialog, "WechatBT")->getTitleText(), "Facebook");
    // The titles take the colour of the background picture under them.
    EXPECT_EQ(button(dialog, "WeiboBT")->getTitleColor(), eng::Color3B(0x6a, 0x4a, 0x30));
    // 0xe6 is 230 of 255, about nine tenths opaque.
    EXPECT_EQ(button(dialog, "WeiboBT")->getTitleRenderer()->getOpacity(), 0xe6);

    // The tap locks the dialog at once, but the page opens 18 frames later: 17 frames show no
    // address and the next one shows it. Outside Chinese the button named WechatBT carries the
    // Facebook page.
    tap(button(dialog, "WechatBT"));
    EXPECT_FALSE(dialog->getIsCanTouch());
    step(17);
    EXPECT_TRUE(calls(kOpenUrl).empty());
    step(1);
    EXPECT_EQ(calls(kOpenUrl), std::vector<std::string>{"https://social.example.com/blenvik.dev"});
    // The 1.5 s lock and the page's 1.0 s lock: the later end holds, so taps come back after 1.5 s.
    step(90 - 18 - 1);
    // This is frame 89 after the first tap, 18 + 71. The page's shorter lock has run out by now,
    // so a tap that worked here would mean it had cut the longer one short.
    tap(button(dialog, "WeiboBT"));
    key(Key::KEY_BACK);
    EXPECT_EQ(childOf<FollowUI>(scene), dialog) << "Back does nothing during the lock";
    // Frame 90, the end of the 1.5 s. The same tap now counts, and its page follows after the
    // usual 18 frames.
    step(1);
    tap(button(dialog, "WeiboBT"));
    step(18);
    EXPECT_EQ(calls(kOpenUrl),
              (std::vector<std::string>{"https://social.example.com/blenvik.dev", "https://micro.example.com/blenvik_dev"}))
        << "the tap during the lock did nothing";
    EXPECT_EQ(childOf<FollowUI>(scene), dialog) << "a page leaves the dialog open";
}

TEST_F(FollowDialogTest, ALockRunsItsTimeAndAClosedDialogOpensNoPage) {
    java();
    FollowUI* dialog = openFollow();
    tap(button(dialog, "WeiboBT"));
    // The WeiboBT tap locks for 1 s, not the 1.5 s of WechatBT: still locked at frame 59, free at
    // frame 60. The first page has opened in between, at frame 18.
    step(59);
    EXPECT_FALSE(dialog->getIsCanTouch());
    step(1);
    EXPECT_TRUE(dialog->getIsCanTouch());
    tap(button(dialog, "WeiboBT"));
    // The dialog is closed 5 frames into the second tap's 18-frame wait. The 30 frames after that
    // cover the remaining 13, so the one address counted is the first tap's.
    step(5);
    dialog->doBack();
    step(30);
    EXPECT_EQ(calls(kOpenUrl).size(), 1u) << "the pending page went with the dialog";
    EXPECT_EQ(childOf<FollowUI>(scene), nullptr);
}

TEST_F(FollowDialogTest, InChineseQQAndWechatHandOverToTheirConfirmation) {
    eng::Device::setCurrentLanguage(eng::LanguageType::Chinese);
    const std::pair<const char*, ContactType> rows[] = {{"QQBT", ContactType::QQGroup},
                                                        {"WechatBT", ContactType::OfficialAccount}};
    for (const auto& [name, type] : rows) {
        SCOPED_TRACE(name);
        FollowUI* dialog = openFollow();
        EXPECT_TRUE(button(dialog, "QQBT")->isVisible());
        // No frames are stepped between this tap and the lookups: the handover does not wait as a
        // page does, and the confirmation takes the dialog's place on the same parent.
        tap(button(dialog, name));
        EXPECT_EQ(childOf<FollowUI>(scene), nullptr) << "the dialog gives its place";
        ConfirmFollowUI* confirmation = childOf<ConfirmFollowUI>(scene);
        ASSERT_NE(confirmation, nullptr);
        EXPECT_EQ(confirmation->getContactType(), type);
        EXPECT_EQ(confirmation->getLocalZOrder(), 100);
        // Closes the confirmation so that the next row's lookup by type cannot find this one.
        confirmation->doBack();
    }
}

// The reward decides the text of the WeChat type: the 800 gold is promised while it is unpaid and
// left out afterwards. The value 2 stands for a type that the dialog has no texts for.
TEST_F(FollowDialogTest, TheConfirmationsTextsByType) {
    struct Row {
        const char* what;
        ContactType type;
        bool rewardPaid;
        const char* title;
        const char* message;
        const char* confirm;
    } rows[] = {
        {"WeChat before the reward", ContactType::OfficialAccount, false, "Follow our WeChat account",
         "The account name is copied: follow us on WeChat, come back and get 800 gold!", "Follow"},
        {"WeChat after the reward", ContactType::OfficialAccount, true, "Follow our WeChat account",
         "The account name is copied: paste it into WeChat's search and follow us!", "Follow"},
        {"QQ", ContactType::QQGroup, false, "Join our QQ group",
         "The group number is copied: paste it into QQ's search and join us!", "Join"},
        {"another type keeps the scene file's", static_cast<ContactType>(2), false, "Follow us", "Follow us",
         "Confirm"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        freshCase();
        // Set after the fresh start and before the dialog opens, because the message under test
        // depends on it.
        UserData::getInstance()->isFollowRewardGiven = r.rewardPaid;
        ConfirmFollowUI* dialog = openConfirmation(r.type);
        EXPECT_EQ(text(dialog, "TitleText"), r.title);
        EXPECT_EQ(text(dialog, "MsgText"), r.message);
        EXPECT_EQ(button(dialog, "ConfirmBT")->getTitleText(), r.confirm);
        EXPECT_EQ(button(dialog, "NoBT")->getTitleText(), "No");
    }
}

// A confirmation closes by itself in one row, where WeChat opens. With QQ it stays open whether or
// not the app opens, and a failed opening adds a tip.
TEST_F(FollowDialogTest, TheConfirmationsContactsAndWhenTheAppDoesNotOpen) {
    struct Row {
        const char* what;
        ContactType type;
        bool opens;
        const char* copied;      // null: nothing asked of the Java side
        const char* app;         // the opening asked for
        bool closes;
        const char* tip;
    } rows[] = {
        {"WeChat opens", ContactType::OfficialAccount, true, "blenvik_dev", kOpenWechat, true, nullptr},
        {"WeChat does not open", ContactType::OfficialAccount, false, "blenvik_dev", kOpenWechat, false,
         "WeChat could not be opened."},
        {"QQ opens", ContactType::QQGroup, true, "100000001", kOpenQQ, false, nullptr},
        {"QQ does not open", ContactType::QQGroup, false, "100000001", kOpenQQ, false, "QQ could not be opened."},
        {"another type does nothing", static_cast<ContactType>(2), true, nullptr, nullptr, false, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        freshCase();
        // Both apps get the row's answer, so a row need not know which of them its type will ask
        // for.
        java().answer(kOpenWechat, r.opens);
        java().answer(kOpenQQ, r.opens);
        // An arbitrary earlier stamp. QQ and the other type must leave it as it is, while a WeChat
        // follow replaces it with the clock's time, even when WeChat then fails to open.
        const double stamp = 12345;
        settings()->setDoubleForKey("FollowWechat", stamp);
        UserData* user = UserData::getInstance();
        ConfirmFollowUI* dialog = openConfirmation(r.type);
        tap(button(dialog, "ConfirmBT"));
        // Frame 17 after the tap, one short of the contact, so neither the copy nor the opening
        // has been asked for.
        step(kContactFrames - 1);
        EXPECT_TRUE(calls(kCopy).empty()) << "0.3 s after the tap";
        step(1);
        EXPECT_EQ(calls(kCopy), r.copied ? std::vector<std::string>{r.copied} : std::vector<std::string>{});
        // The row of the other type names no app, and callsOf() needs a key, so the count is
        // checked for WeChat and QQ.
        if (r.app) {
            EXPECT_EQ(java().callsOf(r.app).size(), 1u);
        }
        EXPECT_EQ(childOf<ConfirmFollowUI>(scene) == nullptr, r.closes);
        const bool wechat = r.type == ContactType::OfficialAccount;
        // The mark is set before WeChat is asked and cleared when it does not open; the stamp stays.
        EXPECT_EQ(user->isFollowWechat, wechat && r.opens);
        EXPECT_EQ(settings()->getDoubleForKey("FollowWechat"), wechat ? eng::Clock::seconds() : stamp);
        EXPECT_EQ(tips(), r.tip ? std::vector<std::string>{r.tip} : std::vector<std::string>{});
        // Where the confirmation has closed, `dialog` no longer points to a node on the scene, so
        // the steps below are for the rows that keep it.
        if (r.closes) continue;
        // The 1.5 s lock, then the confirmation takes taps again.
        step(89 - kContactFrames);
        EXPECT_FALSE(dialog->getIsCanTouch());
        step(1);
        EXPECT_TRUE(dialog->getIsCanTouch());
        tap(button(dialog, "NoBT"));
        EXPECT_EQ(childOf<ConfirmFollowUI>(scene), nullptr);
    }
}

// The follow as a player makes it: the settings panel's follow button, the confirmation, leaving
// the app for WeChat and coming back.
class FollowEndToEndTest : public testing_support::AppHarness {
protected:
    // The language and WeChat's answer are set before the panel exists, since the follow dialog it
    // opens depends on the language. The 31 frames let the panel finish coming in before the first
    // tap.
    void SetUp() override {
        AppHarness::SetUp();
        eng::Device::setCurrentLanguage(eng::LanguageType::Chinese);
        java().answer(kOpenWechat, true);
        app = new AppDelegate();
        scene = eng::Scene::create();
        runScene(scene);
        panel = GameSettingLayer::create();
        scene->addChild(panel, 10);
        step(31);
    }
    // The follow button, then the WeChat button: the confirmation it leads to.
    ConfirmFollowUI* openConfirmation() {
        tap(GameHelper::findWidget<eng::Node>(panel, "FollowBT"));
        // The panel needs 41 frames after the tap to bring up the follow dialog, and the dialog's
        // own entry takes 16 more, 57 in all.
        step(41 + kInFrames);
        // In this path the dialogs are children of the panel, so the lookups start there and not
        // at the scene.
        FollowUI* follow = childOf<FollowUI>(panel);
        EXPECT_NE(follow, nullptr);
        if (!follow) return nullptr;
        tap(GameHelper::findWidget<eng::Node>(follow, "WechatBT"));
        step(kInFrames);
        EXPECT_EQ(childOf<FollowUI>(panel), nullptr);
        ConfirmFollowUI* confirmation = childOf<ConfirmFollowUI>(panel);
        EXPECT_NE(confirmation, nullptr);
        return confirmation;
    }
    // Returns once the contact has been made, 0.3 s after the tap, so the WeChat mark is already
    // set when a test goes on to awayFor().
    void confirm(ConfirmFollowUI* confirmation) {
        tap(GameHelper::findWidget<eng::Node>(confirmation, "ConfirmBT"));
        step(kContactFrames);
    }
    // Leaves the app and comes back `seconds` later; runs the 0.2 s of the return's delayed steps.
    void awayFor(double seconds) {
        app->applicationDidEnterBackground();
        // The clock moves between the two app events and no frame is stepped, so the dialogs'
        // timers stand still while the player is away.
        eng::Clock::advance(seconds);
        app->applicationWillEnterForeground();
        step(12);
    }
    int gold() { return UserData::getInstance()->getUserGoldNumber(); }

    eng::Scene* scene = nullptr;
    GameSettingLayer* panel = nullptr;
};

TEST_F(FollowEndToEndTest, AFollowAndAReturnMoreThanEightSecondsLaterPayOnce) {
    NotificationRecorder posted({kNotificationFollowWechatGift});
    // The gold is compared with this starting value, so the test does not depend on what a new
    // player owns.
    const int start = gold();
    ConfirmFollowUI* confirmation = openConfirmation();
    ASSERT_NE(confirmation, nullptr);
    confirm(confirmation);
    EXPECT_EQ(childOf<ConfirmFollowUI>(panel), nullptr) << "it closes once WeChat opens";
    EXPECT_TRUE(UserData::getInstance()->isFollowWechat);
    // Exactly 8 s away is still too short, and 9 s further down is enough: the limit itself does
    // not pay.
    awayFor(8);
    EXPECT_EQ(gold(), start) << "back too soon";
    EXPECT_EQ(posted.count(kNotificationFollowWechatGift), 0);

    step(60);  // the panel's follow lock
    confirmation = openConfirmation();
    ASSERT_NE(confirmation, nullptr);
    // The follow is made again, which stamps the time anew, so the 9 s below are measured from
    // this confirmation and not from the first.
    confirm(confirmation);
    step(60);
    // A second confirmation still open when the player comes back.
    ConfirmFollowUI* open = openConfirmation();
    ASSERT_NE(open, nullptr);
    awayFor(9);
    EXPECT_EQ(gold(), start + 800);
    EXPECT_EQ(posted.count(kNotificationFollowWechatGift), 1);
    EXPECT_EQ(childOf<ConfirmFollowUI>(panel), nullptr) << "the open confirmation closed on the reward";
    EXPECT_EQ(playCount("effect/winning.wav"), 1);
    // The confirmation and the app each show a tip for the same 800 gold, so there are two texts
    // though the gold went up once.
    EXPECT_EQ(tips(), (std::vector<std::string>{"金币+800", "金币+800"})) << "the confirmation's tip and the app's";

    // Half a minute is well past the 8 s, so the time away is not what holds back a second
    // payment.
    awayFor(30);
    EXPECT_EQ(gold(), start + 800) << "once per run";
    EXPECT_EQ(posted.count(kNotificationFollowWechatGift), 1);
}

}  // namespace
