/*
 * Checks what BaseLayer gives each screen: pausing its node tree, locking touches for a time, the
 * button press effect, reading a colour out of an image file and saving a node as a picture. The
 * fixture puts a bare layer into a running scene, and the tests then step frames, 60 to the
 * second, and compare state at exact frames. Touch locks and pausing meet in one test, because a
 * lock's delay runs on the layer's own time and stops when the layer is paused.
 */
#include <gtest/gtest.h>

#include "core/ui/BaseLayer.h"
#include "engine/actions/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/ui/Button.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;

// Holds the flag that a screen hands to setTouch. It is a TouchFlag and not a bool because
// assigning to it by hand must also drop a restore that is still pending.
class TestLayer : public BaseLayer {
public:
    static TestLayer* create() { return eng::createAutoreleased<TestLayer>(); }
    TouchFlag canTouch = true;
};

class BaseLayerTest : public Harness {
protected:
    void SetUp() override {
        // The base set-up comes first, and the layer joins the scene before the scene runs, so
        // that its timers and actions advance when a test steps frames.
        Harness::SetUp();
        scene = eng::Scene::create();
        layer = TestLayer::create();
        scene->addChild(layer);
        runScene(scene);
    }

    eng::Scene* scene = nullptr;
    TestLayer* layer = nullptr;
};

// A node that counts its timer's ticks and its one action's progress.
struct Ticking {
    eng::Node* node;
    int ticks = 0;
    explicit Ticking(eng::Node* parent) : node(eng::Node::create()) {
        parent->addChild(node);
        // An interval of 0 ticks once a frame. The callback holds this object's address, so a
        // Ticking must not be copied, moved or destroyed while frames are still being stepped.
        node->schedule([this](float) { ++ticks; }, 0.0f, "tick");
        // 60 units in one second is one unit a frame, so the x position reads as the number of
        // frames the action has run.
        node->runAction(eng::MoveBy::create(1.0f, {60, 0}));
    }
};

TEST_F(BaseLayerTest, PausesEveryDescendantAndOnlyWithPauseSelfTheLayer) {
    eng::Node* child = eng::Node::create();
    layer->addChild(child);
    Ticking own(layer);          // a direct child
    Ticking deep(child);         // a grandchild
    int layerTicks = 0;
    layer->schedule([&](float) { ++layerTicks; }, 0.0f, "layer");

    layer->doPause(false);
    step(10);
    EXPECT_EQ(own.ticks, 0);
    EXPECT_EQ(deep.ticks, 0);
    EXPECT_EQ(deep.node->getPosition().x, 0);
    EXPECT_EQ(layerTicks, 10);  // the layer itself goes on

    layer->doResume();
    step(30);
    EXPECT_EQ(own.ticks, 30);
    EXPECT_NEAR(deep.node->getPosition().x, 30, 1e-3);  // elapsed time kept: half way after 30 frames

    layer->doPause(true);
    step(5);
    // 10 ticks from the first pause, which left the layer running, and 30 after the resume. The 5
    // frames just stepped add nothing because the layer is paused too.
    EXPECT_EQ(layerTicks, 40);
    EXPECT_EQ(own.ticks, 30);
    layer->doResume();  // the layer too
    step(1);
    EXPECT_EQ(layerTicks, 41);
    EXPECT_EQ(own.ticks, 31);
}

TEST_F(BaseLayerTest, TouchLockRestoresAfterItsDelay) {
    struct Case {
        const char* what;
        // "during" is read after 29 frames and "after" one frame later, since the delay of 0.5 s
        // is 30 frames.
        bool value, restore;
        bool during, after;
    } cases[] = {
        {"timed lock", false, true, false, true},
        {"lock until the screen says", false, false, false, false},
        {"true with restore stays true", true, true, true, true},
    };
    for (const Case& c : cases) {
        layer->canTouch = true;
        layer->setTouch(layer->canTouch, c.value, c.restore, 0.5f);
        step(29);
        EXPECT_EQ(layer->canTouch, c.during) << c.what;
        step(1);
        EXPECT_EQ(layer->canTouch, c.after) << c.what;
    }
}

// Overlapping locks of one flag: the later lock owns it, input comes back at the later end,
// and a hand-set value stands. Frames at 60 fps from the first lock.
TEST_F(BaseLayerTest, OverlappingTouchLocksEndAtTheLaterEnd) {
    struct Case {
        const char* what;
        float first;       // seconds
        int secondAt;      // frame of the second step
        float second;      // seconds of a second lock; < 0: set the flag by hand instead
        bool byHand;       // the hand-set value
        // A lock of 1 s taken at frame 30 ends at 90, past the first lock's 60, and one of 5 s
        // ends at 330. A shorter second lock does not bring the end forward: 5 s and then 1 s at
        // once still ends at 300, not 60.
        int backAt;        // frame input comes back; 0: never within 10 s
    } cases[] = {
        {"5 s lock, then 1 s lock at once", 5.0f, 0, 1.0f, false, 300},
        {"1 s lock, then 5 s lock 0.5 s later", 1.0f, 30, 5.0f, false, 330},
        {"1 s lock, then 1 s lock 0.5 s later", 1.0f, 30, 1.0f, false, 90},
        {"lock, then false by hand", 1.0f, 30, -1.0f, false, 0},
        {"lock, then true by hand", 1.0f, 30, -1.0f, true, 30},
    };
    for (const Case& c : cases) {
        layer->canTouch = true;
        layer->setTouch(layer->canTouch, false, true, c.first);
        step(c.secondAt);
        if (c.second >= 0) {
            layer->setTouch(layer->canTouch, false, true, c.second);
        } else {
            layer->canTouch = c.byHand;
        }
        int backAt = 0;
        // The flag is read before each step, so input that is already back is reported at the
        // current frame, 30 for the value set by hand. After 600 frames the loop gives up and
        // leaves 0, which is free to mean "never" because no case expects input back at frame 0.
        for (int frame = c.secondAt; frame < 600 && !backAt; ++frame) {
            if (layer->canTouch) backAt = frame;
            else step(1);
        }
        EXPECT_EQ(backAt, c.backAt) << c.what;
        // The first lock would have ended at frame 60. Stepping 120 frames more goes well past
        // that, so a restore that was still alive would show.
        if (c.byHand) {  // the cancelled restore lifts no later hand-set lock
            layer->canTouch = false;
            step(120);
            EXPECT_FALSE(layer->canTouch) << c.what;
        }
    }
    // A lock without restore cancels the pending one.
    layer->canTouch = true;
    layer->setTouch(layer->canTouch, false, true, 0.5f);
    layer->setTouch(layer->canTouch, false, false, 0.0f);
    // The cancelled restore was due after 30 frames, and this runs twice as long.
    step(60);
    EXPECT_FALSE(layer->canTouch);
}

TEST_F(BaseLayerTest, TouchLockWaitsWhileTheLayerIsPaused) {
    layer->setTouch(layer->canTouch, false, true, 0.5f);
    layer->doPause(true);
    // 60 paused frames are twice the delay, yet none of them counts. After the resume the full 30
    // frames are still to run.
    step(60);
    EXPECT_FALSE(layer->canTouch);
    layer->doResume();
    step(30);
    EXPECT_TRUE(layer->canTouch);
}

TEST_F(BaseLayerTest, ButtonEffectShrinksItsSpriteAndRunsTheActionLater) {
    eng::ui::Button* button = eng::ui::Button::create();
    eng::Sprite* art = eng::Sprite::create();
    art->setName("BTSprite");
    button->addChild(art);
    layer->addChild(button);
    eng::Node* actor = eng::Node::create();
    layer->addChild(actor);
    bool acted = false;

    // At 60 frames a second the sprite shrinks to 0.75 over frames 1 to 12, holds until 18, and
    // the action is due at frame 30. The steps below add up as 12 + 6 + 11 = 29, where nothing has
    // run yet, and one more.
    layer->doBTEffect(button, actor, eng::CallFunc::create([&] { acted = true; }));
    step(12);  // 0.2 s: shrunk
    EXPECT_NEAR(art->getScale(), 0.75f, 1e-4);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);  // the sprite moves, not the button
    step(6);   // the 0.1 s pause
    EXPECT_NEAR(art->getScale(), 0.75f, 1e-4);
    step(11);
    EXPECT_FALSE(acted);
    step(1);   // 0.5 s
    EXPECT_TRUE(acted);
    step(1);
    EXPECT_NEAR(art->getScale(), 1.0f, 1e-4);

    // A second press mid-way starts again from the scale reached.
    layer->doBTEffect(button, nullptr, nullptr);
    step(6);
    float midway = art->getScale();
    // The second press must stop the first effect and not run beside it, or two actions would set
    // the scale against each other. That is why exactly one running action is expected below.
    layer->doBTEffect(button, nullptr, nullptr);
    step(12);
    EXPECT_NEAR(art->getScale(), 0.75f, 1e-4);
    EXPECT_LT(midway, 1.0f);
    EXPECT_EQ(art->getNumberOfRunningActions(), 1u);

    // Without "BTSprite" the button itself shrinks.
    eng::ui::Button* plain = eng::ui::Button::create();
    layer->addChild(plain);
    // Both the actor and the action may be null; the press effect still plays.
    layer->doBTEffect(plain, nullptr, nullptr);
    step(12);
    EXPECT_NEAR(plain->getScale(), 0.75f, 1e-4);
}

TEST_F(BaseLayerTest, ColourUnderANodeComesFromTheImageFile) {
    // Created with new, so the test holds the reference and releases it once the file is written.
    auto* image = new eng::Image();
    image->initWithSize(8, 8, eng::Color4B(10, 20, 30, 200));
    image->saveToFile(writableDir() + "bg.png", false);
    image->release();

    eng::Node* background = eng::Node::create();
    eng::Node* label = eng::Node::create();
    // Lies inside the 8 x 8 picture. All its pixels have one colour, so the check does not depend
    // on how a node position is turned into a pixel row.
    label->setPosition({3, 4});
    layer->addChild(background);
    layer->addChild(label);
    EXPECT_EQ(layer->getUIColorByTarget(label, background, writableDir() + "bg.png"), eng::Color4B(10, 20, 30, 200));
    // A missing image reads as transparent black.
    EXPECT_EQ(layer->getUIColorByTarget(label, background, "no-such.png"), eng::Color4B(0, 0, 0, 0));
}

TEST_F(BaseLayerTest, ScreenshotBlocksTouchesThenSavesTheNode) {
    int touched = 0;
    auto* below = eng::EventListenerTouchOneByOne::create();
    below->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        ++touched;
        return true;
    };
    // The listener belongs to the layer, which lies under the overlay in the scene. A tap can
    // raise the counter only if the overlay does not swallow it.
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(below, layer);

    eng::LayerColor* picture = eng::LayerColor::create(eng::Color4B(255, 0, 0, 255), 40, 30);
    // Set to a known value so that the check after saving can tell whether it was restored.
    picture->setAnchorPoint({0.5f, 0.5f});
    layer->addChild(picture);
    std::string savedPath;
    eng::RenderTexture* savedTexture = nullptr;
    layer->saveToFile(picture, "shot.png", [&](eng::RenderTexture* texture, const std::string& path) {
        savedTexture = texture;
        savedPath = path;
    });
    EXPECT_EQ(scene->getChildrenCount(), 2u);  // the overlay over the screen
    tap({568, 320});
    // Well under a second in, the overlay must still block and the callback must not have run. The
    // exact frame of the save is left open: the wait below allows up to one more second.
    step(47);
    tap({568, 320});
    EXPECT_EQ(touched, 0);
    EXPECT_TRUE(savedPath.empty());

    ASSERT_TRUE(advanceUntil([&] { return !savedPath.empty(); }, 1.0));
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(savedPath, writableDir() + "shot.png");
    EXPECT_NE(savedTexture, nullptr);
    EXPECT_EQ(picture->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));  // put back
    auto* read = new eng::Image();
    ASSERT_TRUE(read->initWithImageFile(savedPath));
    EXPECT_EQ(read->getWidth(), 40);
    EXPECT_EQ(read->getHeight(), 30);
    // The middle of the 40 x 30 picture. If it were drawn half its width too far left it would
    // cover only x 0 to 19, and this pixel would stay unpainted.
    EXPECT_EQ(read->getPixel(20, 15), eng::Color4B(255, 0, 0, 255));
    read->release();

    tap({568, 320});
    EXPECT_EQ(touched, 1);
}

}  // namespace
