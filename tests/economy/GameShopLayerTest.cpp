// The currency shop: its rows in catalogue order and their places, the video row's cool-down
// and reward, the buy boxes, the 2 s lock after a video, the tint from a background of two
// colours, the close over the screens that opened it, and the whole way from the revive offer.
#include "economy/GameShopLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "core/tables/PurchaseMgr.h"
#include "core/ui/EventNames.h"
#include "dialogs/CoinFlyUI.h"
#include "dialogs/GameResurrection.h"
#include "dialogs/MessageBoxUI.h"
#include "economy/GameLuckyDrawLayer.h"
#include "engine/base/Clock.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "tests/core/save/UserDataTest.h"
#include "tests/support/Recorders.h"

namespace testing_support {
namespace {

using Key = eng::EventKeyboard::KeyCode;

// The class path that prefixes the stubbed Java calls. The tests append a method name, such as
// ".isVideoReady" to set its answer or ".showVideo" to count its calls.
constexpr const char* kAds = "com/framework/common/AdsMgr";
constexpr const char* kHeader = "Name,Channel,ValType,RealVal,GiftVal,NeedDiamod,NeedGold,Discount,RewardRes,PriceTID\r\n";
// Four product lines, but only three rows in the shop: the "hp" line in the middle must be
// filtered out without disturbing the order of the others. Gold1 sells 4000 gold for 20 diamonds,
// and Video stands last.
constexpr const char* kThreeRows =
    "Gold1,7,gold,4000,0,20,0,0,shop_gold_1.png,TID_PRICE_GOLD_1\r\n"
    "HpByGold,7,hp,5,0,0,2000,20,shop_heart_gold.png,TID_PRICE_HP_GOLD\r\n"
    "Gold2,7,gold,22000,2000,100,0,10,shop_gold_2.png,TID_PRICE_GOLD_2\r\n"
    "Video,7,video,300,0,0,0,0,shop_video.png,TID_PRICE_VIDEO\r\n";

// Each test prepares its data first, then calls open(), which hangs a shop under the running scene
// or under a given opener. The helpers find widgets by node name and boxes by type among the
// shop's direct children, so they follow the tree as it is at that moment.
class GameShopLayerTest : public UserDataTest {
protected:
    void SetUp() override {
        UserDataTest::SetUp();
        scene = eng::Scene::create();
        runScene(scene);
        for (const char* sheet : {"res/common/shop_sheet.plist", "res/common/economy_sheet.plist", "res/gaming/ui/menu1.plist",
                                  "res/common/raffle_sheet.plist"}) {
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        }
    }
    // Dropping the PurchaseMgr singleton makes the next use read the new file instead of the
    // products already loaded. Call this before open(), as the rows are built from the catalogue
    // of that time.
    void catalogue(const std::string& rows) {
        writeEncipheredFixture("csv/purchase.csv", kHeader + rows);
        PurchaseMgr::destroyInstance();
    }
    // A failed create is reported with EXPECT and a null return, because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    GameShopLayer* open(eng::Node* parent = nullptr) {
        shop = GameShopLayer::create(false);
        EXPECT_NE(shop, nullptr);
        if (shop) (parent ? parent : scene)->addChild(shop, 10);
        return shop;
    }
    eng::Node* row(size_t i) { return shop->getRows().at(i); }
    // Gives null both when no child has the name and when the child is not a T.
    template <typename T>
    T* inRow(eng::Node* r, const char* name) {
        return dynamic_cast<T*>(GameHelper::getChild(r, name));
    }
    std::string priceOf(eng::Node* r) { return inRow<eng::ui::Text>(r, "PriceText")->getString(); }
    // The first message box directly under the shop, or null, which the tests take to mean that no
    // box is open.
    MessageBoxUI* box() {
        for (eng::Node* child : shop->getChildren()) {
            if (auto* found = dynamic_cast<MessageBoxUI*>(child)) return found;
        }
        return nullptr;
    }
    void post(const char* name) { eng::NotificationCenter::getInstance()->postNotification(name); }
    // Looks for a shop by type among the parent's children instead of through `shop`, since that
    // pointer may already refer to a freed layer.
    bool shopGone(eng::Node* parent) {
        for (eng::Node* child : parent->getChildren()) {
            if (dynamic_cast<GameShopLayer*>(child)) return false;
        }
        return true;
    }
    void closeAndWait() {
        key(Key::KEY_BACK);
        advance(GameShopLayer::kCloseDelay + 1.0 / 60);
    }

    eng::Scene* scene = nullptr;
    GameShopLayer* shop = nullptr;  // non-owning: freed once it closes
};

TEST_F(GameShopLayerTest, TheGoldListKeepsGoldAndVideoRowsInCatalogueOrder) {
    open();  // the sample catalogue: four gold packs and the video row of channel 7
    ASSERT_EQ(shop->getRows().size(), 5u);
    EXPECT_TRUE(shop->isGoldTab());
    auto* scroll = findWidget<eng::ui::ScrollView>("ShopScrollView");
    const float W = scroll->getContentSize().width, H = scroll->getContentSize().height;
    const char* amounts[] = {"+4000", "+22000", "+50000", "+170000", "+300"};
    const char* prices[] = {"20", "100", "200", "600"};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Row i stands at (0.12 + 0.27 i) W: the first at 0.12 W, the fourth at 0.93 W and the
        // fifth at 1.20 W, past the right edge until the list is scrolled.
        EXPECT_FLOAT_EQ(row(i)->getPositionX(), 0.12f * W + static_cast<float>(i) * 0.27f * W);
        EXPECT_FLOAT_EQ(row(i)->getPositionY(), 0.65f * H);
        EXPECT_EQ(inRow<eng::ui::Text>(row(i), "RealValText")->getString(), amounts[i]);
        // The video row is left out because its text depends on the cool-down, not on a price.
        if (i < 4) {
            EXPECT_EQ(priceOf(row(i)), prices[i]);
        }
        EXPECT_FALSE(inRow<eng::Node>(row(i), "T_title")->isVisible());
    }
    EXPECT_FALSE(inRow<eng::Node>(row(0), "DiscountSprite")->isVisible());
    EXPECT_TRUE(inRow<eng::Node>(row(1), "DiscountSprite")->isVisible());
    EXPECT_EQ(inRow<eng::ui::Text>(row(1), "DiscountLabel")->getString(), "10% extra");
    EXPECT_EQ(shop->getVideoRow(), row(4));
    // Five rows need more than the view: 1 + 0.27 * 1.2 gives 1.324 W, enough to scroll the fifth
    // row at 1.20 W into sight.
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().width, W + 0.27f * W * 1.2f);

    freshCase();
    catalogue(kThreeRows);
    open();
    ASSERT_EQ(shop->getRows().size(), 3u) << "the hearts row is no gold";
    auto* three = findWidget<eng::ui::ScrollView>("ShopScrollView");
    // Three rows end at 0.66 W, so the inner width stays that of the view and there is nothing to
    // scroll.
    EXPECT_FLOAT_EQ(three->getInnerContainerSize().width, three->getContentSize().width);
    // 2 and 3 are the two types this list shows; a number without a type gives an empty string.
    EXPECT_EQ(GameShopLayer::getShopTypeStr(2), "gold");
    EXPECT_EQ(GameShopLayer::getShopTypeStr(3), "video");
    EXPECT_EQ(GameShopLayer::getShopTypeStr(4), "");
}

TEST_F(GameShopLayerTest, TheVideoRowCountsDownTenMinutesAndEachCompletedVideoPaysOnce) {
    java().answer(std::string(kAds) + ".isVideoReady", true);
    // With this catalogue the video row is the third, at 0.66 W, so a tap can reach it; in the
    // sample catalogue it would lie at 1.20 W.
    catalogue(kThreeRows);  // the video row in view
    data()->setUserGoldNumber(100);
    open();
    // The row is read only after a few frames, here and after each clock change below, so that the
    // shop has refreshed its text and button.
    step(7);
    eng::Node* video = shop->getVideoRow();
    ASSERT_NE(video, nullptr);
    auto* buy = inRow<eng::ui::Button>(video, "BuyBT");
    EXPECT_EQ(priceOf(video), "Free");
    EXPECT_TRUE(buy->isTouchEnabled());
    EXPECT_TRUE(inRow<eng::Node>(video, "RedSprite")->isVisible());
    tap(buy);
    ASSERT_EQ(java().callsOf(std::string(kAds) + ".showVideo").size(), 1u);
    const double start = eng::Clock::now();
    // The start of the cool-down is saved in whole seconds under its own key, and it is written at
    // the tap, before any video has completed.
    EXPECT_EQ(eng::UserDefault::getInstance()->getDoubleForKey(GameShopLayer::kVideoTimeKey, 0), static_cast<double>(eng::Clock::seconds()));
    // The price text is 600 s less the elapsed time, as minutes and seconds: 1 s gives 599,
    // "09:59", and 599 s gives "00:01". At exactly 600 s the row is free again, and its button and
    // red mark return together.
    const struct Row {
        double elapsed;
        const char* price;
        bool buyable;
    } rows[] = {{0, "10:00", false}, {1, "09:59", false}, {599, "00:01", false}, {600, "Free", true}};
    for (const Row& r : rows) {
        eng::Clock::setFixed(start + r.elapsed);
        step(7);
        EXPECT_EQ(priceOf(video), r.price) << r.elapsed;
        EXPECT_EQ(buy->isTouchEnabled(), r.buyable) << r.elapsed;
        EXPECT_EQ(inRow<eng::Node>(video, "RedSprite")->isVisible(), r.buyable) << r.elapsed;
    }
    // The notification pays, not the tap: the gold is still 100 until here, and the product's 300
    // makes it 400. A second notification pays again without a new tap.
    post(kNotificationVideoCompleted);
    EXPECT_EQ(data()->getUserGoldNumber(), 400);
    post(kNotificationVideoCompleted);
    EXPECT_EQ(data()->getUserGoldNumber(), 700) << "once per completed video";
    // The elapsed time is now -50 s. The row must open at once, or a player whose clock was set
    // back would wait longer than ten minutes.
    eng::Clock::setFixed(start - 50);  // a clock set back before the video
    step(7);
    EXPECT_TRUE(buy->isTouchEnabled());
}

TEST_F(GameShopLayerTest, TapsInTheTwoSecondsAfterAVideoStartDoNothing) {
    java().answer(std::string(kAds) + ".isVideoReady", true);
    catalogue(kThreeRows);
    data()->setUserDiamondNumber(500);
    open();
    step(7);
    // Starting the video closes the shop's touch gate for 2 s, which is 120 frames here.
    tap(inRow<eng::ui::Button>(shop->getVideoRow(), "BuyBT"));
    EXPECT_FALSE(shop->getIsTouch());
    // There are diamonds enough for this pack, so only the lock can keep the box from opening.
    // Back is held off in the same way.
    tap(inRow<eng::ui::Button>(row(0), "BuyBT"));
    key(Key::KEY_BACK);
    step(60);
    EXPECT_EQ(box(), nullptr);
    EXPECT_FALSE(shopGone(scene));
    // The second 60 frames complete the 2 s, after which the very same tap opens a box.
    step(60);
    EXPECT_TRUE(shop->getIsTouch());
    tap(inRow<eng::ui::Button>(row(0), "BuyBT"));
    EXPECT_NE(box(), nullptr);
}

TEST_F(GameShopLayerTest, ABuyOpensTheBuyBoxOrTheShortTipByTheDiamondsAndOneBoxOnly) {
    // The first pack costs 20 diamonds. With 19 the short tip, mode 7, opens; with exactly 20 the
    // buy box, mode 9, does, so the comparison must let equality through.
    const struct Case {
        int diamonds;
        int mode;
    } cases[] = {{19, 7}, {20, 9}, {500, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diamonds);
        freshCase();
        data()->setUserDiamondNumber(c.diamonds);
        data()->setUserGoldNumber(0);
        open();
        step(7);
        eng::ui::Button* buy = inRow<eng::ui::Button>(row(0), "BuyBT");
        tap(buy);
        // A second tap with no frame between must not stack another box on the first, which the
        // count below checks.
        tap(buy);
        int boxes = 0;
        for (eng::Node* child : shop->getChildren()) boxes += dynamic_cast<MessageBoxUI*>(child) ? 1 : 0;
        EXPECT_EQ(boxes, 1);
        ASSERT_NE(box(), nullptr);
        EXPECT_EQ(box()->getMode(), c.mode);
        // Only the buy box carries amounts, taken from the tapped row: 4000 gold for 20 diamonds.
        if (c.mode == 9) {
            EXPECT_EQ(box()->getGoldAmount(), 4000);
            EXPECT_EQ(box()->getDiamondAmount(), 20);
        }
        EXPECT_EQ(data()->getUserDiamondNumber(), c.diamonds) << "nothing is spent at the tap";
    }
}

TEST_F(GameShopLayerTest, ABackgroundOfTwoColoursTintsEachRowWithItsColour) {
    // Reference counted: the texture keeps its image.
    auto* picture = new eng::Image();
    picture->initWithSize(1136, 640, eng::Color4B(200, 30, 30, 255));
    // Repaints the right half, from x = 568, in blue with alpha 200; the left half stays opaque
    // red. The differing alphas let the test see that opacity is taken over along with the colour.
    for (int y = 0; y < 640; ++y) {
        for (int x = 568; x < 1136; ++x) picture->setPixel(x, y, eng::Color4B(20, 40, 220, 200));
    }
    auto* texture = new eng::Texture2D();
    texture->initWithImage(picture);
    picture->release();
    // The frame must be in the cache under this name before the shop opens, since the rows take
    // their tint from it.
    eng::SpriteFrameCache::getInstance()->addSpriteFrame(
        eng::SpriteFrame::createWithTexture(texture, eng::Rect(0, 0, 1136, 640)), "shop_bg.png");
    texture->release();
    open();
    step(7);
    // Rows 0 and 3 stand at 0.12 W and 0.93 W, far enough apart to fall on different colours.
    for (size_t i : {size_t(0), size_t(3)}) {
        eng::Node* art = GameHelper::getChild(row(i), "BtSprite");
        // The art's position is relative to its row, so it has to be turned into world coordinates
        // before it can be compared with the picture's middle.
        const eng::Vec2 world = art->getParent()->convertToWorldSpace(art->getPosition());
        const bool right = world.x >= 568;
        SCOPED_TRACE(world.x);
        EXPECT_EQ(art->getColor(), right ? eng::Color3B(20, 40, 220) : eng::Color3B(200, 30, 30));
        EXPECT_EQ(art->getOpacity(), right ? 200 : 255);
        EXPECT_EQ(GameHelper::getChild(row(i), "PriceText")->getColor(), art->getColor());
    }
}

TEST_F(GameShopLayerTest, ClosingOverItsOpenersClearsTheirMarkAndPostsBackMenuOnce) {
    for (int opener : {0, 1}) {
        SCOPED_TRACE(opener == 0 ? "over a revive offer" : "over the lottery machine");
        freshCase();
        eng::Node* parent = nullptr;
        GameResurrection* revive = nullptr;
        GameLuckyDrawLayer* lottery = nullptr;
        // The typed pointer is kept beside `parent` because each opener has its own flag
        // accessors. Exactly one of the two is set in each round, and the checks below rely on
        // that.
        if (opener == 0) parent = revive = GameResurrection::create(1);
        else parent = lottery = GameLuckyDrawLayer::create();
        scene->addChild(parent);
        if (revive) revive->setIsGoBuyGold(true);
        if (lottery) lottery->setIsGoBuyGold(true);
        // Sits in the scene below the shop and counts the key releases that get through to it.
        KeyReleaseCounter beneath(scene);
        open(parent);
        step(7);
        NotificationRecorder posted({kNotificationBackMenu});
        // Three requests to close arrive in the same frame: the button, the Back key and a direct
        // call. Only the first may count, or the notification would go out more than once.
        tap(findWidget<eng::ui::Button>("button"));
        key(Key::KEY_BACK);
        shop->close();
        // Brackets the end of the closing animation: after 39 frames the shop is still there and
        // silent, after 41 it has posted and gone.
        step(39);
        EXPECT_TRUE(posted.names().empty());
        EXPECT_FALSE(shopGone(parent)) << "\"out\" plays first";
        step(2);
        EXPECT_EQ(posted.names(), std::vector<std::string>{"backMenu"});
        EXPECT_TRUE(shopGone(parent));
        EXPECT_FALSE(revive ? revive->getIsGoBuyGold() : lottery->getIsGoBuyGold());
        EXPECT_EQ(beneath.count(), 0) << "the Back press stopped at the shop";
        // One more second would reveal a late post from the second or third request.
        advance(1);
        EXPECT_EQ(posted.names().size(), 1u);
    }
}

TEST_F(GameShopLayerTest, WithoutAVideoProductThereIsNoVideoRowAndAVideoPaysNothing) {
    // Clip differs from the usual video product in its name alone, so the row is chosen by the
    // name "Video" and not by the type column.
    catalogue("Gold1,7,gold,4000,0,20,0,0,shop_gold_1.png,TID_PRICE_GOLD_1\r\n"
              "Clip,7,video,300,0,0,0,0,shop_video.png,TID_PRICE_VIDEO\r\n");
    data()->setUserGoldNumber(10);
    open();
    EXPECT_EQ(shop->getRows().size(), 1u);
    EXPECT_EQ(shop->getVideoRow(), nullptr);
    // With no video product there is no amount to pay, and the notification must pass without
    // effect.
    post(kNotificationVideoCompleted);
    EXPECT_EQ(data()->getUserGoldNumber(), 10);
}

TEST_F(GameShopLayerTest, TheReviveOffersGoldShortBoxLeadsToTheShopAndBack) {
    data()->setUserGoldNumber(0);
    data()->setUserDiamondNumber(100);
    GameResurrection* revive = GameResurrection::create(1);
    scene->addChild(revive, 10);
    step(1);
    tap(GameHelper::findWidget<eng::ui::Button>(revive, "b_gold"));
    MessageBoxUI* exchange = nullptr;
    for (eng::Node* child : revive->getChildren()) {
        if (auto* found = dynamic_cast<MessageBoxUI*>(child)) exchange = found;
    }
    ASSERT_NE(exchange, nullptr);
    ASSERT_EQ(exchange->getMode(), 1);
    // The exchange needs 1 diamond for 400 gold; with a cancel the box offers the shop instead.
    data()->setUserDiamondNumber(0);
    // Boxes get 20 frames to finish appearing before they are tapped.
    step(20);
    tap(GameHelper::findWidget<eng::ui::Button>(exchange, "b_define"));  // no diamond: mode 2
    step(20);
    tap(GameHelper::findWidget<eng::ui::Button>(exchange, "b_define"));  // the shop
    GameShopLayer* opened = nullptr;
    for (eng::Node* child : revive->getChildren()) {
        if (auto* found = dynamic_cast<GameShopLayer*>(child)) opened = found;
    }
    // The shop hangs under the revive offer, not under the scene, which is why its closing is
    // awaited with shopGone(revive) below.
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(revive->getIsGoBuyGold());
    // Diamonds are given back only now: they had to be 0 to reach the shop, and the pack inside
    // costs 20.
    data()->setUserDiamondNumber(100);
    // The next tap has to wait until the shared open-box flag is clear and no coin animation is
    // left. The 3 s limit turns a stuck flag into a failure.
    ASSERT_TRUE(advanceUntil([&] { return !data()->isMessageBoxOpen && layerOf<CoinFlyUI>(scene) == nullptr; }, 3));
    tap(GameHelper::findWidget<eng::ui::Button>(opened->getRows().at(0), "BuyBT"));
    MessageBoxUI* buy = nullptr;
    for (eng::Node* child : opened->getChildren()) {
        if (auto* found = dynamic_cast<MessageBoxUI*>(child)) buy = found;
    }
    ASSERT_NE(buy, nullptr);
    ASSERT_EQ(buy->getMode(), 9);
    step(20);
    tap(GameHelper::findWidget<eng::ui::Button>(buy, "b_define"));
    // Confirming the box is what trades: 0 + 4000 gold and 100 - 20 diamonds.
    EXPECT_EQ(data()->getUserGoldNumber(), 4000);
    EXPECT_EQ(data()->getUserDiamondNumber(), 80);
    ASSERT_TRUE(advanceUntil([&] { return !data()->isMessageBoxOpen && layerOf<CoinFlyUI>(scene) == nullptr; }, 3));
    key(Key::KEY_BACK);  // the shop closes
    ASSERT_TRUE(advanceUntil([&] { return shopGone(revive); }, 2));
    EXPECT_FALSE(revive->getIsGoBuyGold());
    // This label shows gold despite its name. It is polled because the offer may refresh some
    // frames after the shop has gone.
    ASSERT_TRUE(advanceUntil([&] { return GameHelper::findWidget<eng::ui::Text>(revive, "T_diamond")->getString() == "4000"; }, 2))
        << "the offer shows the new gold";
}

}  // namespace
}  // namespace testing_support
