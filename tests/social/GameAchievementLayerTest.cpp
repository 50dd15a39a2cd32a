// The achievement screen: the last released button acts when its press animation ends.
#include "social/GameAchievementLayer.h"

#include <gtest/gtest.h>

#include "core/ui/GameHelper.h"
#include "engine/ui/Widget.h"
#include "social/GameRankLayer.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::SceneHarness;

class GameAchievementLayerTest : public SceneHarness {
protected:
    // After addChild the scene holds the screen. The pointer returned here stays usable while the
    // screen is open, so a test that closes the screen should ask the scene, not this pointer,
    // whether it is gone.
    GameAchievementLayer* open() {
        GameAchievementLayer* screen = GameAchievementLayer::create();
        EXPECT_NE(screen, nullptr);
        scene->addChild(screen);
        step();
        return screen;
    }
    eng::ui::Widget* button(GameAchievementLayer* screen, const char* frame) {
        return GameHelper::findWidget<eng::ui::Widget>(GameHelper::getChild(screen, frame), "button");
    }
    // Looks at direct children, not deeper ones. A child adds 1 when the cast succeeds and 0 when
    // it fails.
    static int leaderboards(GameAchievementLayer* screen) {
        int count = 0;
        for (eng::Node* child : screen->getChildren()) count += dynamic_cast<GameRankLayer*>(child) != nullptr;
        return count;
    }
};

// Back is tapped while the rank button's animation is still running, so whichever animation ends
// first already finds Back as the stored tag. An empty scene shows that the screen removed itself
// and opened no leaderboard.
TEST_F(GameAchievementLayerTest, BackReleasedAfterRankClosesTheScreenInstead) {
    GameAchievementLayer* screen = open();
    tap(button(screen, "b_rank_frame"));
    tap(button(screen, "b_back_frame"));
    EXPECT_EQ(screen->getPressedTag(), GameAchievementLayer::kTagBack);
    EXPECT_TRUE(advanceUntil([this] { return scene->getChildrenCount() == 0; }, 1));
}

// Two releases five frames apart start two press animations, and both reach their end. The second
// end must not add another leaderboard.
TEST_F(GameAchievementLayerTest, RankOpensOneLeaderboardInItsMenuModeHoweverOftenReleased) {
    for (int releases : {1, 2}) {
        SCOPED_TRACE(releases);
        freshCase();
        GameAchievementLayer* screen = open();
        for (int i = 0; i < releases; ++i) {
            tap(button(screen, "b_rank_frame"));
            step(5);
        }
        ASSERT_TRUE(advanceUntil([&] { return leaderboards(screen) > 0; }, 1));
        advance(0.5);  // the second animation's "actionOver" too
        EXPECT_EQ(leaderboards(screen), 1);
        for (eng::Node* child : screen->getChildren()) {
            if (auto* rank = dynamic_cast<GameRankLayer*>(child)) {
                EXPECT_TRUE(rank->getIsBackMenuScene());
            }
        }
    }
}

}  // namespace
