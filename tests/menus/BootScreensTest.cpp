/*
 * Plays the start-up screens, the headphone notice and then the title, through the harness and
 * checks what a player would see and hear. Time moves only when the harness steps it, at 60 frames
 * a second, so durations appear as frame counts. Scene changes go through a fade that first waits
 * as the next scene and then runs as the scene itself, with the target inside it. Sounds are
 * judged from the audio engine's call log.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ui/GameHelper.h"
#include "engine/nodes/Transition.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/GameHeadphoneLayer.h"
#include "menus/GameMenuScene.h"
#include "menus/GameStartLayer.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;

// When several entries match, loop ends with the flag of the last one; with no match it is left as
// the caller set it, so check the count first.
int plays(const std::string& path, bool* loop = nullptr) {
    int n = 0;
    for (const auto& call : eng::AudioEngine::getCallLog()) {
        if (call.op == "play2d" && call.path == path) {
            ++n;
            if (loop) *loop = call.loop;
        }
    }
    return n;
}

class BootScreensTest : public Harness {};

TEST_F(BootScreensTest, HeadphoneNoticeLoadsWhatTheMenusNeedAndFadesAfterFourSeconds) {
    runScene(GameHeadphoneLayer::createScene());
    auto* notice = runningLayer<GameHeadphoneLayer>();
    ASSERT_NE(notice, nullptr);

    auto* frames = eng::SpriteFrameCache::getInstance();
    for (const char* frame : {"buy_gold_1.png", "lottery_bg.png", "menu3_panel.png", "player1_normal1_101.png",
                              "player18_normal4_111.png"}) {
        EXPECT_TRUE(frames->hasSpriteFrame(frame)) << frame;
    }
    for (int n = 1; n <= 25; ++n) {
        std::string music = "backgroundMusic/LevelBackground" + std::to_string(n) + ".mp3";
        EXPECT_TRUE(eng::AudioEngine::isPreloaded(music)) << music;
    }
    auto* message = findWidget<eng::ui::Text>("MsgText");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getString(), "Put on your headphones and run to the beat");
    EXPECT_FALSE(GameHelper::getChild(notice, "t_maxim")->isVisible());
    EXPECT_FALSE(GameHelper::getChild(notice, "t_plateNumber")->isVisible());

    // With the frame already stepped this makes 240, four seconds at 60 a second, and the notice
    // must still be there; one frame more starts the fade.
    step(239);  // runScene stepped the first frame
    EXPECT_EQ(runningLayer<GameHeadphoneLayer>(), notice);
    step(1);
    auto* fade = dynamic_cast<eng::TransitionFade*>(runningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_NE(layerOf<GameStartLayer>(fade->getInScene()), nullptr);
}

TEST_F(BootScreensTest, BackgroundPanelCoversWideAndTallScreens) {
    // The 4:3 case works out as follows: 1136 units across 1024 pixels make 768 pixels 852 units
    // high, so a 640-unit panel needs 852 / 640 = 1.33125. The other frames are at least as wide
    // as 1136:640 and need no scaling.
    struct Case {
        float frameW, frameH, scale;
    } cases[] = {{1136, 640, 1}, {1024, 768, 852.0f / 640.0f}, {2436, 1125, 1}};
    for (const Case& c : cases) {
        // The frame size is set before the scene is made, because the scene is never run and the
        // panel's scale is read straight after creation.
        eng::Director::getInstance()->setFrameSize(c.frameW, c.frameH);
        eng::Scene* scene = GameHeadphoneLayer::createScene();
        EXPECT_NEAR(GameHelper::getChild(scene, "BgPanel")->getScale(), c.scale, 1e-4) << c.frameW;
    }
}

class TitleTest : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        runScene(GameStartLayer::createScene());
        title = runningLayer<GameStartLayer>();
        ASSERT_NE(title, nullptr);
    }
    eng::Vec2 centre() const { return {568, 320}; }
    // A replaced scene waits as the next scene until a frame is stepped, so the fade is sought
    // there first and then as the running scene; this lets a test ask right after a press.
    bool leftForTheMenu() const {
        auto* fade = dynamic_cast<eng::TransitionFade*>(eng::Director::getInstance()->getNextScene());
        auto* running = dynamic_cast<eng::TransitionFade*>(runningScene());
        auto* which = fade ? fade : running;
        return which && layerOf<GameMenuScene>(which->getInScene()) != nullptr;
    }
    GameStartLayer* title = nullptr;
};

TEST_F(TitleTest, MusicAndStartTextComeUp) {
    bool loop = false;
    EXPECT_EQ(plays("effect/startBg.mp3", &loop), 1);
    EXPECT_TRUE(loop);
    EXPECT_GE(title->getStartMusicId(), 0);
    auto* start = findWidget<eng::ui::Text>("StartText");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->getString(), "Tap to start");
    EXPECT_EQ(start->getNumberOfRunningActions(), 1u);  // the pulse, forever
    step(48);  // 0.8 s: fully up
    EXPECT_NEAR(start->getScale(), 1.1f, 1e-3);
    EXPECT_EQ(start->getOpacity(), 255);
    // No badge on a device that is not Chinese.
    for (eng::Node* child : title->getChildren()) EXPECT_EQ(dynamic_cast<eng::ui::Button*>(child), nullptr);
}

TEST_F(TitleTest, OnlyTheFirstTouchAfterTheOpeningCountsAndItActsOnTouchDown) {
    press(centre());
    release();
    step(1);
    EXPECT_FALSE(leftForTheMenu()) << "before \"inOver\" a tap does nothing";
    ASSERT_TRUE(advanceUntil([&] { return title->isInOver(); }, 1.0));

    const int startedBefore = plays("effect/start.mp3");
    press(centre());  // down only: the title acts on touch-began
    EXPECT_TRUE(leftForTheMenu());
    // The first touch clears the flag that lets taps through, which is why the second press below
    // plays no further sound.
    EXPECT_FALSE(title->isInOver());
    EXPECT_EQ(plays("effect/start.mp3"), startedBefore + 1);
    EXPECT_EQ(eng::AudioEngine::getState(title->getStartMusicId()), eng::AudioEngine::AudioState::ERROR);
    release();
    press(centre());
    release();
    EXPECT_EQ(plays("effect/start.mp3"), startedBefore + 1);  // later taps are ignored

    ASSERT_TRUE(advanceUntil([&] { return runningLayer<GameMenuScene>() != nullptr; }, 1.1));
}

// "In" plays frames 0..45 once; 1.5 s in, "start_breathing" (46..165) loops: the title image
// swells to 1.04 at frame 105 of the file.
TEST_F(TitleTest, BreathingStartsAfterOneAndAHalfSeconds) {
    eng::Node* image = GameHelper::getChild(title, "title");
    ASSERT_NE(image, nullptr);
    // Frame 89 counting the one from set-up, just short of the 90 that make 1.5 s.
    step(88);
    EXPECT_NEAR(image->getScale(), 1.0f, 1e-4) << "the opening has ended and holds";
    // Now frame 149, which is 59 after the loop began at 90: 46 + 59 = 105, the file frame where
    // the image is largest.
    step(60);
    EXPECT_NEAR(image->getScale(), 1.04f, 2e-3);
}

// Built on the plain harness, not on TitleTest: that fixture creates the title in its SetUp,
// before a test body could switch the language.
class ChineseTitleTest : public Harness {};

TEST_F(ChineseTitleTest, AgeBadgeShrinksWhilePressedAndRestoresOnCancel) {
    eng::Device::setCurrentLanguage(eng::LanguageType::Chinese);
    runScene(GameStartLayer::createScene());
    auto* title = runningLayer<GameStartLayer>();
    ASSERT_NE(title, nullptr);
    eng::ui::Button* badge = nullptr;
    for (eng::Node* child : title->getChildren()) {
        if (auto* b = dynamic_cast<eng::ui::Button*>(child)) badge = b;
    }
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getPosition(), eng::Vec2(1136 - 80, 100));
    EXPECT_FLOAT_EQ(badge->getScale(), 0.4f);
    EXPECT_EQ(badge->getNormalFile(), "res/common/8+.png");
    ASSERT_EQ(badge->getContentSize(), eng::Size(120, 150));

    // The badge's own position, 1136 - 80 = 1056, so the press lands on it.
    press({1056, 100});
    EXPECT_FLOAT_EQ(badge->getScale(), 0.35f);
    cancel();
    EXPECT_FLOAT_EQ(badge->getScale(), 0.4f);
    press({1056, 100});
    release();
    EXPECT_FLOAT_EQ(badge->getScale(), 0.4f);
}

}  // namespace
