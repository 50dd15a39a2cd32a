/*
 * Checks the counting label frame by frame: which text it shows, on which frame it changes, and
 * how many coin pieces fly in beside it. The fixture loads the coin pictures and runs an empty
 * scene, which the label must join before the count starts. Each case then steps the frames by
 * hand and records the changes, so timing and text are compared together.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/ui/GameHelper.h"
#include "dialogs/CoinFlyUI.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;

class GameHelperScreensTest : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        // The coins' pictures.
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/gaming/ui/menu1.plist");
        scene = eng::Scene::create();
        runScene(scene);
    }

    eng::Scene* scene = nullptr;
};

// The frames at which a counted label changes, and what it shows.
struct Change {
    int frame;
    std::string text;
    // Needed by the vector comparison in EXPECT_EQ; the operator<< below lets a failure print as
    // "20:2".
    bool operator==(const Change& o) const { return frame == o.frame && text == o.text; }
};

std::ostream& operator<<(std::ostream& os, const Change& c) { return os << c.frame << ":" << c.text; }

TEST_F(GameHelperScreensTest, CountUpStepsAndItsCoins) {
    // The number of steps is the smaller of the distance and maxSteps, spread over 60 frames for
    // the one second. From 0 to 7 in 3 steps gives 2.33, 4.67 and 7, shown as 2, 4 and 7 on frames
    // 20, 40 and 60. Counting down from 10 to 4 moves by 2 at a time and sends no coins.
    struct Case {
        const char* what;
        int from, to, maxSteps;
        bool fly;
        std::vector<Change> changes;
        int coins;  // pieces of the fly-in; 0 = none
    } cases[] = {
        // 1/7 s apart: 8.57 frames, each shown on the frame that reaches it.
        {"seven steps", 0, 7, 10, true,
         {{9, "1"}, {18, "2"}, {26, "3"}, {35, "4"}, {43, "5"}, {52, "6"}, {60, "7"}}, 7},
        {"three of at most", 0, 7, 3, true, {{20, "2"}, {40, "4"}, {60, "7"}}, 3},
        {"counting down sends nothing", 10, 4, 3, true, {{20, "8"}, {40, "6"}, {60, "4"}}, 0},
        {"without coins", 0, 2, 10, false, {{30, "1"}, {60, "2"}}, 0},
    };
    for (const Case& c : cases) {
        eng::ui::Text* label = eng::ui::Text::create("start", "Arial", 20);
        label->setPosition({100, 600});
        scene->addChild(label);
        GameHelper::upNumbersTextAction(label, c.from, c.to, true, c.fly, c.maxSteps, 1.0f);
        CoinFlyUI* fly = nullptr;
        // The fly-in is looked for among the label's siblings, since it is added to the scene and
        // not to the label.
        for (eng::Node* n : scene->getChildren()) {
            if (auto* f = dynamic_cast<CoinFlyUI*>(n)) fly = f;
        }
        if (c.coins == 0) {
            EXPECT_EQ(fly, nullptr) << c.what;
        } else {
            ASSERT_NE(fly, nullptr) << c.what;
            EXPECT_EQ(fly->getPieces().size(), static_cast<size_t>(c.coins)) << c.what;
            EXPECT_EQ(fly->getLocalZOrder(), 100);
        }
        std::vector<Change> seen;
        // Read after the call, so the list holds only changes made by later frames.
        std::string last = label->getString();
        // Runs ten frames past the end, so a change after frame 60 would show up as an extra
        // entry.
        for (int frame = 1; frame <= 70; ++frame) {
            step(1);
            if (label->getString() != last) {
                last = label->getString();
                seen.push_back({frame, last});
            }
        }
        EXPECT_EQ(seen, c.changes) << c.what;
        // Clears the label and the fly-in; a leftover fly-in would be found by the next case's
        // search.
        scene->removeAllChildren();
    }
}

// Two ways to have no steps: equal ends, or a maximum of 0. Both must write the end value during
// the call itself, with no frame stepped, and add nothing to the scene although coins were asked
// for.
TEST_F(GameHelperScreensTest, CountUpWithoutStepsShowsTheEndAtOnce) {
    eng::ui::Text* label = eng::ui::Text::create("", "Arial", 20);
    scene->addChild(label);
    GameHelper::upNumbersTextAction(label, 5, 5, true, true, 10, 1.0f);
    EXPECT_EQ(label->getString(), "5");
    GameHelper::upNumbersTextAction(label, 0, 9, true, true, 0, 1.0f);
    EXPECT_EQ(label->getString(), "9");
    EXPECT_EQ(scene->getChildrenCount(), 1u);  // no fly-in
    GameHelper::upNumbersTextAction(nullptr, 0, 9, true, true, 3, 1.0f);  // nothing to count: no crash
}

}  // namespace
