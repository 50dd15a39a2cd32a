// The daily discount pack: its price by label and value, the goods and texts, the purchase
// (once a day, with the diamonds it costs and no more), the short-of-diamonds box, the
// countdown to midnight, and the pack through the main menu's button.
#include "economy/ConcessionsGiftUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "core/tables/PurchaseMgr.h"
#include "core/ui/EventNames.h"
#include "dialogs/MessageBoxUI.h"
#include "engine/base/Clock.h"
#include "engine/platform/Device.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/GameMenuScene.h"
#include "tests/core/save/UserDataTest.h"
#include "tests/support/Recorders.h"

namespace testing_support {
namespace {

using Key = eng::EventKeyboard::KeyCode;

// 4000 gold costs 40 diamonds and 22000 costs 200, so a bundle of both has a full price of 240.
// Gold3 belongs to another channel than the rest and must never supply a price.
constexpr const char* kCatalogue =
    "Name,Channel,ValType,RealVal,GiftVal,NeedDiamod,NeedGold,Discount,RewardRes,PriceTID\r\n"
    "Gold1,7,gold,4000,0,40,0,0,shop_gold_1.png,TID_PRICE_GOLD_1\r\n"
    "Gold2,7,gold,22000,0,200,0,0,shop_gold_2.png,TID_PRICE_GOLD_2\r\n"
    "Gold3,12,gold,50000,0,999,0,0,shop_gold_3.png,TID_PRICE_GOLD_3\r\n"
    "Video,7,video,300,0,0,0,0,shop_video.png,TID_PRICE_VIDEO\r\n";

class ConcessionsGiftUITest : public UserDataTest {
protected:
    void SetUp() override {
        UserDataTest::SetUp();
        scene = eng::Scene::create();
        runScene(scene);
        writeEncipheredFixture("csv/purchase.csv", kCatalogue);
        // The manager is dropped after the fixture is written, so that its next use reads this
        // catalogue instead of keeping a table loaded earlier.
        PurchaseMgr::destroyInstance();
    }
    // Puts the day's pack into the save: the gold amounts, and a label that gives the price in
    // tenths ("8" means 8/10 of the full price). The tests call it before open(), which takes its
    // goods from there.
    void bundle(std::vector<int> coins, std::string label) {
        ConcessionsInfo stored;
        stored.coins = std::move(coins);
        stored.discount = std::move(label);
        data()->setConcessionsGoodsInfo(stored);
    }
    ConcessionsGiftUI* open() {
        pack = ConcessionsGiftUI::create();
        EXPECT_NE(pack, nullptr);
        // EXPECT_NE does not end the test, so the null check keeps addChild from being given a
        // null pack.
        if (pack) scene->addChild(pack, 100);
        return pack;
    }
    // Asks the scene, not `pack`, because that pointer is no longer valid after the pack has
    // closed.
    bool shown() const { return layerOf<ConcessionsGiftUI>(scene) != nullptr; }
    std::string text(const char* name) { return findWidget<eng::ui::Text>(name)->getString(); }
    eng::ui::Button* buyButton() { return findWidget<eng::ui::Button>("b_unlock"); }
    // The box opens as a child of the pack, so this may be called only while the pack is still
    // open.
    MessageBoxUI* box() {
        for (eng::Node* child : pack->getChildren()) {
            if (auto* found = dynamic_cast<MessageBoxUI*>(child)) return found;
        }
        return nullptr;
    }

    eng::Scene* scene = nullptr;
    ConcessionsGiftUI* pack = nullptr;  // non-owning: freed once it closes
};

TEST_F(ConcessionsGiftUITest, PricesByLabelAndValue) {
    // The label is in tenths: "8" of 240 is 192, a saving of 20%. "6.5" of 180 would be 117 on
    // paper, but the floating-point product falls just short and is cut to 116. An empty label
    // counts as 0 and gives price 0. In Chinese the label itself is shown in place of the
    // percentage.
    const struct Case {
        const char* label;
        int value;
        int price;
        const char* saving;  // outside Chinese
    } cases[] = {
        {"8", 240, 192, "20%"},     {"6.5", 100, 65, "35%"},    {"6.5", 180, 116, "35%"},  // 116.99… truncated
        {"9", 1000, 900, "10%"},    {"8.5", 200, 170, "15%"},   {"", 240, 0, "100%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConcessionsGiftUI::priceOf(c.value, c.label), c.price) << c.label << " of " << c.value;
        EXPECT_EQ(ConcessionsGiftUI::savingText(c.label, false), c.saving) << c.label;
        EXPECT_EQ(ConcessionsGiftUI::savingText(c.label, true), c.label);
    }
    // Looks up the diamonds for a gold amount, despite the order of words in its name: 22000 gold
    // costs 200. For 50000 there is a row, but for another channel, so the answer is 0.
    EXPECT_EQ(ConcessionsGiftUI::getGoldByDiamonds(22000), 200);
    EXPECT_EQ(ConcessionsGiftUI::getGoldByDiamonds(50000), 0) << "only the build's channel";
}

TEST_F(ConcessionsGiftUITest, TheBundleIsShownAndPricedAtItsLabel) {
    bundle({22000, 4000}, "8");
    open();
    // The goods keep the order of the stored amounts, with 22000 first.
    ASSERT_EQ(pack->getGoods().size(), 2u);
    EXPECT_TRUE(pack->getGoods()[0].isGold);
    EXPECT_EQ(pack->getGoods()[0].value, 22000);
    EXPECT_EQ(text("t_shopName_1"), "22000 gold");
    EXPECT_EQ(text("t_shopName_2"), "4000 gold");
    EXPECT_EQ(text("t_oldPrice"), "Was 240");
    EXPECT_EQ(text("t_newPrice"), "Now 192");
    EXPECT_EQ(text("t_supervalu"), "20%off: a bargain");
    EXPECT_EQ(text("t_title"), "DAILY DEAL");
    EXPECT_EQ(buyButton()->getTitleText(), "Buy");
    EXPECT_TRUE(buyButton()->isTouchEnabled());
    EXPECT_EQ(findWidget<eng::ui::Text>("t_newPrice")->getFontSize(), 25);
    EXPECT_FLOAT_EQ(findWidget<eng::Node>("s_giftLin")->getRotation(), 10);

    // The fresh case starts without the fixture's set-up, so the catalogue and the bundle have to
    // be put back, and the language chosen, before the pack is opened again.
    freshCase();
    eng::Device::setCurrentLanguage(eng::LanguageType::Chinese);
    writeEncipheredFixture("csv/purchase.csv", kCatalogue);
    PurchaseMgr::destroyInstance();
    bundle({22000, 4000}, "6.5");
    open();
    EXPECT_EQ(text("t_supervalu"), "6.5折 超值");
    // 240 at "6.5" is 240 * 0.65 = 156.
    EXPECT_EQ(pack->getPrice(), 156);
}

TEST_F(ConcessionsGiftUITest, ExactDiamondsBuyTheBundleOnceAndItCloses) {
    bundle({22000, 4000}, "8");
    data()->setUserGoldNumber(100);
    // Exactly the price: the boundary at which the purchase must still go through and leave 0.
    data()->setUserDiamondNumber(192);
    open();
    NotificationRecorder money({kNotificationUpdateMoney});
    tap(buyButton());
    EXPECT_EQ(data()->getUserGoldNumber(), 26100);
    EXPECT_EQ(data()->getUserDiamondNumber(), 0);
    // Paying out the two goods one by one would post three times; the sum 22000 + 4000 is added in
    // one step.
    EXPECT_EQ(money.count(kNotificationUpdateMoney), 2) << "one gold change of 26000, one diamond change";
    EXPECT_TRUE(data()->getIsBuyConcessions());
    EXPECT_FALSE(shown());

    restart();  // saved
    EXPECT_TRUE(data()->getIsBuyConcessions());
    EXPECT_EQ(data()->getUserGoldNumber(), 26100);
    open();
    EXPECT_EQ(buyButton()->getTitleText(), "Bought");
    EXPECT_FALSE(buyButton()->isTouchEnabled());
    // Now there are diamonds enough, so the purchase already made today is the only reason left to
    // refuse.
    data()->setUserDiamondNumber(500);
    // Called directly because a tap would stop at the disabled button; the handler has to refuse
    // by itself.
    pack->buttonCallBack(buyButton(), eng::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(data()->getUserDiamondNumber(), 500);
    EXPECT_TRUE(shown());
}

TEST_F(ConcessionsGiftUITest, TooFewDiamondsOpenTheShortBoxAndSpendNothing) {
    bundle({22000, 4000}, "8");
    data()->setUserGoldNumber(100);
    // One diamond short of 192.
    data()->setUserDiamondNumber(191);
    open();
    tap(buyButton());
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->getMode(), 2);
    // The box is given the whole price, not the one diamond that is missing.
    EXPECT_EQ(box()->getGoldAmount(), 192);
    EXPECT_EQ(data()->getUserGoldNumber(), 100);
    EXPECT_EQ(data()->getUserDiamondNumber(), 191);
    EXPECT_FALSE(data()->getIsBuyConcessions());
    pack->buttonCallBack(buyButton(), eng::ui::Widget::TouchEventType::ENDED);
    int boxes = 0;
    for (eng::Node* child : pack->getChildren()) boxes += dynamic_cast<MessageBoxUI*>(child) ? 1 : 0;
    EXPECT_EQ(boxes, 1) << "a second touch opens no second box";
}

TEST_F(ConcessionsGiftUITest, NoPriceNoSale) {
    // A price of 0 means that the pack is not for sale, not that it is free. It arises from a
    // label that counts as 0, or from amounts that the catalogue does not list.
    const struct Case {
        const char* what;
        std::vector<int> coins;
        const char* label;
    } cases[] = {{"an empty label", {22000, 4000}, ""}, {"no catalogue row", {170000, 12345}, "8"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        writeEncipheredFixture("csv/purchase.csv", kCatalogue);
        PurchaseMgr::destroyInstance();
        bundle(c.coins, c.label);
        // More than enough, so that a lack of diamonds cannot be what prevents the sale.
        data()->setUserDiamondNumber(1000);
        data()->setUserGoldNumber(0);
        open();
        EXPECT_EQ(pack->getPrice(), 0);
        EXPECT_FALSE(buyButton()->isTouchEnabled());
        pack->buttonCallBack(buyButton(), eng::ui::Widget::TouchEventType::ENDED);
        EXPECT_EQ(data()->getUserGoldNumber(), 0);
        EXPECT_EQ(data()->getUserDiamondNumber(), 1000);
        EXPECT_FALSE(data()->getIsBuyConcessions());
    }
}

TEST_F(ConcessionsGiftUITest, TwoPacksOpenAtOnceSellOnce) {
    bundle({22000, 4000}, "8");
    data()->setUserDiamondNumber(1000);
    open();
    ConcessionsGiftUI* first = pack;
    // Created before the first pack sells, so its button was drawn as still for sale. The purchase
    // must therefore be checked again at the moment of the touch.
    ConcessionsGiftUI* second = ConcessionsGiftUI::create();
    scene->addChild(second, 99);
    // Searched from each pack, since both hold a button named "b_unlock" and a search of the whole
    // scene could find the wrong one.
    first->buttonCallBack(GameHelper::findWidget<eng::ui::Button>(first, "b_unlock"), eng::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(data()->getUserDiamondNumber(), 1000 - 192);
    auto* secondBuy = GameHelper::findWidget<eng::ui::Button>(second, "b_unlock");
    second->buttonCallBack(secondBuy, eng::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(data()->getUserDiamondNumber(), 1000 - 192);
    EXPECT_EQ(secondBuy->getTitleText(), "Bought");
}

TEST_F(ConcessionsGiftUITest, TheCountdownRunsToMidnightAndStopsThere) {
    eng::Clock::setFixed(kStartTime + 13 * 3600 + 59 * 60 + 30);  // 23:59:30
    bundle({4000}, "8");
    open();
    // Half a minute is left until midnight, yet the text reads 29: it counts to 23:59:59, where it
    // reaches zero.
    EXPECT_EQ(text("t_time"), "00:00:29");
    step(60);
    EXPECT_EQ(text("t_time"), "00:00:28");
    advance(28);
    EXPECT_EQ(text("t_time"), "00:00:00");
    // Crosses midnight, where a plain subtraction would go negative or start a new day's count.
    advance(5);
    EXPECT_EQ(text("t_time"), "00:00:00") << "past midnight";
}

TEST_F(ConcessionsGiftUITest, CloseAndTheBackKeyRemoveItAndPostNothing) {
    bundle({4000}, "8");
    NotificationRecorder posted({kNotificationBackMenu});
    KeyReleaseCounter beneath(scene);
    open();
    key(Key::KEY_BACK);
    // The pack is gone right after the key, with no closing animation to wait for.
    EXPECT_FALSE(shown());
    EXPECT_EQ(beneath.count(), 0);
    open();
    tap(findWidget<eng::ui::Button>("CloseBT"));
    EXPECT_FALSE(shown());
    EXPECT_TRUE(posted.names().empty());
}

TEST_F(ConcessionsGiftUITest, TheMenusPackIsBoughtOnceAndShowsItTheNextTime) {
    data()->setUserMusicID(0);
    data()->setUserDiamondNumber(100000);
    runScene(GameMenuScene::createScene());
    GameMenuScene* menu = runningLayer<GameMenuScene>();
    ASSERT_NE(menu, nullptr);
    // The menu takes taps only when it has settled on a song and accepts both touch and movement;
    // an earlier tap could be lost.
    ASSERT_TRUE(advanceUntil([&] { return menu->getMusicLevelId() != 0 && menu->getIsCanTouch() && menu->getIsCanMove(); }, 2));
    // The menu drew today's pack on its first visit of the day: its own gold amounts.
    const ConcessionsInfo drawn = data()->getConcessionsGoodsInfo();
    ASSERT_FALSE(drawn.coins.empty());
    const int gold = data()->getUserGoldNumber();
    // Taps the menu's button at its screen position and waits up to a second for the pack to
    // appear under its tag. It returns null when none came, which the callers assert against.
    auto openPack = [&]() -> ConcessionsGiftUI* {
        tap(eng::Vec2(1046, 140));
        ConcessionsGiftUI* found = nullptr;
        advanceUntil([&] { return (found = dynamic_cast<ConcessionsGiftUI*>(menu->getChildByTag(GameMenuScene::kTagOwnBack))); }, 1);
        return found;
    };
    ConcessionsGiftUI* first = openPack();
    ASSERT_NE(first, nullptr);
    // Read before buying, because the pack removes itself once it is sold.
    const int price = first->getPrice();
    ASSERT_GT(price, 0);
    int sum = 0;
    for (int coins : drawn.coins) sum += coins;
    tap(GameHelper::findWidget<eng::ui::Button>(first, "b_unlock"));
    EXPECT_EQ(data()->getUserGoldNumber(), gold + sum);
    EXPECT_EQ(data()->getUserDiamondNumber(), 100000 - price);
    // Both waits are needed before the menu is tapped again: the old pack must be gone, or
    // openPack() would find it under the same tag, and the menu must accept touch.
    ASSERT_TRUE(advanceUntil([&] { return menu->getChildByTag(GameMenuScene::kTagOwnBack) == nullptr; }, 1));
    ASSERT_TRUE(advanceUntil([&] { return menu->getIsCanTouch(); }, 2));
    ConcessionsGiftUI* second = openPack();
    ASSERT_NE(second, nullptr);
    auto* buy = GameHelper::findWidget<eng::ui::Button>(second, "b_unlock");
    EXPECT_EQ(buy->getTitleText(), "Bought");
    EXPECT_FALSE(buy->isTouchEnabled());
}

}  // namespace
}  // namespace testing_support
