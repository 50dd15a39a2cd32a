// The more-games entrance: its resting point, the bob that comes back to it, the touches it
// takes and the page a tap opens for the device language.
#include "social/TovaskGameEntrance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildSettings.h"
#include "engine/platform/Device.h"
#include "engine/ui/Button.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::SceneHarness;

constexpr const char* kOpenUrl = "com/framework/common/Common.openUrl";

// Each test adds an entrance to the scene, then reads its button and the openUrl calls on record.
class TovaskGameEntranceTest : public SceneHarness {
protected:
    TovaskGameEntrance* open(eng::Vec2 at) {
        TovaskGameEntrance* entrance = TovaskGameEntrance::create(at);
        EXPECT_NE(entrance, nullptr);
        if (entrance) scene->addChild(entrance, 100);
        return entrance;
    }
    eng::ui::Button* button() { return findWidget<eng::ui::Button>("moreGame"); }
    std::vector<std::string> pages() {
        std::vector<std::string> urls;
        for (const auto& call : java().callsOf(kOpenUrl)) urls.push_back(call.args.at(0));
        return urls;
    }
};

TEST_F(TovaskGameEntranceTest, AnXUpToHalfMeansTheDefaultSpot) {
    // x 681.6, y 670. With the anchor at the middle of the top edge, the button hangs from a point
    // 30 above the 640-high design.
    const eng::Vec2 defaultSpot(1136 * 0.6f, 640 + 30);
    const struct Row {
        eng::Vec2 given;
        eng::Vec2 rests;
    } rows[] = {{{0, 0}, defaultSpot}, {{0.5f, 10}, defaultSpot}, {{0.51f, 10}, {0.51f, 10}},
                {{0.7f * 1136, 640 + 30}, {0.7f * 1136, 640 + 30}}};
    // 0.5 still counts as unset and 0.51 is taken as given. In the second row the y of 10 is
    // dropped along with the x: the whole default point is used, not a mix.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.given.x);
        freshCase();
        TovaskGameEntrance* entrance = open(r.given);
        EXPECT_EQ(entrance->getRestingPoint(), r.rests);
        EXPECT_EQ(button()->getPosition(), r.rests);
        EXPECT_EQ(button()->getAnchorPoint(), eng::Vec2(0.5f, 1.0f));
        EXPECT_EQ(button()->getNormalFile(), TovaskGameEntrance::kButtonImage);
        EXPECT_EQ(button()->getPressedFile(), TovaskGameEntrance::kButtonImage);
    }
}

TEST_F(TovaskGameEntranceTest, EachBobEndsExactlyAtTheRestingPoint) {
    open({0, 0});
    const eng::Vec2 rest = button()->getPosition();
    step(30);  // the first half second: still
    EXPECT_EQ(button()->getPosition(), rest);
    // 36 frames in, 0.1 s after the bob starts, the button is 4 down; at 42 it is 6 down.
    step(6);
    EXPECT_NEAR(button()->getPosition().y, rest.y - 4, 1e-3);
    step(6);
    EXPECT_NEAR(button()->getPosition().y, rest.y - 6, 1e-3);
    for (int cycle = 1; cycle <= 5; ++cycle) {
        // 30 + 6 + 6 + 18 makes the first 60-frame cycle; later ones take a full 60. Five in a row
        // would show a small drift adding up, which one cycle could hide.
        step(cycle == 1 ? 18 : 60);
        EXPECT_EQ(button()->getPosition(), rest) << "after cycle " << cycle;
    }
}

TEST_F(TovaskGameEntranceTest, ATapOpensTheDeveloperPageOfTheDeviceLanguage) {
    const struct Row {
        eng::LanguageType language;
        const char* page;
    } rows[] = {{eng::LanguageType::Chinese, build_settings::kDeveloperPageUrlCn},
                {eng::LanguageType::English, build_settings::kDeveloperPageUrl},
                {eng::LanguageType::Other, build_settings::kDeveloperPageUrl}};
    for (const Row& r : rows) {
        freshCase();
        eng::Device::setCurrentLanguage(r.language);
        open({0, 0});
        press(button()->getPosition() - eng::Vec2(0, 20));
        // pages() goes through java(), which installs the scripted Java side if it is not there
        // yet. Asked before the release, it is in place when the tap makes its call.
        EXPECT_TRUE(pages().empty()) << "nothing before the touch ends";
        release();
        EXPECT_EQ(pages(), std::vector<std::string>{r.page});
    }
}

TEST_F(TovaskGameEntranceTest, OnlyTheButtonTakesTouches) {
    auto* below = eng::ui::Button::create("res/common/button_yellow.png");
    below->setPosition({568, 320});
    int taps = 0;
    below->addTouchEventListener([&](eng::Ref*, eng::ui::Widget::TouchEventType type) {
        if (type == eng::ui::Widget::TouchEventType::ENDED) ++taps;
    });
    scene->addChild(below, 0);
    open({0, 0});
    // The button below sits at z 0 and the entrance at z 100, its own button far from (568, 320).
    // The tap counts only if the entrance does not keep a touch that misses its button.
    tap(eng::Vec2(568, 320));
    EXPECT_EQ(taps, 1) << "the layer lets the touch through to the screen below";
    EXPECT_TRUE(pages().empty());
}

}  // namespace
