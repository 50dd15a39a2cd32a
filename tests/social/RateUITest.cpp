// The rate dialog: its gate over a set clock and a changing version name, its three steps, the
// store and developer pages, and one Back press on the real main menu.
#include "social/RateUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "engine/base/Clock.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/GameMenuScene.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;
using testing_support::SceneHarness;
using Key = eng::EventKeyboard::KeyCode;

// Drives the rate dialog through its gate and its steps under a fixed clock, with the Java side's
// answers and calls recorded by the harness. The gate keeps a version, an on/off flag and a time
// stamp in the user settings, so what one call stores decides the next, and the order of calls in
// a test matters. A happy answer leads to the rate step and an unhappy one to the feedback step.
// The last test runs the dialog on the real main menu to see who gets the Back press.
constexpr char kVersion[] = "com/framework/common/PackageUtil.versionName";
constexpr char kPackage[] = "com/framework/common/PackageUtil.packageName";
constexpr char kOpenUrl[] = "com/framework/common/Common.openUrl";
constexpr int kActionFrames = 30;  // a button's action runs 0.5 s after its release

eng::UserDefault* settings() { return eng::UserDefault::getInstance(); }
eng::Vec2 centre(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return node->convertToWorldSpace(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
}

// Sets the version and package answers before any test asks the gate, because the gate compares
// the version and the store link contains the package name.
class RateUITest : public SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        java().answer(kVersion, "1.0");
        java().answer(kPackage, "com.example.run");
    }
    // The gate at `seconds` after the start time; a dialog it showed is taken away again.
    bool gateAt(double seconds) {
        // The clock is pinned, so the seconds passed in are exact and the one-second edges in the
        // tests do not depend on how fast they run.
        eng::Clock::setFixed(kStartTime + seconds);
        const bool shown = RateUI::show(scene, 100);
        // The return value and the scene must agree: true with no dialog, or a dialog after false,
        // fails here.
        EXPECT_EQ(dialog() != nullptr, shown);
        // Removing the dialog keeps one showing from being counted as the result of the next call.
        // The stamp written by the showing stays.
        if (RateUI* d = dialog()) d->back();
        return shown;
    }
    RateUI* dialog() const { return layerOf<RateUI>(scene); }
    // The first button `name` in the dialog's step `node`.
    eng::ui::Button* button(eng::Node* node, const char* name) const {
        return GameHelper::findWidget<eng::ui::Button>(node, name, "rate test");
    }
    // Taps `name` on the shown step and waits its action out.
    void answer(eng::Node* node, const char* name) {
        // The release only starts the button's action, so the frames after it are needed before
        // the outcome can be checked.
        tap(button(node, name));
        step(kActionFrames);
    }
    std::vector<std::string> urls() {
        std::vector<std::string> out;
        // The address is the first argument of the Java call. The list keeps the order of the
        // calls, so it also shows a page opened twice.
        for (const auto& call : java().callsOf(kOpenUrl)) out.push_back(call.args.at(0));
        return out;
    }
};

TEST_F(RateUITest, TheGateWaitsThreeDaysAndASecondAfterEachStamp) {
    struct Row {
        const char* what;
        double seconds;  // from the start time
        bool shown;
    } rows[] = {
        {"a first start re-arms and stamps", 0, false},
        {"three days on", 259200, false},
        {"three days and a second on", 259201, true},
        {"the showing restarts the wait", 259201 + 1, false},
        {"three days after the showing", 259201 + 259200, false},
        {"three days and a second after the showing", 259201 + 259201, true},
        {"a clock set back before the stamp", 1000, false},
    };
    // The rows share one set of settings and must run in this order. Three days are 3 * 86400 =
    // 259200 seconds, and exactly that is still too early; the gate opens one second later.
    for (const Row& r : rows) {
        EXPECT_EQ(gateAt(r.seconds), r.shown) << r.what;
        if (r.seconds == 0) {
            // The first call finds no stored version, so it stores the current one, switches the
            // flag on and stamps the time instead of showing the dialog.
            EXPECT_EQ(settings()->getStringForKey(RateUI::kVersionKey), "1.0");
            EXPECT_TRUE(settings()->getBoolForKey(RateUI::kEnableKey, false));
            EXPECT_EQ(settings()->getDoubleForKey(RateUI::kLastTimeKey), kStartTime);
        }
    }
    // The stamp is the one from the sixth row, at 518402 seconds. The seventh row was refused and
    // must not move it back to 1000.
    EXPECT_EQ(settings()->getDoubleForKey(RateUI::kLastTimeKey), kStartTime + 259201 + 259201)
        << "a refused gate leaves the stamp alone";
}

TEST_F(RateUITest, EachWayOutDecidesWhenTheGateOpensAgain) {
    const double shownAt = 259201;
    struct Row {
        const char* way;
        bool happy;           // through the rate step, else the feedback step
        const char* button;   // null: the Back key
        bool switchesOff;     // reached the store page: off until a new version
        const char* url;      // what opened, or null
    } rows[] = {
        {"rate", true, "RateBT", true, "market://details?id=com.example.run"},
        {"feedback", false, "FeedBackBT", true, "market://details?id=com.example.run"},
        {"later", true, "LaterBT", false, nullptr},
        {"no thanks", false, "NoBT", false, nullptr},
        {"other games from the rate step", true, "ChangeBT", false,
         "https://play.example.com/store/apps/developer?id=dev0"},
        {"other games from the feedback step", false, "ChangeBT", false,
         "https://play.example.com/store/apps/developer?id=dev0"},
        {"the Back key", true, nullptr, false, nullptr},
    };
    // Every way starts from clean settings, so a flag switched off by one row cannot close the
    // gate for the next.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.way);
        freshCase();
        // This first call arms the gate and sets the stamp that the showing at 259201 is measured
        // from.
        EXPECT_FALSE(gateAt(0));
        eng::Clock::setFixed(kStartTime + shownAt);
        // Shown directly rather than through gateAt, which would take the dialog away before it
        // could be answered.
        ASSERT_TRUE(RateUI::show(scene, 100));
        RateUI* d = dialog();
        answer(d->getAskNode(), r.happy ? "HappyBT" : "UnHappyBT");
        eng::Node* next = r.happy ? d->getRateNode() : d->getFeedbackNode();
        ASSERT_TRUE(next->isVisible());
        if (r.button) {
            answer(next, r.button);
        } else {
            key(Key::KEY_BACK);
        }
        EXPECT_EQ(dialog(), nullptr) << "closed";
        // Comparing the whole list also catches a page opened by a way that should open none, or
        // opened twice.
        EXPECT_EQ(urls(), r.url ? std::vector<std::string>{r.url} : std::vector<std::string>{});
        // The wait runs from the showing, not from the answer or the first start: 259201 + 259200
        // = 518401 is refused, and 518402 opens the gate for the ways that leave it switched on.
        EXPECT_FALSE(gateAt(shownAt + 259200));
        EXPECT_EQ(gateAt(shownAt + 259201), !r.switchesOff);
        if (!r.switchesOff) continue;
        // A hundred days is far beyond the three-day wait, so a refusal here comes from the flag
        // and not from the time.
        EXPECT_FALSE(gateAt(shownAt + 100 * 86400.0)) << "off for good in this version";
        java().answer(kVersion, "1.1");
        // With version 1.1 the first call behaves like a first start: it is refused but stamps
        // this moment, and the three days in the next two checks run from it.
        EXPECT_FALSE(gateAt(shownAt + 100 * 86400.0)) << "a new version re-arms and stamps";
        EXPECT_FALSE(gateAt(shownAt + 100 * 86400.0 + 259200));
        EXPECT_TRUE(gateAt(shownAt + 100 * 86400.0 + 259201));
    }
}

TEST_F(RateUITest, TheStepsTheirTextsAndTheHalfSecondBeforeTheNextStep) {
    // Storing the current version with the flag on skips the first-start refusal, so the dialog
    // can be shown on the first call.
    settings()->setStringForKey(RateUI::kVersionKey, "1.0");
    settings()->setBoolForKey(RateUI::kEnableKey, true);
    ASSERT_TRUE(RateUI::show(scene, 100));
    RateUI* d = dialog();
    auto text = [&](eng::Node* node) {
        return GameHelper::findWidget<eng::ui::Text>(node, "RateMsgText", "rate test")->getString();
    };
    // All three steps exist from the start and differ by visibility, so the texts of hidden steps
    // can be read too.
    EXPECT_EQ(text(d->getAskNode()), "Are you enjoying Blenvik?");
    EXPECT_EQ(text(d->getRateNode()), "Do you enjoy Blenvik? Please rate us!");
    EXPECT_EQ(text(d->getFeedbackNode()), "Tell us what we could do better!");
    EXPECT_FALSE(button(d->getAskNode(), "UpBT")->isVisible());
    EXPECT_EQ(button(d->getAskNode(), "HappyBT")->getTitleText(), "Yes!");
    EXPECT_EQ(button(d->getRateNode(), "ChangeBT")->getTitleText(), "More games");
    EXPECT_EQ(button(d->getRateNode(), "RateBT")->getTitleText(), "Rate now");
    EXPECT_EQ(button(d->getFeedbackNode(), "NoBT")->getTitleText(), "No, thanks");
    EXPECT_FALSE(d->getRateNode()->isVisible());
    EXPECT_FALSE(d->getFeedbackNode()->isVisible());

    eng::ui::Button* happy = button(d->getAskNode(), "HappyBT");
    press(centre(happy));
    // Opacity runs from 0 to 255. The dimming belongs to the press and is undone on release,
    // before the delayed action runs.
    EXPECT_EQ(happy->getOpacity(), 100) << "dimmed while pressed";
    release();
    EXPECT_EQ(happy->getOpacity(), 255);
    // A second answer in the half second is not taken: only one second step can come.
    tap(button(d->getAskNode(), "UnHappyBT"));
    // After 29 of the 30 frames the first step must still be up; the single frame that follows
    // completes the half second and swaps the steps.
    step(kActionFrames - 1);
    EXPECT_TRUE(d->getAskNode()->isVisible());
    EXPECT_FALSE(d->getRateNode()->isVisible());
    step(1);
    EXPECT_FALSE(d->getAskNode()->isVisible());
    EXPECT_TRUE(d->getRateNode()->isVisible());
    // Another full delay gives the ignored unhappy answer time to show itself, had it been taken.
    step(kActionFrames);
    EXPECT_FALSE(d->getFeedbackNode()->isVisible());
    // The feedback step's buttons do not dim.
    eng::ui::Button* no = button(d->getFeedbackNode(), "NoBT");
    // The steps are swapped by hand because this dialog was answered happily and will not reach
    // the feedback step by itself.
    d->getRateNode()->setVisible(false);
    d->getFeedbackNode()->setVisible(true);
    press(centre(no));
    EXPECT_EQ(no->getOpacity(), 255);
    release();
}

TEST_F(RateUITest, TheDeveloperPageFollowsTheLanguage) {
    eng::Device::setCurrentLanguage(eng::LanguageType::Chinese);
    // Called without a dialog, as the page depends on the language and not on a shown step. The
    // language has to be set first.
    RateUI::moreGame();
    EXPECT_EQ(urls(), std::vector<std::string>{"https://market.example.cn/developer/dev0"});
}

// On the main menu the Back press that closes the dialog is not also the menu's first exit press.
class RateOnTheMenuTest : public Harness {};

TEST_F(RateOnTheMenuTest, OneBackClosesTheDialogAndLeavesTheExitFrame) {
    java().answer(kVersion, "1.0");
    // As the stored version matches and the flag is on, the gate can open while the menu is
    // starting. The two user flags below are also set before the scene is built.
    settings()->setStringForKey(RateUI::kVersionKey, "1.0");
    settings()->setBoolForKey(RateUI::kEnableKey, true);
    UserData* user = UserData::getInstance();
    user->setIsShowRecommend(true);
    user->setRateFollowTurn(true);
    runScene(GameMenuScene::createScene());
    auto* menu = runningLayer<GameMenuScene>();
    ASSERT_NE(menu, nullptr);
    RateUI* rate = nullptr;
    // Waits for both the dialog and a menu that accepts input. A press during the menu's entry
    // could be ignored by the menu for that reason alone, and the test would prove nothing.
    ASSERT_TRUE(advanceUntil(
        [&] {
            for (eng::Node* child : menu->getChildren()) {
                if (auto* found = dynamic_cast<RateUI*>(child)) rate = found;
            }
            return rate != nullptr && menu->getIsCanTouch();
        },
        3.0));
    EXPECT_EQ(rate->getLocalZOrder(), 100);
    ASSERT_NE(menu->getExitFrame(), nullptr);
    // Position and confirm time are read before the press, so the checks compare with the menu's
    // own resting state and not with fixed numbers.
    const eng::Vec2 frameAt = menu->getExitFrame()->getPosition();
    const float confirmTime = menu->getExitConfirmTime();
    key(Key::KEY_BACK);
    // Half a second lets an exit frame that had wrongly started to move get away from its resting
    // place.
    step(30);
    for (eng::Node* child : menu->getChildren()) EXPECT_EQ(dynamic_cast<RateUI*>(child), nullptr);
    EXPECT_EQ(menu->getExitConfirmTime(), confirmTime) << "the exit is not armed";
    EXPECT_EQ(menu->getExitFrame()->getPosition(), frameAt);
}

}  // namespace
