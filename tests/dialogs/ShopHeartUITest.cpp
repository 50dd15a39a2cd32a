/*
 * Opens the heart shop on a harness scene and checks what it shows and what its two buy rows do.
 * Tests set up whatever the shop should find (video readiness, the stored start of the last video,
 * the product table) before calling open(), which also steps past the entrance animation. They
 * then tap, press Back or post a notification, and read the outcome from widgets found by name,
 * recorded sounds and Java calls, posted notifications and the stored time. Time moves only by
 * stepping frames, so delays can be pinned to one exact frame.
 */
#include "dialogs/ShopHeartUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

namespace {

using testing_support::SceneHarness;
using testing_support::NotificationRecorder;
using testing_support::played;
using Key = eng::EventKeyboard::KeyCode;

constexpr const char* kAds = "com/framework/common/AdsMgr";

class ShopHeartUITest : public SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/common/shop_sheet.plist");
    }

    ShopHeartUI* open() {
        shop = ShopHeartUI::create();
        EXPECT_NE(shop, nullptr);
        scene->addChild(shop, 10);
        step(20);  // "In"
        return shop;
    }

    // Plants the start of the last video on the same clock as kStartTime, so a test can choose how
    // much of the cool-down has already passed.
    static void lastVideoAt(double time) {
        eng::UserDefault::getInstance()->setDoubleForKey(ShopHeartUI::kLastVideoKey, time);
    }

    // Both rows use the same child names ("BuyBT", "PriceText", "DiscountSprite"), so a look-up
    // has to start from its row to reach the right one.
    eng::Node* row(const char* name) const { return GameHelper::getChild(shop, name); }
    eng::ui::Button* buyButton(const char* rowName) const {
        return dynamic_cast<eng::ui::Button*>(GameHelper::getChild(row(rowName), "BuyBT"));
    }
    std::string videoPrice() const {
        return dynamic_cast<eng::ui::Text*>(GameHelper::getChild(row("VideoGetNode"), "PriceText"))->getString();
    }
    std::string text(const char* name) const { return findWidget<eng::ui::Text>(name)->getString(); }
    // Asked of the scene: a removed shop is freed.
    bool onScene() const { return layerOf<ShopHeartUI>(scene) != nullptr; }
    // The toast's text, or "" without one.
    std::string tipText() const {
        auto* label = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(scene, "TipText"));
        return label ? label->getString() : "";
    }

    ShopHeartUI* shop = nullptr;
};

TEST_F(ShopHeartUITest, UnlimitedHeartsShowFullWithoutACountdown) {
    open();
    EXPECT_EQ(text("TitileText"), "Unlimited hearts");
    EXPECT_EQ(text("HertNumsText"), "15 / 15");
    EXPECT_FALSE(findWidget<eng::ui::Text>("TimeText")->isVisible());
    EXPECT_EQ(dynamic_cast<eng::ui::Text*>(GameHelper::getChild(row("VideoGetNode"), "RealValText"))->getString(), "X1");
    EXPECT_EQ(dynamic_cast<eng::ui::Text*>(GameHelper::getChild(row("DiamondGetNode"), "RealValText"))->getString(),
              "5 hearts");
    EXPECT_EQ(dynamic_cast<eng::ui::Text*>(GameHelper::getChild(row("DiamondGetNode"), "PriceText"))->getString(),
              "2000");
    // The gold row's product has a discount, the video row's none.
    EXPECT_TRUE(GameHelper::getChild(row("DiamondGetNode"), "DiscountSprite")->isVisible());
    EXPECT_FALSE(GameHelper::getChild(row("VideoGetNode"), "DiscountSprite")->isVisible());
}

TEST_F(ShopHeartUITest, TheRefillWithFullHeartsIsRefusedWithTheMissSoundAndTip) {
    open();
    // Read before the tap, because a refused refill must leave the gold unchanged.
    const int gold = UserData::getInstance()->getUserGoldNumber();
    tap(buyButton("DiamondGetNode"));
    EXPECT_TRUE(played("effect/miss.mp3"));
    EXPECT_FALSE(played("effect/winning.mp3"));
    EXPECT_EQ(tipText(), "Your hearts are already full");
    EXPECT_EQ(UserData::getInstance()->getUserGoldNumber(), gold);
    EXPECT_FALSE(shop->getCanTouch());
    advance(1.5);
    EXPECT_TRUE(shop->getCanTouch());
}

TEST_F(ShopHeartUITest, AVideoCompletedWithFullHeartsAddsNothing) {
    open();
    // Created after open(), so that it records just what the video's completion causes.
    NotificationRecorder posted({kNotificationHeartChanged});
    eng::NotificationCenter::getInstance()->postNotification(kNotificationVideoCompleted);
    advance(0.5);
    EXPECT_FALSE(played("effect/winning.mp3"));
    EXPECT_TRUE(posted.names().empty());
}

// The video button at a set clock, `elapsed` seconds after the stored start.
TEST_F(ShopHeartUITest, TheVideoCoolDownCountsWholeSecondsFromTheStoredStart) {
    // The cool-down is 300 s. At 299 s one second is left, shown as "00:01". For 299.5 the stored
    // start is kStartTime - 299.5, which loses its fraction and becomes kStartTime - 300, so the
    // full 300 s have passed.
    struct Row {
        const char* name;
        double elapsed;
        std::string price;
        bool free;
    } rows[] = {
        {"just started", 0, "05:00", false},
        {"299 s", 299, "00:01", false},
        {"299.5 s counts as 300: the start's fraction is dropped", 299.5, "Free", true},
        {"300 s", 300, "Free", true},
        {"a start stored in the future (the clock was set back)", -100, "Free", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Without a fresh start the showVideo calls of earlier rows would add up, and the count of
        // one expected below would fail from the second free row on.
        freshCase();
        java().answer(std::string(kAds) + ".isVideoReady", true);
        lastVideoAt(kStartTime - r.elapsed);
        open();
        EXPECT_EQ(videoPrice(), r.price);
        EXPECT_EQ(buyButton("VideoGetNode")->isTouchEnabled(), r.free);
        EXPECT_EQ(findWidget<eng::Node>("RedSprite")->isVisible(), r.free);
        // Tapped in the locked rows as well: there the tap must not reach the ads call although a
        // video is ready.
        tap(buyButton("VideoGetNode"));
        EXPECT_EQ(java().callsOf(std::string(kAds) + ".showVideo").size(), r.free ? 1u : 0u);
    }
}

TEST_F(ShopHeartUITest, AStartedVideoStoresItsTimeAndLocksBackForFourSeconds) {
    java().answer(std::string(kAds) + ".isVideoReady", true);
    testing_support::KeyReleaseCounter beneath(scene);
    open();
    tap(buyButton("VideoGetNode"));
    EXPECT_EQ(eng::UserDefault::getInstance()->getDoubleForKey(ShopHeartUI::kLastVideoKey), kStartTime);
    step(6);
    EXPECT_EQ(videoPrice(), "05:00");

    // Stops one frame short of the end of the lock: 4 s at 60 frames a second are 240 frames, and
    // 6 + 233 = 239.
    step(233);  // 239 frames after the start
    key(Key::KEY_BACK);
    EXPECT_EQ(beneath.count(), 0) << "a press during the lock is stopped, not passed beneath";
    step(1);
    EXPECT_TRUE(shop->getCanTouch()) << "Back did nothing during the lock";
    NotificationRecorder posted({kNotificationBackMenu});
    key(Key::KEY_BACK);
    EXPECT_FALSE(shop->getCanTouch());
    // Split into 39 and 1 to pin the removal to the 40th frame after Back, not merely to some time
    // before it.
    step(39);
    EXPECT_TRUE(onScene());
    step(1);
    EXPECT_FALSE(onScene());
    EXPECT_EQ(posted.names(), std::vector<std::string>{"backMenu"});
}

TEST_F(ShopHeartUITest, NoVideoReadyShowsTheTipAndStartsNoCoolDown) {
    java().answer(std::string(kAds) + ".isVideoReady", false);
    open();
    tap(buyButton("VideoGetNode"));
    EXPECT_EQ(tipText(), "No video right now. Try again later");
    // 0 is what an unset key reads as. A stored time here would make the player wait five minutes
    // for a video that was never shown.
    EXPECT_EQ(eng::UserDefault::getInstance()->getDoubleForKey(ShopHeartUI::kLastVideoKey), 0);
    EXPECT_TRUE(shop->getCanTouch());
}

TEST_F(ShopHeartUITest, BackClosesItAloneAfterTheOutAnimation) {
    testing_support::KeyReleaseCounter beneath(scene);
    open();
    key(Key::KEY_BACK);
    EXPECT_EQ(beneath.count(), 0);
    key(Key::KEY_BACK);  // closing: stopped here too
    EXPECT_EQ(beneath.count(), 0);
    // The extra 0.02 s is a little more than one frame, so rounding the delay to frames cannot
    // leave the shop on the scene.
    advance(ShopHeartUI::kCloseDelay + 0.02);
    EXPECT_FALSE(onScene());
}

TEST_F(ShopHeartUITest, WithoutTheProductsTheRowsHideAndTheButtonsDoNothing) {
    writeFixture("csv/purchase.csv", "not a catalogue");
    // The video is reported ready so that the absent product is the one thing that can stop
    // showVideo below.
    java().answer(std::string(kAds) + ".isVideoReady", true);
    open();
    EXPECT_FALSE(row("VideoGetNode")->isVisible());
    EXPECT_FALSE(row("DiamondGetNode")->isVisible());
    // Hidden rows cannot be tapped, so the handlers are called directly; they and the notification
    // must cope with there being no product.
    shop->doPlayVideo();
    shop->doDiamondGetGold();
    eng::NotificationCenter::getInstance()->postNotification(kNotificationVideoCompleted);
    step(30);
    EXPECT_TRUE(java().callsOf(std::string(kAds) + ".showVideo").empty());
    EXPECT_FALSE(played("effect/miss.mp3"));
    EXPECT_EQ(text("HertNumsText"), "15 / 15");
}

}  // namespace
