#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui/GameHelper.h"
#include "core/ui/PlayLayerControl.h"
#include "engine/base/Log.h"
#include "engine/nodes/Layer.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;

class GameHelperNodesTest : public Harness {};

eng::Node* named(const std::string& name) {
    eng::Node* n = eng::Node::create();
    n->setName(name);
    return n;
}

std::vector<std::string> names(const std::vector<eng::Node*>& nodes) {
    std::vector<std::string> out;
    for (eng::Node* n : nodes) out.push_back(n->getName());
    return out;
}

// root
// ├── a ── a1 ── a11
// │     └─ a2 (named "target")
// └── b (named "target", shallower but later)
TEST_F(GameHelperNodesTest, DescendantsComeInDepthFirstPreOrder) {
    eng::Node* root = named("root");
    eng::Node* a = named("a");
    eng::Node* a1 = named("a1");
    eng::Node* a11 = named("a11");
    eng::Node* a2 = named("target");
    eng::Node* b = named("target");
    root->addChild(a);
    root->addChild(b);
    a->addChild(a1);
    a1->addChild(a11);
    a->addChild(a2);
    a2->setTag(2);
    b->setTag(3);

    std::vector<eng::Node*> all;
    GameHelper::getChildren(root, all);
    EXPECT_EQ(names(all), (std::vector<std::string>{"a", "a1", "a11", "target", "target"}));
    EXPECT_EQ(GameHelper::getChild(root, "target"), a2);
    EXPECT_EQ(GameHelper::getChild(root, "a11"), a11);
    EXPECT_EQ(GameHelper::getChild(root, "root"), nullptr);  // only descendants
    EXPECT_EQ(GameHelper::getChild(root, "Target"), nullptr);
    EXPECT_EQ(GameHelper::getChild(nullptr, "a"), nullptr);
}

// A screen's lookup: the same find as a widget of the asked kind; a missing one, or one of
// another kind, is null and a log line with the screen and the name.
TEST_F(GameHelperNodesTest, FindWidgetGivesTheKindAskedForOrLogsTheScreenAndName) {
    eng::Node* root = named("root");
    eng::Node* panel = named("panel");
    auto* title = eng::ui::Text::create("", "Arial", 20);
    title->setName("t_title");
    root->addChild(panel);
    panel->addChild(title);

    eng::LogCapture log;
    EXPECT_EQ(GameHelper::findWidget<eng::ui::Text>(root, "t_title", "popup.csb"), title);
    EXPECT_EQ(GameHelper::findWidget<eng::Node>(root, "panel"), panel);
    EXPECT_TRUE(log.lines().empty());

    struct Case {
        eng::Node* root;
        const char* name;
        const char* screen;
        const char* logged;
    };
    const Case cases[] = {
        {root, "t_missing", "popup.csb", "popup.csb: no widget \"t_missing\""},
        {root, "panel", "popup.csb", "popup.csb: widget \"panel\" is a eng::Node \"panel\", not of the expected kind"},
        {root, "t_missing", "", "eng::Node \"root\": no widget \"t_missing\""},
        {nullptr, "t_title", "", "no root: no widget \"t_title\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        log.clear();
        EXPECT_EQ(GameHelper::findWidget<eng::ui::Text>(c.root, c.name, c.screen), nullptr);
        EXPECT_TRUE(log.contains(c.logged));
    }
}

TEST_F(GameHelperNodesTest, ChildOrderFollowsLocalZ) {
    eng::Node* root = named("root");
    root->addChild(named("front"), 5);
    root->addChild(named("back"), -1);
    root->addChild(named("middle"), 0);
    std::vector<eng::Node*> all;
    GameHelper::getChildren(root, all);
    EXPECT_EQ(names(all), (std::vector<std::string>{"back", "middle", "front"}));
}

// A 4 x 3 image whose pixel at column c, row r (from the top) is (c, r, 7, 255).
eng::Image* gridImage() {
    auto* image = new eng::Image();
    image->initWithSize(4, 3);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            unsigned char* p = image->row(r) + c * 4;
            p[0] = static_cast<unsigned char>(c);
            p[1] = static_cast<unsigned char>(r);
            p[2] = 7;
            p[3] = 255;
        }
    }
    return image;
}

TEST_F(GameHelperNodesTest, PixelRuleReadsOneRowBelowAndOneColumnLeft) {
    eng::Image* image = gridImage();
    const eng::Color4B none(0, 0, 0, 0);
    struct Case {
        eng::Vec2 point;
        eng::Color4B want;
    } cases[] = {
        // row = 3 - y + 1; offset = (x + row * 4) * 4 - 4
        {{1, 3}, {0, 1, 7, 255}},    // row 1: byte 16 -> column 0, row 1
        {{2.9f, 3.9f}, {1, 1, 7, 255}},  // cut to integers first
        {{1, 2}, {0, 2, 7, 255}},    // row 2
        {{0, 3}, {3, 0, 7, 255}},    // x 0 steps back into the row above
        {{4, 2}, {3, 2, 7, 255}},    // last byte of the data
        {{1, 1}, none},              // row 3 is past the data
        {{0, 0}, none},              // y 0 lies outside the image
        {{0, -2000}, none},          // row of 1136 or more
        {{-40, 3}, none},            // before the data
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameHelper::getImagePointRGB(c.point, image), c.want) << c.point.x << "," << c.point.y;
    }
    image->release();
    EXPECT_EQ(GameHelper::getImagePointRGB({1, 1}, nullptr), none);
}

TEST_F(GameHelperNodesTest, NodeColourComesFromThePixelUnderIt) {
    eng::Image* image = gridImage();
    eng::Node* reference = eng::Node::create();
    reference->setPosition({100, 100});
    eng::Node* holder = eng::Node::create();
    holder->setPosition({101, 102});
    eng::Node* node = eng::Node::create();
    node->setPosition({1, 1});  // world (102, 103) -> (2, 3) in the reference's space
    holder->addChild(node);

    EXPECT_EQ(GameHelper::nodeToParentSpace(reference, node), eng::Vec2(2, 3));
    GameHelper::setNodeRGB(reference, node, image);
    EXPECT_EQ(node->getColor(), eng::Color3B(1, 1, 7));
    EXPECT_EQ(node->getOpacity(), 255);

    node->setPosition({-10, -10});  // negative coordinates are raised to 0
    EXPECT_EQ(GameHelper::nodeToParentSpace(reference, node), eng::Vec2(0, 0));
    image->release();
}

class StandInPlayLayer : public eng::Layer, public PlayLayerControl {
public:
    static StandInPlayLayer* create() { return eng::createAutoreleased<StandInPlayLayer>(); }
    void gamePause() override { paused = true; }
    void gaemContinue() override { paused = false; }
    bool isGamePaused() const override { return paused; }
    void setRoleVisible(bool) override {}
    void setRolePoint(eng::Vec2) override {}
    bool paused = false;
};

TEST_F(GameHelperNodesTest, PauseQueryFollowsTheForegroundFlagAndThePlayLayer) {
    auto* settings = eng::UserDefault::getInstance();
    // Nothing stored yet: the app counts as in the background.
    EXPECT_TRUE(GameHelper::getIsGamePause());

    settings->setIntegerForKey("IS_INGAME", 1);
    runScene(eng::Scene::create());
    EXPECT_FALSE(GameHelper::getIsGamePause());  // not a run scene

    eng::Scene* run = eng::Scene::create();
    run->setTag(126);
    runScene(run);
    EXPECT_TRUE(GameHelper::getIsGamePause());  // a run scene without its play layer

    StandInPlayLayer* layer = StandInPlayLayer::create();
    run->addChild(layer, 0, 125);
    EXPECT_FALSE(GameHelper::getIsGamePause());
    layer->gamePause();
    EXPECT_TRUE(GameHelper::getIsGamePause());
    layer->gaemContinue();

    settings->setIntegerForKey("IS_INGAME", 0);
    EXPECT_TRUE(GameHelper::getIsGamePause());

    // Tag 125 holding something that is not a play layer counts as no play layer.
    settings->setIntegerForKey("IS_INGAME", 1);
    run->removeChild(layer);
    run->addChild(eng::Layer::create(), 0, 125);
    EXPECT_TRUE(GameHelper::getIsGamePause());
}

TEST_F(GameHelperNodesTest, ScreenSizeScaleShrinksOnlyWideScreens) {
    auto* director = eng::Director::getInstance();
    struct Case {
        float frameW, frameH;
        float want;
    } cases[] = {
        {1136, 568, 568.0f / 640.0f},  // visible 1136 x 568
        {2436, 1125, 1125.0f * 1136.0f / 2436.0f / 640.0f},
        {1136, 640, 1.0f},
        {1024, 768, 1.0f},  // taller than 16:9: unchanged
    };
    for (const Case& c : cases) {
        director->setFrameSize(c.frameW, c.frameH);
        eng::Node* node = eng::Node::create();
        GameHelper::setScaleByScreenSize(node);
        EXPECT_NEAR(node->getScale(), c.want, 1e-5) << c.frameW << "x" << c.frameH;
    }
}

}  // namespace
