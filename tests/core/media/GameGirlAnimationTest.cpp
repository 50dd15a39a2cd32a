/*
 * Checks the character skeleton sprites against the game's assets: sprites made on request by
 * role, prebuilt slots shown one at a time, and the lifetime of the shared instance. Roles run
 * from 1 to 10 and slots from 0 to 6, so the two numbers must not be mixed. Slots are filled by
 * loadGirlAnimation and emptied by releaseAnimation, after which getSlot gives null.
 */
#include <gtest/gtest.h>

#include "core/media/GameGirlAnimation.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/spine/SkeletonAnimation.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;

class GameGirlAnimationTest : public Harness {};

TEST_F(GameGirlAnimationTest, EveryRoleHasItsStandingSkeletonAmongTheAssets) {
    GameGirlAnimation* girls = GameGirlAnimation::getInstance();
    for (int role = 1; role <= 10; ++role) {
        eng::spine::SkeletonAnimation* girl = girls->getGirlAnimation(role);
        ASSERT_NE(girl, nullptr) << "role " << role;
        EXPECT_FLOAT_EQ(girl->getScale(), 0.6f);
        // Track 0 has an entry only once an animation is set, hence the null check before it is
        // used.
        eng::spine::TrackEntry* entry = girl->getCurrent(0);
        ASSERT_NE(entry, nullptr);
        // Role 7 is the exception that loops "fly1" instead of "stand".
        EXPECT_EQ(entry->getAnimationName(), role == 7 ? "fly1" : "stand") << "role " << role;
        EXPECT_TRUE(entry->loop);
    }
    EXPECT_EQ(girls->getAnimationFileName(6), "res/animationMA/Poppy/Poppy");
    // An index without a file gives an empty name; 10 is one, even though role 10 got its skeleton
    // above.
    EXPECT_EQ(girls->getAnimationFileName(10), "");
    EXPECT_EQ(girls->getAnimationFileName(-1), "");
}

TEST_F(GameGirlAnimationTest, UnknownRoleOrMissingFileGivesNoSprite) {
    eng::LogCapture capture;
    GameGirlAnimation* girls = GameGirlAnimation::getInstance();
    // 0 and 11 lie just outside the valid roles on either side.
    EXPECT_EQ(girls->getGirlAnimation(0), nullptr);
    EXPECT_EQ(girls->getGirlAnimation(11), nullptr);
    EXPECT_TRUE(capture.contains("no skeleton for role 11"));

    // A fixture folder that shadows Eva's skeleton with a broken file.
    writeFixture("res/animationMA/Eva/Eva.json", "not json");
    // The file is there but does not parse, and it is reported in the same words as a missing one.
    EXPECT_EQ(girls->getGirlAnimation(2), nullptr);
    EXPECT_TRUE(capture.contains("role 2 has no skeleton file"));
}

TEST_F(GameGirlAnimationTest, PrebuiltSlotsShowOneAtATimeAndRelease) {
    GameGirlAnimation* girls = GameGirlAnimation::getInstance();
    girls->loadGirlAnimation();
    // Slots on the right are placed back from this edge, so the expected positions follow the
    // visible width.
    const float w = eng::Director::getInstance()->getVisibleSize().width;
    for (int slot = 0; slot < 7; ++slot) {
        eng::spine::SkeletonAnimation* girl = girls->getSlot(slot);
        ASSERT_NE(girl, nullptr) << slot;
        EXPECT_FLOAT_EQ(girl->getScale(), 0.4f);
        EXPECT_EQ(girl->getAnchorPoint(), eng::Vec2(1, 0));
        EXPECT_EQ(girl->getCurrent(0)->getAnimationName(), "stand");
    }
    EXPECT_EQ(girls->getSlot(7), nullptr);
    EXPECT_EQ(girls->getSlot(0)->getPosition(), eng::Vec2(w - 210, 0));
    EXPECT_EQ(girls->getSlot(1)->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(girls->getSlot(6)->getPosition(), eng::Vec2(w - 185, 0));

    girls->showGirlAnimation(3, false);
    // The argument 3 shows slot 2, one less. With true as the second argument that slot is hidden
    // as well.
    for (int slot = 0; slot < 7; ++slot) EXPECT_EQ(girls->getSlot(slot)->isVisible(), slot == 2) << slot;
    girls->showGirlAnimation(3, true);
    for (int slot = 0; slot < 7; ++slot) EXPECT_FALSE(girls->getSlot(slot)->isVisible()) << slot;

    girls->setSkeletonColor();
    EXPECT_EQ(girls->getSlot(2)->getColor(), eng::Color3B::BLACK);
    // The negative scale turns the sprite upside down and replaces the 0.4 from loading; hidden
    // slots are changed too.
    EXPECT_FLOAT_EQ(girls->getSlot(2)->getScaleY(), -0.5f);

    eng::spine::SkeletonAnimation* held = girls->getSlot(0);
    // This extra reference keeps the sprite alive through releaseAnimation, so its count can still
    // be read; the release below pairs with it.
    held->retain();
    unsigned before = held->getReferenceCount();
    girls->releaseAnimation();
    EXPECT_EQ(held->getReferenceCount(), before - 1);
    EXPECT_EQ(girls->getSlot(0), nullptr);
    held->release();
    girls->setSkeletonColor();  // nothing to colour: no crash
}

TEST_F(GameGirlAnimationTest, DestroyingTheInstanceDropsOnlyItsOwnReference) {
    GameGirlAnimation* old = GameGirlAnimation::getInstance();
    step();  // made by create: the frame's pool lets go of it
    old->retain();  // a node still holding it
    GameGirlAnimation::destroyInstance();
    // The one reference left is the retain above.
    EXPECT_EQ(old->getReferenceCount(), 1u);
    // The old object is still alive here, so its address cannot have been reused and the
    // comparison is meaningful.
    EXPECT_NE(GameGirlAnimation::getInstance(), old);
    old->release();
}

}  // namespace
