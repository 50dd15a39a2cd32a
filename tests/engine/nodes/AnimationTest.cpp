/*
 * Checks sprite-sheet animations by stepping the frame loop and reading the sprite's content size.
 * The three pictures measure 60x60, 120x30 and 20x90, so the size tells which one is showing. The
 * fixture loads the sheet, collects the frames in that order and puts a sprite showing the first
 * one into the running scene.
 */
#include <gtest/gtest.h>

#include "engine/nodes/Animation.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

namespace {

class AnimationTest : public testing_support::Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/engine/sample_sheet.plist");
        for (const char* name : {"sample_square.png", "sample_wide.png", "sample_tall.png"}) {
            frames.push_back(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
        }
        sprite = eng::Sprite::createWithSpriteFrame(frames[0]);
        scene->addChild(sprite);
    }
    eng::Scene* scene = nullptr;
    eng::Sprite* sprite = nullptr;
    std::vector<eng::SpriteFrame*> frames;
};

TEST_F(AnimationTest, AnimateShowsEachFrameForItsDelayThenEnds) {
    eng::Animation* animation = eng::Animation::createWithSpriteFrames(frames, 0.1f, 2);
    // The duration covers one pass, 3 pictures of 0.1 s, and leaves out the 2 loops.
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);
    sprite->runAction(eng::Animate::create(animation));
    step(1);  // the action starts with the next frame
    struct Case { int frames; eng::Size shown; };
    // Six frames a picture: square, wide, tall, then the second pass.
    for (const Case& c : {Case{1, {60, 60}}, Case{6, {120, 30}}, Case{6, {20, 90}}, Case{6, {60, 60}},
                          Case{17, {20, 90}}}) {
        // The counts add up, so the checks fall on frames 1, 7, 13, 19 and 36: the fourth sees the
        // first picture of pass two, and the last comes at the end of 2 x 3 x 6 frames, with the
        // tall picture still showing.
        step(c.frames);
        EXPECT_EQ(sprite->getContentSize(), c.shown) << "after " << c.frames;
    }
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);  // 36 frames: done
}

TEST_F(AnimationTest, EndlessAnimationKeepsCyclingAndRestoreGoesBack) {
    // The square frame is left out, so a size of 60x60 after stopping can only come from restoring
    // the sprite's original frame.
    eng::Animation* animation = eng::Animation::createWithSpriteFrames({frames[1], frames[2]}, 0.1f, -1);
    animation->setRestoreOriginalFrame(true);
    eng::AnimationCache::getInstance()->addAnimation(animation, "blink");
    eng::Animate* animate = eng::Animate::create(eng::AnimationCache::getInstance()->getAnimation("blink"));
    sprite->runAction(animate);
    step(1 + 600);  // ten seconds
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
    sprite->stopAllActions();
    EXPECT_EQ(sprite->getContentSize(), eng::Size(60, 60));  // the original frame

    eng::LogCapture log;
    EXPECT_EQ(eng::AnimationCache::getInstance()->getAnimation("nothing"), nullptr);
    EXPECT_TRUE(log.contains("nothing"));
}

}  // namespace
