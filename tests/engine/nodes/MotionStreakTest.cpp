/*
 * Moves a streak across a running scene and counts the points it keeps while moving and after
 * standing still, then checks that a missing texture gives null and a log line.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

namespace {

class MotionStreakTest : public testing_support::Harness {};

TEST_F(MotionStreakTest, RecordsPointsAsItMovesAndFadesThem) {
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    eng::MotionStreak* streak =
        eng::MotionStreak::create(0.1f, 1, 50, eng::Color3B::WHITE, "res/engine/sample_image.png");
    ASSERT_NE(streak, nullptr);
    scene->addChild(streak);
    step();
    for (int i = 0; i < 5; ++i) {
        streak->setPosition(streak->getPosition() + eng::Vec2(10, 0));
        step();
    }
    EXPECT_GE(streak->getPointCount(), 5u);
    // Even at rest one point remains, so the count falls to 1 and not to 0.
    step(12);  // standing still, older than 0.1 s: gone
    EXPECT_EQ(streak->getPointCount(), 1u);

    eng::LogCapture log;
    EXPECT_EQ(eng::MotionStreak::create(0.1f, 1, 50, eng::Color3B::WHITE, "res/none.png"), nullptr);
    EXPECT_TRUE(log.contains("none.png"));
}

}  // namespace
