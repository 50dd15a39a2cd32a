// The about screen: input after the intro, the skip, the credits' scroll, the page buttons and
// their lock, the layout outside Chinese, the close with its tune and audio, and the settings
// panel as its opener.
#include "social/GameAboutLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/media/SoundMgr.h"
#include "core/ui/EventNames.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/ui/ScrollView.h"
#include "menus/GameSettingLayer.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

namespace {

using testing_support::CustomEventRecorder;
using testing_support::SceneHarness;
using Key = eng::EventKeyboard::KeyCode;

constexpr char kOpenUrl[] = "com/framework/common/Common.openUrl";
// One frame more than the callback's own, so that input is ready when the steps end.
constexpr int kReadyFrames = 31;  // "moveStartCallBack" is on frame 30 of "In"

// Counts the logged audio calls of one kind. An empty path matches calls for whatever file, which
// suits pauseAll and resumeAll; each match adds 1, as a bool counts as 0 or 1.
int audioCalls(const std::string& op, const std::string& path = "") {
    int n = 0;
    for (const auto& call : eng::AudioEngine::getCallLog()) n += call.op == op && (path.empty() || call.path == path);
    return n;
}

class GameAboutLayerTest : public SceneHarness {
protected:
    GameAboutLayer* open() {
        about = GameAboutLayer::create();
        EXPECT_NE(about, nullptr);
        scene->addChild(about, 10);
        return about;
    }
    eng::Node* node(const char* name) const { return GameHelper::findWidget<eng::Node>(about, name, "about test"); }
    eng::ui::ScrollView* credits() const { return GameHelper::findWidget<eng::ui::ScrollView>(about, "scrollView"); }
    // How far the credits are scrolled to the left end, points.
    float scrolled() const { return -credits()->getInnerContainerPosition().x; }
    // The farthest scroll is the part of the content that does not fit the view: 2400 wide in
    // Chinese, 3100 otherwise, less the width of the view.
    float rightEnd() const { return credits()->getInnerContainerSize().width - credits()->getContentSize().width; }
    // The button sits inside the frame node and has the plain name "button", so it is looked for
    // under b_back_frame and not on the whole screen.
    eng::Node* backButton() const { return GameHelper::getChild(node("b_back_frame"), "button"); }
    std::vector<std::string> urls() {
        std::vector<std::string> out;
        for (const auto& call : java().callsOf(kOpenUrl)) out.push_back(call.args.at(0));
        return out;
    }

    GameAboutLayer* about = nullptr;
};

TEST_F(GameAboutLayerTest, BackDoesNothingBeforeTheIntroReadiesInputAndThePressStopsThere) {
    // Listens on the scene under the about screen, so a Back press that was let through would be
    // counted here.
    testing_support::KeyReleaseCounter beneath(scene);
    CustomEventRecorder events({kEventBackSetting});
    open();
    // 29 frames, one short of the callback on frame 30, so the press and the tap both come while
    // input is still off.
    step(kReadyFrames - 2);
    key(Key::KEY_BACK);
    tap(backButton());
    advance(1);
    EXPECT_EQ(childOf<GameAboutLayer>(scene), about);
    EXPECT_EQ(beneath.count(), 0) << "the settings beneath never hear it";
    EXPECT_TRUE(events.records().empty());
    // Input is ready now, yet the screen is still there: the early press and tap were dropped, not
    // kept for later.
    EXPECT_TRUE(about->getIsCanTouch());
    key(Key::KEY_BACK);
    // The first accepted press turns input off at once, while the closing animation still has to
    // run, so a second press cannot close it twice.
    EXPECT_FALSE(about->getIsCanTouch());
    ASSERT_TRUE(advanceUntil([&] { return childOf<GameAboutLayer>(scene) == nullptr; }, 1.0));
    EXPECT_EQ(events.names(), std::vector<std::string>{kEventBackSetting});
    EXPECT_EQ(beneath.count(), 0);
}

TEST_F(GameAboutLayerTest, TheCreditsScrollFiveSecondsAndTheSkipWorksOnce) {
    open();
    step(kReadyFrames);
    EXPECT_GT(rightEnd(), 0);
    // 150 frames are 2.5 s, half of the scroll, so the end must not be reached yet. Four more
    // seconds take it past the 5 s.
    step(150);
    EXPECT_LT(scrolled(), rightEnd());
    advance(4);
    EXPECT_FLOAT_EQ(scrolled(), rightEnd());
    EXPECT_TRUE(about->getIsScrolled());
    // After the scroll a skip stops the intro but does not scroll again.
    credits()->jumpToLeft();
    tap(node("TouchLayout"));
    advance(1);
    EXPECT_FLOAT_EQ(scrolled(), 0);

    freshCase();
    open();
    // Half a second into the scroll, so the skip has a running movement to take over.
    step(kReadyFrames + 30);
    tap(node("TouchLayout"));
    step(30);
    EXPECT_FLOAT_EQ(scrolled(), rightEnd()) << "a skip brings the credits to the end in 0.5 s";
    EXPECT_TRUE(about->getIsScrolled());
    credits()->jumpToLeft();
    tap(node("TouchLayout"));
    // Six seconds outlast the whole 5 s scroll, so both a second skip and a leftover of the first
    // movement would have shown by now.
    advance(6);
    EXPECT_FLOAT_EQ(scrolled(), 0) << "a second skip does nothing, and the intro's scroll was stopped";
}

TEST_F(GameAboutLayerTest, APageButtonLocksHalfASecondAndOpensItsPageThen) {
    struct Row {
        const char* button;
        bool chinese;
        const char* url;
    } rows[] = {
        {"FacebookBT", false, "https://social.example.com/blenvik.dev"},
        {"TwitterBT", false, "https://micro.example.com/blenvik_dev"},
        {"WeiboBT", true, "https://weibo.example.cn/blenvikdev"},
        {"GWPanel", true, "https://www.example.com/games"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button);
        freshCase();
        // The language is set before open(), because the screen lays out its buttons by it when it
        // is made.
        if (r.chinese) eng::Device::setCurrentLanguage(eng::LanguageType::Chinese);
        java();
        open();
        step(kReadyFrames);
        // GWPanel is part of the scrolling credits, so they are brought to their right end before
        // it is tapped.
        if (std::string(r.button) == "GWPanel") credits()->jumpToRight();
        tap(node(r.button));
        EXPECT_FALSE(about->getIsCanTouch());
        step(29);
        EXPECT_TRUE(urls().empty());
        // Pressed on frame 29 of the lock. The press is dropped, and the screen is still there
        // when the page opens on the next frame.
        key(Key::KEY_BACK);
        EXPECT_NE(childOf<GameAboutLayer>(scene), nullptr) << "locked: Back waits";
        // Frame 30 is the half second: the page opens and the lock ends in the same step.
        step(1);
        EXPECT_EQ(urls(), std::vector<std::string>{r.url});
        EXPECT_TRUE(about->getIsCanTouch());
    }
}

TEST_F(GameAboutLayerTest, OutsideChineseTheLayoutChanges) {
    for (bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        freshCase();
        if (chinese) eng::Device::setCurrentLanguage(eng::LanguageType::Chinese);
        open();
        EXPECT_EQ(node("WeiboBT")->isVisible(), chinese);
        EXPECT_EQ(node("GWPanel")->isVisible(), chinese);
        EXPECT_EQ(node("QQText")->isVisible(), chinese);
        EXPECT_EQ(credits()->getInnerContainerSize().width, chinese ? 2400 : 3100);
        // Compares two truth values: outside Chinese the button must stand on its target node, and
        // in Chinese it must not.
        EXPECT_EQ(node("FacebookBT")->getPosition() == node("FacebookBTTarget")->getPosition(), !chinese);
        EXPECT_EQ(node("TwitterBT")->getPosition() == node("TwitterBTTarget")->getPosition(), !chinese);
        EXPECT_EQ(node("about_fragment_08_23")->getOpacity(), chinese ? 255 : 0);
    }
}

TEST_F(GameAboutLayerTest, ClosingStopsTheTuneAndResumesAudioAlsoWithSoundOff) {
    for (bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn ? "sound on" : "sound off");
        freshCase();
        // Stored before the screen is made, since the tune starts as it opens.
        eng::UserDefault::getInstance()->setBoolForKey(SoundMgr::kSoundOnKey, soundOn);
        CustomEventRecorder events({kEventBackSetting});
        open();
        // The other audio is paused in both cases, while the tune is played with sound on. Closing
        // mirrors this: one resumeAll either way, but a stop just for a tune that was started.
        EXPECT_EQ(audioCalls("pauseAll"), 1);
        EXPECT_EQ(audioCalls("play2d", "effect/about.mp3"), soundOn ? 1 : 0);
        step(kReadyFrames);
        tap(backButton());
        ASSERT_TRUE(advanceUntil([&] { return childOf<GameAboutLayer>(scene) == nullptr; }, 1.0));
        EXPECT_EQ(events.names(), std::vector<std::string>{kEventBackSetting});
        EXPECT_EQ(audioCalls("stop", "effect/about.mp3"), soundOn ? 1 : 0);
        EXPECT_EQ(audioCalls("resumeAll"), 1);
    }
}

TEST_F(GameAboutLayerTest, TheSettingsPanelOpensItAndTakesTapsAgainAfterItCloses) {
    auto* panel = GameSettingLayer::create();
    ASSERT_NE(panel, nullptr);
    scene->addChild(panel, 10);
    // The panel's entry has to be over before its button takes the tap; 41 frames after the tap
    // the about screen is up.
    step(31);
    tap(GameHelper::findWidget<eng::Node>(panel, "AboutBT"));
    step(41);
    about = childOf<GameAboutLayer>(panel);
    ASSERT_NE(about, nullptr);
    // The panel is locked for as long as the about screen covers it, and is freed once that has
    // closed.
    EXPECT_FALSE(panel->getCanTouch());
    step(kReadyFrames);
    key(Key::KEY_BACK);
    ASSERT_TRUE(advanceUntil([&] { return childOf<GameAboutLayer>(panel) == nullptr; }, 1.0));
    EXPECT_TRUE(panel->getCanTouch());
    EXPECT_EQ(childOf<GameSettingLayer>(scene), panel) << "the Back press that closed the about screen stayed there";
}

}  // namespace
