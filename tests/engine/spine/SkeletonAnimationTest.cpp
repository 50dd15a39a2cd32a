/*
 * Loads SkeletonAnimation nodes from fixture files and checks their timing, bounds, logging and
 * call log. SetUp writes a one-bone skeleton with its atlas and starts an empty scene on the
 * Director. Only the timing test adds its node to that scene and lets the frame loop advance it;
 * the others question the node directly, without stepping a frame.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/spine/SkeletonAnimation.h"
#include "tests/support/Harness.h"

namespace {

using eng::spine::SkeletonAnimation;

class SkeletonAnimationTest : public testing_support::Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        writeFixture("res/skel/hero.json", R"({
          "skeleton": {"width": 30, "height": 70},
          "bones": [{"name": "root"}],
          "slots": [{"name": "body", "bone": "root", "attachment": "body"}],
          "skins": {"default": {"body": {"body": {"y": 35, "width": 30, "height": 70}}}},
          "animations": {"run": {"bones": {"root": {"rotate": [{"time": 0}, {"time": 0.5}]}}},
                         "jump": {"bones": {"root": {"translate": [{"time": 0}, {"time": 0.8, "y": 40}]}}}}
        })");
        // The atlas has a page but no regions; the sizes the tests expect come from the JSON.
        writeFixture("res/skel/hero.atlas", "hero.png\nsize: 64,64\n");
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
    }
    eng::Scene* scene = nullptr;
};

TEST_F(SkeletonAnimationTest, NonLoopingAnimationCompletesAfterItsDurationOnTheFrameLoop) {
    SkeletonAnimation* hero = SkeletonAnimation::createWithJsonFile("res/skel/hero.json", "res/skel/hero.atlas", 1);
    ASSERT_NE(hero, nullptr);
    scene->addChild(hero);
    hero->setTimeScale(2);
    int completed = 0, started = 0;
    // The listeners are set before the animation, so that its start is counted too.
    hero->setStartListener([&](eng::spine::TrackEntry*) { ++started; });
    hero->setCompleteListener([&](eng::spine::TrackEntry* e) {
        EXPECT_EQ(e->getAnimationName(), "jump");
        ++completed;
    });
    // The frame spent on entering passes before the animation is set, so the count below begins
    // with the animation itself.
    step(1);  // entering the scene
    hero->setAnimation(0, "jump", false);
    hero->setMix("jump", "run", 0.2f);
    // One frame short of the end, to catch a completion that comes early.
    step(23);
    EXPECT_EQ(completed, 0);
    step(1);  // 0.8 s at time scale 2 is 24 frames
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(started, 1);
    // Another 60 frames must not complete it again, and "jump" stays the current entry although it
    // has ended.
    step(60);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(hero->getMix("jump", "run"), 0.2f);
    EXPECT_EQ(hero->getCurrent(0)->getAnimationName(), "jump");
}

TEST_F(SkeletonAnimationTest, BoundsFollowAttachmentsAndFlip) {
    SkeletonAnimation* hero = SkeletonAnimation::createWithJsonFile("res/skel/hero.json", "res/skel/hero.atlas", 0.5f);
    ASSERT_NE(hero, nullptr);
    // The attachment is 30 × 70 centred on y 35, so it spans -15 to 15 and 0 to 70. At scale 0.5
    // that is x -7.5, y 0, size 15 × 35.
    EXPECT_EQ(hero->getSkeletonBounds(), eng::Rect(-7.5f, 0, 15, 35));
    // Flipping mirrors the span 0 to 35 into -35 to 0, so the origin moves while the size stays.
    // The bounds follow at once, with no frame in between.
    hero->getSkeleton()->flipY = 1;
    EXPECT_EQ(hero->getSkeletonBounds(), eng::Rect(-7.5f, -35, 15, 35));
    EXPECT_TRUE(hero->setAttachment("body", ""));
    EXPECT_EQ(hero->getSkeletonBounds().size, eng::Size(15, 35));  // the skeleton's own size
}

TEST_F(SkeletonAnimationTest, MissingFilesAreLogged) {
    eng::LogCapture log;
    EXPECT_EQ(SkeletonAnimation::createWithJsonFile("res/skel/none.json", "res/skel/none.atlas"), nullptr);
    EXPECT_TRUE(log.contains("none.json"));
    // Without its atlas the skeleton still plays, drawn as its bounds.
    EXPECT_NE(SkeletonAnimation::createWithJsonFile("res/skel/hero.json", "res/skel/gone.atlas"), nullptr);
    // The same capture serves both loads, but "gone.atlas" is named only in the second, so this
    // line must come from there.
    EXPECT_TRUE(log.contains("gone.atlas"));
}

}  // namespace

namespace {

TEST_F(SkeletonAnimationTest, TheCallLogKeepsWhatTheSkeletonWasAskedInOrder) {
    SkeletonAnimation* hero = SkeletonAnimation::createWithJsonFile("res/skel/hero.json", "res/skel/hero.atlas", 1);
    ASSERT_NE(hero, nullptr);
    hero->setTimeScale(1.5f);
    hero->setToSetupPose();
    hero->setAnimation(0, "jump", false);
    hero->setMix("run", "jump", 0.2f);
    const auto& calls = hero->getCallLog();
    // Four entries for four calls: loading the skeleton leaves none of its own.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].op, "setTimeScale");
    EXPECT_FLOAT_EQ(calls[0].value, 1.5f);
    EXPECT_EQ(calls[1].op, "setToSetupPose");
    EXPECT_EQ(calls[2].op, "setAnimation");
    EXPECT_EQ(calls[2].track, 0);
    EXPECT_EQ(calls[2].name, "jump");
    EXPECT_FALSE(calls[2].loop);
    EXPECT_EQ(calls[3].op, "setMix");
    // For a mix, `name` is the animation left, `to` the one entered and `value` the duration.
    EXPECT_EQ(calls[3].name, "run");
    EXPECT_EQ(calls[3].to, "jump");
    EXPECT_FLOAT_EQ(calls[3].value, 0.2f);
    hero->clearCallLog();
    EXPECT_TRUE(hero->getCallLog().empty());
    // Clearing forgets the record only; what the calls set stays in force.
    EXPECT_FLOAT_EQ(hero->getTimeScale(), 1.5f);
}

}  // namespace
