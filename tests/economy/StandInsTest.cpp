// The economy screens that stand in until their own work lands: what their closes do.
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

class EconomyStandInsTest : public SceneHarness {};

TEST_F(EconomyStandInsTest, TheShopsBackActsOnceOnTheShopAloneAndClearsItsParentsFlag) {
    testing_support::KeyReleaseCounter beneath(scene);
    GameLuckyDrawLayer* lottery = GameLuckyDrawLayer::create();
    scene->addChild(lottery);
    lottery->setIsGoBuyGold(true);
    GameShopLayer* shop = GameShopLayer::create(true);
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->isGoldTab());
    lottery->addChild(shop, 10);

    NotificationRecorder posted({kNotificationBackMenu});
    key(Key::KEY_BACK);
    EXPECT_EQ(posted.names(), std::vector<std::string>{"backMenu"});
    EXPECT_FALSE(lottery->getIsGoBuyGold());
    for (eng::Node* child : lottery->getChildren()) {
        EXPECT_EQ(dynamic_cast<GameShopLayer*>(child), nullptr) << "the shop has gone";
    }
    EXPECT_EQ(beneath.count(), 0) << "the press stopped at the shop";
}

TEST_F(EconomyStandInsTest, TheShopOverAReviveOfferClearsItsFlag) {
    GameResurrection* revive = GameResurrection::create(2);
    scene->addChild(revive);
    revive->setIsGoBuyGold(true);
    GameShopLayer* shop = GameShopLayer::create(false);
    revive->addChild(shop, 10);
    shop->close();
    shop->close();  // a second close is ignored
    EXPECT_FALSE(revive->getIsGoBuyGold());
    for (eng::Node* child : revive->getChildren()) {
        EXPECT_EQ(dynamic_cast<GameShopLayer*>(child), nullptr) << "the shop has gone";
    }
}

TEST_F(EconomyStandInsTest, TheLotteryFlagsDefaultAsTheirCallersExpect) {
    GameLuckyDrawLayer* lottery = GameLuckyDrawLayer::create();
    EXPECT_TRUE(lottery->getIsBackMenu());
    EXPECT_FALSE(lottery->getIsGoBuyGold());
}

TEST_F(EconomyStandInsTest, TheDiscountPackPostsNothing) {
    NotificationRecorder posted({kNotificationBackMenu});
    ConcessionsGiftUI* pack = ConcessionsGiftUI::create();
    scene->addChild(pack, 100);
    pack->close();
    EXPECT_TRUE(posted.names().empty());
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
