// What the economy screens' callers rely on: the lottery's flags as created, the discount pack's
// close that posts nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui/EventNames.h"
#include "dialogs/GameResurrection.h"
#include "economy/ConcessionsGiftUI.h"
#include "economy/GameLuckyDrawLayer.h"
#include "economy/GameShopLayer.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

namespace {

using testing_support::SceneHarness;
using testing_support::NotificationRecorder;
using Key = eng::EventKeyboard::KeyCode;

// Adds nothing to SceneHarness; it only gives these tests a suite name of their own.
class EconomyStandInsTest : public SceneHarness {};

TEST_F(EconomyStandInsTest, TheLotteryFlagsDefaultAsTheirCallersExpect) {
    GameLuckyDrawLayer* lottery = GameLuckyDrawLayer::create();
    // Back leads to the menu unless an opener clears this flag, so an opener that wants another
    // way back must set it.
    EXPECT_TRUE(lottery->getIsBackMenu());
    EXPECT_FALSE(lottery->getIsGoBuyGold());
}

TEST_F(EconomyStandInsTest, TheDiscountPackPostsNothing) {
    NotificationRecorder posted({kNotificationBackMenu});
    ConcessionsGiftUI* pack = ConcessionsGiftUI::create();
    scene->addChild(pack, 100);
    // No frame is stepped afterwards, so the pack has to leave the scene within close() itself,
    // without a closing animation to wait for.
    pack->close();
    EXPECT_TRUE(posted.names().empty());
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
