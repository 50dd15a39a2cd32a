/*
 * Drives the coin fly-in frame by frame through the harness and checks when its pieces leave,
 * where they land and when the layer removes itself. Each test adds a layer through fly() to the
 * scene made in SetUp(), steps a counted number of frames, then looks at the pieces or asks the
 * scene whether a child is left. Timing rests on 60 frames a second, so a tenth of a second is six
 * steps. The scene owns the layer, so a test that reads a layer or piece after its removal has to
 * retain it first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/ui/EventNames.h"
#include "dialogs/CoinFlyUI.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

namespace {

using testing_support::Harness;
using testing_support::NotificationRecorder;

class CoinFlyUITest : public Harness {
protected:
    // The base set-up runs first, then the sheet is loaded, since the pieces are built from named
    // frames in the cache. The last test takes one of those frames out again.
    void SetUp() override {
        Harness::SetUp();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/gaming/ui/menu1.plist");
        scene = eng::Scene::create();
        runScene(scene);
    }

    // Adds the fly-in as the count-up does and returns it, retained by the scene.
    CoinFlyUI* fly(bool gold, eng::Vec2 target, int count) {
        CoinFlyUI* layer = CoinFlyUI::create(gold, target, count);
        EXPECT_NE(layer, nullptr);
        scene->addChild(layer, 100);
        return layer;
    }

    // Counts the scene's children instead of touching the layer, which may already be freed. It
    // holds only while the fly-in is the scene's sole child, so the touch test, which adds a
    // button, checks the layer's parent instead.
    bool shown() const { return scene->getChildrenCount() > 0; }

    eng::Scene* scene = nullptr;
};

// Piece j waits j x 0.1 s, then flies 0.1 s; the layer goes with the last piece.
//   frame:  0 ---- 6 ---- 12 ---- 18
//   piece0: [fly]x
//   piece1:        [fly]x
//   piece2:               [fly]x  + layer removed
TEST_F(CoinFlyUITest, PiecesLeaveOneAfterAnotherAndTheLayerGoesWithTheLast) {
    // The recorder has to exist before fly(), because the notification goes out while the layer is
    // being created or added.
    NotificationRecorder posted({kNotificationCoinFlyOver});
    CoinFlyUI* layer = fly(true, {100, 600}, 3);
    // Posted when the flight starts, not when it ends.
    EXPECT_EQ(posted.count(kNotificationCoinFlyOver), 1);
    ASSERT_EQ(layer->getPieces().size(), 3u);

    // The middle of the 1136 x 640 screen. The pieces start scattered around it, less than 48 away
    // on either axis.
    const eng::Vec2 centre(568, 320);
    for (eng::Sprite* piece : layer->getPieces()) {
        EXPECT_EQ(piece->getContentSize(), eng::Size(48, 48));  // the gold frame
        EXPECT_LT(std::fabs(piece->getPosition().x - centre.x), 48.0f);
        EXPECT_LT(std::fabs(piece->getPosition().y - centre.y), 48.0f);
        EXPECT_EQ(piece->getLocalZOrder(), 2);
    }

    // A copy of the pointers, without a retain. They are read while the layer is still there;
    // after the final step only the scene is asked.
    const std::vector<eng::Sprite*> pieces = layer->getPieces();
    step(5);
    EXPECT_NE(pieces[0]->getParent(), nullptr);
    step(1);  // 0.1 s
    EXPECT_EQ(pieces[0]->getParent(), nullptr);
    EXPECT_NE(pieces[1]->getParent(), nullptr);
    step(6);  // 0.2 s
    EXPECT_EQ(pieces[1]->getParent(), nullptr);
    step(5);
    EXPECT_TRUE(shown());
    EXPECT_NE(pieces[2]->getParent(), nullptr);
    step(1);  // 0.3 s
    EXPECT_FALSE(shown());
    EXPECT_EQ(posted.count(kNotificationCoinFlyOver), 1);
}

TEST_F(CoinFlyUITest, PiecesArriveAtTheTargetInTheLayersSpace) {
    CoinFlyUI* layer = fly(false, {200, 500}, 2);
    eng::Sprite* second = layer->getPieces()[1];
    EXPECT_EQ(second->getContentSize(), eng::Size(44, 40));  // the diamond frame
    // The piece is removed in the frame in which it lands, so without this retain the position
    // checks below would read a freed sprite.
    second->retain();
    // Piece 1 waits 6 frames and flies 6, so it lands on frame 12 and frame 11 is the last one in
    // flight.
    step(11);  // in flight, one frame before it lands
    EXPECT_GT(second->getPosition().distance({200, 500}), 0.5f);
    step(1);
    EXPECT_NEAR(second->getPosition().x, 200, 1e-3);
    EXPECT_NEAR(second->getPosition().y, 500, 1e-3);
    EXPECT_FALSE(shown());
    second->release();
}

TEST_F(CoinFlyUITest, OnePieceFliesForATenthOfASecond) {
    fly(true, {0, 0}, 1);
    step(5);
    EXPECT_TRUE(shown());
    step(1);
    EXPECT_FALSE(shown());
}

// Two listeners that would hear a tap are set up before the fly-in: one on a button covering the
// screen, one with a fixed priority. Both must stay at zero while the layer is shown, and one tap
// must reach both once it is gone.
TEST_F(CoinFlyUITest, TakesEveryTouchWhileItIsShown) {
    int below = 0;
    eng::Node* button = eng::Node::create();
    button->setContentSize({1136, 640});
    scene->addChild(button);
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        ++below;
        return true;
    };
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(listener, button);
    // A fixed listener with a higher number is asked after the fly-in too.
    int fixedBelow = 0;
    auto* fixed = eng::EventListenerTouchOneByOne::create();
    fixed->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        ++fixedBelow;
        return true;
    };
    dispatcher->addEventListenerWithFixedPriority(fixed, -1);

    // Three pieces need 3 x 0.1 s, the 18 frames stepped below.
    CoinFlyUI* layer = fly(true, {10, 10}, 3);
    // Keeps the layer alive past its removal so that its parent can be read; the release further
    // down then lets it be destroyed.
    layer->retain();
    tap({568, 320});
    tap({10, 10});
    EXPECT_EQ(below, 0);
    EXPECT_EQ(fixedBelow, 0);
    step(18);
    EXPECT_EQ(layer->getParent(), nullptr);
    layer->release();  // gone: its listener with it
    tap({568, 320});
    EXPECT_EQ(fixedBelow, 1);
    EXPECT_EQ(below, 1);
}

TEST_F(CoinFlyUITest, WithoutItsPieceFrameItClosesAtOnce) {
    eng::LogCapture capture;
    // Taken out before the layer is created, since a gold value of false asks for this frame. The
    // log must name it, and the over notification must still be posted once, so that whoever waits
    // for it is not left hanging.
    eng::SpriteFrameCache::getInstance()->removeSpriteFrameByName("buy_diamond_1.png");
    NotificationRecorder posted({kNotificationCoinFlyOver});
    fly(false, {0, 0}, 4);
    EXPECT_TRUE(capture.contains("buy_diamond_1.png"));
    EXPECT_EQ(posted.count(kNotificationCoinFlyOver), 1);
    step(1);
    EXPECT_FALSE(shown());
}

}  // namespace
