/*
 * Checks which points of a sprite a progress timer shows at a given percentage, for radial and bar
 * types in both directions, and that an action run in a scene moves the percentage over time.
 */
#include <gtest/gtest.h>

#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

namespace {

class ProgressTimerTest : public testing_support::Harness {};

TEST_F(ProgressTimerTest, RadialAndBarShowTheirShareOfTheSprite) {
    eng::Sprite* sprite = eng::Sprite::create("res/engine/sample_image.png");  // 64 × 32
    eng::ProgressTimer* timer = eng::ProgressTimer::create(sprite);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getContentSize(), eng::Size(64, 32));
    struct Case { eng::ProgressTimer::Type type; float percent; bool reverse; eng::Vec2 point; bool shown; };
    using T = eng::ProgressTimer::Type;
    // The centre is (32, 16). Clockwise from twelve o'clock, (40, 30) lies at about 30 degrees,
    // inside the 90 that 25% covers; (24, 30) lies at about 330. At 50% the bar covers x from 0 to
    // 32, so 20 shows and 40 does not.
    const Case cases[] = {
        {T::RADIAL, 25, false, {40, 30}, true},    // just right of twelve o'clock
        {T::RADIAL, 25, false, {24, 30}, false},   // just left of it: the last part to show
        {T::RADIAL, 25, true, {24, 30}, true},     // reversed: sweeps the other way
        {T::RADIAL, 0, false, {40, 30}, false},
        {T::RADIAL, 100, false, {1, 1}, true},
        {T::BAR, 50, false, {20, 16}, true},       // change rate (1, 0): grows from the left
        {T::BAR, 50, false, {40, 16}, false},
        {T::BAR, 50, true, {40, 16}, true},
    };
    timer->setMidpoint(eng::Vec2(0.5f, 0.5f));
    for (const Case& c : cases) {
        timer->setType(c.type);
        // The radial type turns about the centre; the bar grows from the left edge, so its
        // midpoint has x = 0.
        timer->setMidpoint(c.type == T::BAR ? eng::Vec2(0, 0.5f) : eng::Vec2(0.5f, 0.5f));
        timer->setBarChangeRate(eng::Vec2(1, 0));
        timer->setPercentage(c.percent);
        timer->setReverseDirection(c.reverse);
        EXPECT_EQ(timer->isShown(c.point), c.shown) << int(c.type) << " " << c.percent << "% at " << c.point.x;
    }
}

TEST_F(ProgressTimerTest, ProgressFromToMovesThePercentage) {
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    eng::ProgressTimer* timer = eng::ProgressTimer::create(eng::Sprite::create("res/engine/sample_image.png"));
    scene->addChild(timer);
    step();  // the scene enters
    timer->runAction(eng::ProgressFromTo::create(1, 100, 0));
    // 30 steps are half of the action's 1 s, so 100 has fallen to 50. The next 40 run past the
    // end, where the value must stop at 0 exactly.
    step(30);
    EXPECT_NEAR(timer->getPercentage(), 50, 0.01);
    step(40);
    EXPECT_EQ(timer->getPercentage(), 0);
}

}  // namespace
