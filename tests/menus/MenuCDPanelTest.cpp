/*
 * Drives a strip of five level covers with simulated touches and checks where the covers end up,
 * how large they are and which lies on top. Press, move and release shift the strip directly; a
 * long enough drag also leaves a speed behind, which the following frames use up. That speed
 * depends on the test clock, so tests either leave the clock still or advance it before the
 * release. When the strip moves far enough, the cover at one end is removed and a new one is
 * appended to the back of the list, whichever side it appears on. List order therefore stops
 * matching screen order after such a move.
 */
#include "menus/MenuCDPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::SceneHarness;

// Half of the 1136 that the spacing is a fifth of, so the middle cover rests here.
constexpr float kCentre = 568;
constexpr float kMiddle = 320;

class MenuCDPanelTest : public SceneHarness {
protected:
    // The sheet is loaded before the panel is created because the covers take their frames from
    // it.
    void SetUp() override {
        SceneHarness::SetUp();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/common/level_cover_sheet.plist");
        panel = MenuCDPanel::create(nullptr);
        ASSERT_NE(panel, nullptr);
        scene->addChild(panel);
        step();
    }

    // Positions in list order, which after a recycle is not left to right.
    std::vector<float> xs() const {
        std::vector<float> out;
        for (const auto& cover : panel->getCovers()) out.push_back(cover->sprite->getPositionX());
        return out;
    }
    // Usable for measuring a move only while the front cover has not been recycled; a drag of 40
    // px or less keeps it.
    float firstX() const { return panel->getCovers().front()->sprite->getPositionX(); }
    // One finger moved by `dx` in `steps` even moves, a frame apart, and lifted.
    void swipe(float dx, int steps, float y = kMiddle) { drag({kCentre, y}, {kCentre + dx, y}, steps); }

    MenuCDPanel* panel = nullptr;
};

TEST_F(MenuCDPanelTest, FiveLevelCoversSitOneSpacingApartAroundTheCentre) {
    const float spacing = panel->getSpacing();
    // The spacing is 227.2, which puts the covers at 113.6, 340.8, 568, 795.2 and 1022.4.
    EXPECT_FLOAT_EQ(spacing, 0.2f * 1136);
    ASSERT_EQ(panel->getCovers().size(), 5u);
    auto* frames = eng::SpriteFrameCache::getInstance();
    for (int i = 0; i < 5; ++i) {
        eng::Sprite* sprite = panel->getCovers()[i]->sprite;
        EXPECT_FLOAT_EQ(sprite->getPositionX(), kCentre + spacing * static_cast<float>(i - 2));
        EXPECT_FLOAT_EQ(sprite->getPositionY(), kMiddle);
        EXPECT_EQ(sprite->getSpriteFrame(), frames->getSpriteFrameByName("level_cover_" + std::to_string(i + 1) + ".png"))
            << "the covers of levels 1 to 5";
    }
}

TEST_F(MenuCDPanelTest, ZOrderAndScaleFollowTheDistanceFromTheCentre) {
    const float spacing = panel->getSpacing();
    // Half a spacing is the boundary and belongs to the lower layer: at 112.6 px a cover still has
    // z 4, at 113.6 px it has 2. The resting scale loses 0.2 per spacing, so half a spacing gives
    // 0.9 and two give 0.6.
    struct Row {
        const char* name;
        float distance;
        int z;
        float restScale;
    } rows[] = {
        {"the centre", 0, 4, 1.0f},
        {"just inside half a spacing", spacing / 2 - 1, 4, 1.0f - 0.2f * (spacing / 2 - 1) / spacing},
        {"half a spacing", spacing / 2, 2, 0.9f},
        {"one spacing", spacing, 2, 0.8f},
        {"two spacings", 2 * spacing, 1, 0.6f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto cover = panel->creatCDObj("level_cover_1.png", {kCentre + r.distance, kMiddle});
        EXPECT_EQ(panel->getZorder(cover->sprite), r.z);
        auto left = panel->creatCDObj("level_cover_1.png", {kCentre - r.distance, kMiddle});
        EXPECT_EQ(panel->getZorder(left->sprite), r.z) << "the same on the left";
        // The middle cover moved out to the distance, at rest.
        for (float side : {1.0f, -1.0f}) {
            freshCase();  // a fresh panel: a move may recycle a cover
            // Fetched again in each pass, since freshCase() has replaced the panel and its
            // sprites.
            eng::Sprite* middle = panel->getCovers()[2]->sprite;
            panel->doMove(side * r.distance);
            EXPECT_NEAR(middle->getScale(), r.restScale, 1e-4) << side;
            EXPECT_EQ(middle->getLocalZOrder(), r.z) << side;
        }
    }
    // The covers in place: at rest from 1, while a finger is down from 0.7.
    freshCase();
    for (int i = 0; i < 5; ++i) {
        eng::Sprite* sprite = panel->getCovers()[i]->sprite;
        const float d = std::fabs(static_cast<float>(i - 2));
        EXPECT_NEAR(sprite->getScale(), 1.0f - 0.2f * d, 1e-4) << i;
        EXPECT_EQ(sprite->getLocalZOrder(), d == 0 ? 4 : d == 1 ? 2 : 1) << i;
    }
    press({kCentre, kMiddle});
    move({kCentre + 1, kMiddle});
    EXPECT_TRUE(panel->isTouching());
    // The last cover is now 455.4 px from the centre, so its scale is 0.7 - 0.2 * 455.4 / 227.2,
    // about 0.299.
    EXPECT_NEAR(panel->getCovers()[4]->sprite->getScale(), 0.7f - 0.2f * (2 * spacing + 1) / spacing, 1e-4);
    release();
    // Lifting the finger restores the base of 1 at once, without a frame in between. The middle
    // cover stays 1 px off centre, hence slightly below 1.
    EXPECT_NEAR(panel->getCovers()[2]->sprite->getScale(), 1.0f - 0.2f / spacing, 1e-4);
}

// The limit itself counts as short, in both directions. The strip follows the finger pixel for
// pixel, then stays where it was left.
TEST_F(MenuCDPanelTest, ADragOf40PxOrLessStopsDead) {
    for (float dx : {40.0f, -40.0f, 25.0f}) {
        SCOPED_TRACE(dx);
        freshCase();
        const float before = firstX();
        swipe(dx, 4);
        EXPECT_NEAR(firstX(), before + dx, 1e-3);
        EXPECT_EQ(panel->getSpeed(), 0);
        step(30);
        EXPECT_NEAR(firstX(), before + dx, 1e-3);
    }
}

TEST_F(MenuCDPanelTest, ALongerDragCoastsAtMost30PxAFrameAndStopsWithin150Frames) {
    // The fixed clock makes the swipe take no time: the fastest, capped at 30.
    swipe(-100, 4);
    EXPECT_FLOAT_EQ(panel->getSpeed(), MenuCDPanel::kMaxSpeed);
    float travelled = 0;
    // Each frame follows a cover that is there when the frame starts (it may leave in it).
    auto frameMove = [this] {
        eng::Sprite* cover = panel->getCovers()[2]->sprite;
        // The step may recycle this cover and drop the panel's reference, so it is retained until
        // its new position has been read.
        cover->retain();
        const float before = cover->getPositionX();
        step();
        const float moved = before - cover->getPositionX();
        cover->release();
        return moved;
    };
    for (int frame = 1; frame <= 150; ++frame) {
        const float moved = frameMove();
        EXPECT_GE(moved, 0) << frame;
        EXPECT_LE(moved, MenuCDPanel::kMaxSpeed) << frame;
        travelled += moved;
    }
    EXPECT_EQ(panel->getSpeed(), 0);
    // The speed falls by 0.2 before each move, so the first frame covers 29.8 and the 150th covers
    // 0. The sum is 0.2 * 11175 = 2235 px, almost ten spacings, so covers are recycled along the
    // way; the tolerance absorbs float rounding.
    EXPECT_NEAR(travelled, 0.2f * 149 * 150 / 2, 0.5f) << "29.8 + 29.6 + ... + 0.2 + 0";
    EXPECT_EQ(frameMove(), 0);
    EXPECT_EQ(panel->getCovers().size(), 5u);
}

TEST_F(MenuCDPanelTest, ASlowerSwipeCoastsAt16TimesItsPxPerMillisecond) {
    press({kCentre, kMiddle});
    move({kCentre - 100, kMiddle});
    move({kCentre - 200, kMiddle});
    // The clock moves between the last move and the release, so the 200 px count as taking 500 ms:
    // 16 * 200 / 500 = 6.4.
    eng::Clock::advance(0.5);
    release();
    EXPECT_NEAR(panel->getSpeed(), 16.0f * 200 / 500, 1e-4);
    const std::vector<float> before = xs();
    step();
    EXPECT_NEAR(panel->getSpeed(), 6.2f, 1e-4);
    // The frame first lowers 6.4 to 6.2 and then moves by the lowered value. The speed stays
    // positive although the strip travels left, so the direction is kept apart from it.
    EXPECT_NEAR(xs()[2], before[2] - 6.2f, 1e-3) << "moving left";
}

TEST_F(MenuCDPanelTest, DraggingLeftRecyclesTheLeftCoverAsAFortressOnTheRight) {
    const float spacing = panel->getSpacing();
    eng::Sprite* leftmost = panel->getCovers().front()->sprite;
    auto* fortress = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(MenuCDPanel::kRecycledFrame);
    ASSERT_NE(fortress, nullptr);
    // Held so that its parent can still be read after the panel has let go of it.
    leftmost->retain();
    // The drag is enough to take the leftmost cover from 113.6 to -46.4, past the left edge.
    swipe(-160, 8);
    ASSERT_EQ(panel->getCovers().size(), 5u);
    EXPECT_EQ(leftmost->getParent(), nullptr) << "the cover that left is gone";
    leftmost->release();
    const auto& added = panel->getCovers().back();
    EXPECT_EQ(added->sprite->getSpriteFrame(), fortress);
    const std::vector<float> positions = xs();
    // Leaves out the last entry, the new cover itself. The others end at 862.4 at most, so the new
    // one belongs at 1089.6.
    const float largestOthers = *std::max_element(positions.begin(), positions.end() - 1);
    EXPECT_NEAR(added->sprite->getPositionX(), largestOthers + spacing, 1e-3);
    EXPECT_EQ(added->sprite->getParent(), panel);
}

// The mirror case: the rightmost cover would reach 1182.4, past 1136. Its replacement goes to the
// back of the list although it is now the leftmost on screen, at 273.6 - 227.2 = 46.4.
TEST_F(MenuCDPanelTest, DraggingRightRecyclesTheRightCoverOnTheLeft) {
    const float spacing = panel->getSpacing();
    eng::Sprite* rightmost = panel->getCovers().back()->sprite;
    rightmost->retain();
    swipe(160, 8);
    ASSERT_EQ(panel->getCovers().size(), 5u);
    EXPECT_EQ(rightmost->getParent(), nullptr);
    rightmost->release();
    const std::vector<float> positions = xs();
    const float smallestOthers = *std::min_element(positions.begin(), positions.end() - 1);
    EXPECT_NEAR(positions.back(), smallestOthers - spacing, 1e-3);
}

TEST_F(MenuCDPanelTest, ATouchOutsideTheStripIsNotClaimed) {
    const std::vector<float> before = xs();
    // 0.65 * 320 is 208, so these heights are 102 and 538, each 10 px beyond the strip. The 200 px
    // swipe would otherwise be long enough to coast.
    for (float y : {kMiddle - 0.65f * 320 - 10, kMiddle + 0.65f * 320 + 10}) {
        SCOPED_TRACE(y);
        swipe(200, 5, y);
        EXPECT_FALSE(panel->isTouching());
        EXPECT_EQ(panel->getSpeed(), 0);
        EXPECT_EQ(xs(), before);
    }
}

TEST_F(MenuCDPanelTest, ItsTouchListenerGoesWithIt) {
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    const std::string& touches = eng::EventListenerTouchOneByOne::LISTENER_ID;
    // Other listeners may share this id, so the test compares counts before and after instead of
    // expecting zero.
    const size_t withPanel = events->getListenerCount(touches);
    ASSERT_GE(withPanel, 1u);
    panel->removeFromParentAndCleanup(true);  // the last reference: the panel is freed
    step();
    EXPECT_EQ(events->getListenerCount(touches), withPanel - 1) << "the fixed-priority listener went too";
    swipe(200, 5);  // reaches no freed panel (the sanitizer build would see one)
    EXPECT_EQ(events->getActiveTouchCount(), 0u);
}

}  // namespace
