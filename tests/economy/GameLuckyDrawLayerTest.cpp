// The lottery machine at exact frames: the reels' slowing and stops, the prices and their
// boxes, the video draw's cool-down and lock, the input gate, and leaving to the menu or to
// role selection with the level's music.
#include "economy/GameLuckyDrawLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/media/SoundMgr.h"
#include "core/ui/EventNames.h"
#include "dialogs/CoinFlyUI.h"
#include "dialogs/MessageBoxUI.h"
#include "economy/GameShopLayer.h"
#include "engine/base/Clock.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/ImageView.h"
#include "menus/GameMenuScene.h"
#include "menus/GameSelectRole.h"
#include "tests/economy/LotteryTestSupport.h"
#include "tests/support/Recorders.h"

namespace testing_support {
namespace {

using Key = eng::EventKeyboard::KeyCode;
using Reel = GameLuckyDrawLayer::RewardContainer;

// Drives one open lottery layer a frame at a time through the harness, so a second is 60 calls of
// step. A tap goes in as a touch on the screen, while a direct call of buttonCallBack goes past
// the touch state and shows that the handler itself refuses. Fixture tables and scene files are
// written before the layer opens.
class LotteryMachineTest : public LotteryHarness {
protected:
    // Looks through the direct children and returns the first whose dynamic type is T, or null
    // when there is none. A T nested deeper is not found, and a second T stays hidden behind the
    // first, so this cannot serve as a count.
    template <typename T>
    T* onLottery() const {
        for (eng::Node* child : lottery->getChildren()) {
            if (T* found = dynamic_cast<T*>(child)) return found;
        }
        return nullptr;
    }
    MessageBoxUI* box() const { return onLottery<MessageBoxUI>(); }
    void post(const char* name) { eng::NotificationCenter::getInstance()->postNotification(name); }
    // Counts the recorded calls to the ad class's showVideo, so a test can tell a tap that showed
    // a video from one that was refused.
    size_t videos() { return java().callsOf(std::string(kAds) + ".showVideo").size(); }
    // Frames until the handle's "startOver" sets the reels going; -1 when it never does.
    int untilReelsStart() {
        for (int frames = 0; frames < 120; ++frames) {
            // The speed is read before the step, so reels that already run give 0 frames. LEFT
            // starts at 10, well above the idle drift of 1, which makes 10 a clear sign of a
            // started draw. The limit of 120 frames ends the wait when a draw was refused.
            if (lottery->getReelSpeed(Reel::LEFT) >= 10) return frames;
            step();
        }
        return -1;
    }
};

// Follows a whole paid draw: start, slowing, three stops, payment, result, dismissal and the
// return to idle. The frame counts are exact, so an added or lost frame in the layer's timing
// makes this test fail.
TEST_F(LotteryMachineTest, TheReelsSlowDownRightFirstAndThePrizesArePaidASecondAfterTheLastStop) {
    data->setUserGoldNumber(1000);
    openIdle();
    tap(button("b_gold"));
    ASSERT_GE(untilReelsStart(), 0);
    EXPECT_EQ(lottery->getStoppedReels(), 0);
    // Running frames, the one whose "startOver" set 10, 9, 8 counted as the first; a lowering
    // every 60.
    int frame = 1;
    // Both arrays are indexed by the Reel value, and -1 means "not seen yet", so just the first
    // frame of each event is kept.
    int reachedOne[3] = {-1, -1, -1};
    int stoppedAt[3] = {-1, -1, -1};
    std::vector<Reel> stopOrder;
    // The 2000 frames are a guard: a reel that does not stop ends the loop and fails the assertion
    // below instead of hanging the run.
    while (frame < 2000 && lottery->getStoppedReels() < 3) {
        step();
        ++frame;
        for (Reel reel : {Reel::LEFT, Reel::CENTER, Reel::RIGHT}) {
            const float speed = lottery->getReelSpeed(reel);
            // Comparing floats with == works here because the speeds are whole numbers that fall
            // by 1.
            if (reachedOne[reel] < 0 && speed == 1) reachedOne[reel] = frame;
            if (stoppedAt[reel] < 0 && speed == 0) {
                stoppedAt[reel] = frame;
                stopOrder.push_back(reel);
            }
        }
    }
    ASSERT_EQ(lottery->getStoppedReels(), 3);
    // The right reel starts at 8 and needs seven lowerings to reach 1, so it gets there at frame 7
    // * 60 = 420. The centre needs eight from 9, frame 480, and the left nine from 10, frame 540.
    EXPECT_EQ(reachedOne[Reel::RIGHT], 7 * 60);
    EXPECT_EQ(reachedOne[Reel::CENTER], 8 * 60);
    EXPECT_EQ(reachedOne[Reel::LEFT], 9 * 60);
    EXPECT_EQ(stopOrder, (std::vector<Reel>{Reel::RIGHT, Reel::CENTER, Reel::LEFT}));
    // Each reel stops at the first wrap after reaching speed 1: within a quarter window.
    const int quarter = static_cast<int>(lottery->getReelHeight() / 4);
    for (Reel reel : {Reel::LEFT, Reel::CENTER, Reel::RIGHT}) {
        EXPECT_LE(stoppedAt[reel] - reachedOne[reel], quarter) << reel;
        // The layout puts a cell at the centre whenever one wraps: every reel wins.
        EXPECT_GE(lottery->getPrizeSlots()[reel], 0) << reel;
    }
    // Taken after the third stop, so the price is already gone from this balance and a change in
    // it can come from the prizes alone.
    const int paidBefore = data->getUserGoldNumber();
    step(59);
    EXPECT_FALSE(node("reward_base_1")->isVisible());
    EXPECT_EQ(data->getUserGoldNumber(), paidBefore);
    step(1);
    EXPECT_TRUE(node("reward_base_1")->isVisible()) << "paid 1.0 s after the third stop";
    // The backdrop takes the dismissing touch, and it must stay closed while the prizes are still
    // appearing, or an early tap would skip them.
    EXPECT_FALSE(findWidget<eng::ui::Widget>("rewardsBg")->isTouchEnabled());
    ASSERT_TRUE(untilResult()) << "after \"rewardsOver\" and 1 s more";
    // The input gate stays shut while the result is up and opens with the tap that dismisses it,
    // so a new draw cannot start under the result.
    EXPECT_FALSE(lottery->getIsTouchEnable());
    tapResult();
    EXPECT_TRUE(lottery->getIsTouchEnable());
    EXPECT_FALSE(findWidget<eng::ui::Widget>("rewardsBg")->isTouchEnabled());
    // The drift speed is set by the next frame's update, not by the tap itself.
    step();
    EXPECT_FLOAT_EQ(lottery->getReelSpeed(Reel::LEFT), 1) << "drifting again";
}

// Checks the idle state: ten frames move a cell down ten pixels, and the left cells' opacity
// depends on their distance from the middle of the window.
TEST_F(LotteryMachineTest, IdleReelsDriftAPixelAFrameAndTheLeftOnesFade) {
    openIdle();
    eng::ui::ImageView* cell = lottery->reelCells(Reel::CENTER)[0];
    const float y = cell->getPositionY();
    step(10);
    EXPECT_FLOAT_EQ(cell->getPositionY(), y - 10);
    const float h = lottery->getReelHeight();
    for (eng::ui::ImageView* left : lottery->reelCells(Reel::LEFT)) {
        const float at = left->getPositionY();
        // Opacity falls in a straight line from the middle to the edges and is cut to a whole
        // number. With h = 180, a cell at 90 gives 255, one at 45 gives 255 * 0.5 = 127.5, stored
        // as 127, and one at 0 gives 0.
        EXPECT_EQ(left->getOpacity(), static_cast<int>(255 * (1 - std::fabs(h / 2 - at) / (h / 2)))) << at;
    }
    for (eng::ui::ImageView* right : lottery->reelCells(Reel::RIGHT)) EXPECT_EQ(right->getOpacity(), 255);
    // At one pixel a frame, 200 frames are longer than a window 180 high, so cells do wrap during
    // this wait.
    step(200);
    EXPECT_EQ(lottery->getStoppedReels(), 0) << "drifting reels wrap but never stop";
}

// Each row sets prices and a balance, taps one button, and expects either a charge with a draw or
// an untouched balance with an offer. A balance equal to the price is enough. The gold offer
// covers the full price, not the missing 100, and both gold rows fit 400 gold a diamond rounded
// up: 1000 / 400 = 2.5 gives 3, and 800 / 400 gives 2.
TEST_F(LotteryMachineTest, PricesChargeOrOfferTheMissingCurrency) {
    const struct Case {
        const char* what;
        int price;        // Expend_gold
        int priceDia;     // Expend_Dia
        int gold, diamonds;
        const char* button;
        bool draws;
        // Mode 0 stands for no box. In the mode 2 row the box's gold amount carries the diamond
        // price, 10, while its diamond amount stays 0.
        int boxMode, boxGold, boxDiamonds;
        int goldAfter, diamondsAfter;
    } cases[] = {
        {"1000 gold short by 100: 3 diamonds", 1000, 10, 900, 0, "b_gold", false, 1, 1000, 3, 900, 0},
        {"800 gold short: exactly 2 diamonds", 800, 10, 700, 0, "b_gold", false, 1, 800, 2, 700, 0},
        {"exactly the gold", 1000, 10, 1000, 0, "b_gold", true, 0, 0, 0, 0, 0},
        {"exactly the diamonds", 1000, 10, 0, 10, "B_zuanshi", true, 0, 0, 0, 0, 0},
        {"one diamond short", 1000, 10, 0, 9, "B_zuanshi", false, 2, 10, 0, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        // The diamond price goes first here, the reverse of the order in the table above.
        prices(c.priceDia, c.price);
        data->setUserGoldNumber(c.gold);
        data->setUserDiamondNumber(c.diamonds);
        openIdle();
        EXPECT_EQ(text("t_gold"), std::to_string(c.price));
        EXPECT_EQ(text("t_zuanshi"), std::to_string(c.priceDia));
        tap(button(c.button));
        EXPECT_EQ(data->getUserGoldNumber(), c.goldAfter);
        EXPECT_EQ(data->getUserDiamondNumber(), c.diamondsAfter);
        // A refused row waits out the full 120 frames, so the checks below also show that the box
        // is still there two seconds after the tap.
        EXPECT_EQ(untilReelsStart() >= 0, c.draws);
        if (c.boxMode == 0) {
            EXPECT_EQ(box(), nullptr);
            continue;
        }
        ASSERT_NE(box(), nullptr);
        EXPECT_EQ(box()->getMode(), c.boxMode);
        EXPECT_EQ(box()->getGoldAmount(), c.boxGold);
        EXPECT_EQ(box()->getDiamondAmount(), c.boxDiamonds);
        EXPECT_EQ(box()->getTag(), GameLuckyDrawLayer::kBoxTag);
    }
}

// Covers three ways to lack the price row: a header alone, a table with just a row 2, and an empty
// file. The layer must open with empty texts rather than take a price of zero and give draws away.
TEST_F(LotteryMachineTest, WithoutAPriceRowTheTextsAreEmptyAndNothingIsCharged) {
    for (const std::string& table : {std::string(kPriceHeader), std::string(kPriceHeader) + "2,5,500\r\n", std::string()}) {
        freshCase();
        writeFixture("csv/rafflePriceInfo.csv", table);
        data->setUserGoldNumber(5000);
        data->setUserDiamondNumber(50);
        openIdle();
        EXPECT_EQ(text("t_gold"), "");
        EXPECT_EQ(text("t_zuanshi"), "");
        EXPECT_FALSE(button("b_gold")->isTouchEnabled());
        for (const char* name : {"b_gold", "B_zuanshi"}) {
            // The handler is called directly because a disabled button would not pass a tap on. It
            // has to refuse by itself.
            lottery->buttonCallBack(button(name), eng::ui::Widget::TouchEventType::ENDED);
        }
        EXPECT_EQ(data->getUserGoldNumber(), 5000);
        EXPECT_EQ(data->getUserDiamondNumber(), 50);
        EXPECT_EQ(box(), nullptr);
        EXPECT_FALSE(lottery->getIsReelsRunning());
    }
}

// One tap opens the offer, then two direct handler calls stand for touches that arrive before the
// box covers the buttons.
TEST_F(LotteryMachineTest, TwoQuickBuyTouchesOpenOneBox) {
    data->setUserGoldNumber(0);
    openIdle();
    tap(button("b_gold"));
    lottery->buttonCallBack(button("b_gold"), eng::ui::Widget::TouchEventType::ENDED);
    lottery->buttonCallBack(button("B_zuanshi"), eng::ui::Widget::TouchEventType::ENDED);
    int boxes = 0;
    // Counts every box among the children, since box() would stop at the first and hide a second.
    for (eng::Node* child : lottery->getChildren()) boxes += dynamic_cast<MessageBoxUI*>(child) ? 1 : 0;
    EXPECT_EQ(boxes, 1);
}

// Takes a video tap through its saved time, its local notification and its 900 second cool-down,
// then moves the fixed clock to both sides of the limit.
TEST_F(LotteryMachineTest, TheVideoCaptionCountsDownAndAClockSetBackFreesIt) {
    java().answer(std::string(kAds) + ".isVideoReady", true);
    openIdle();
    EXPECT_EQ(text("t_video"), "Free");
    EXPECT_TRUE(node("s_redDot")->isVisible());
    tap(button("B_video"));
    ASSERT_EQ(videos(), 1u);
    const double start = eng::Clock::now();
    EXPECT_EQ(data->getCouponLotteryTime(), static_cast<double>(eng::Clock::seconds()));
    // The default is false here and true in the later check of the same key, so a key that was not
    // stored fails both.
    EXPECT_TRUE(eng::UserDefault::getInstance()->getBoolForKey(GameLuckyDrawLayer::kNotificationKey, false));
    ASSERT_EQ(java().callsOf("com/framework/common/NotificationUtil.localNotification").size(), 1u);
    EXPECT_EQ(java().callsOf("com/framework/common/NotificationUtil.localNotification")[0].args,
              (std::vector<std::string>{"Your free lottery draw is ready!", "900"}));
    // The free draw is played out and dismissed first, so that the button states below depend on
    // the cool-down and not on a running draw.
    post(kNotificationVideoCompleted);
    ASSERT_TRUE(untilResult());
    tapResult();
    const struct Row {
        // The limit itself is still locked: at 900 seconds the caption is "00:00" and the button
        // is off, and at 901 it is free.
        double elapsed;
        const char* caption;
    } rows[] = {{0, "15:00"}, {899, "00:01"}, {900, "00:00"}, {901, "Free"}};
    for (const Row& r : rows) {
        eng::Clock::setFixed(start + r.elapsed);
        step(60);
        EXPECT_EQ(text("t_video"), r.caption) << r.elapsed;
        EXPECT_EQ(button("B_video")->isTouchEnabled(), r.elapsed > 900) << r.elapsed;
        EXPECT_EQ(node("s_redDot")->isVisible(), r.elapsed > 900) << r.elapsed;
    }
    EXPECT_FALSE(eng::UserDefault::getInstance()->getBoolForKey(GameLuckyDrawLayer::kNotificationKey, true));
    // The saved time now lies 100 seconds ahead, an elapsed time of -100. Counted plainly, that
    // would lock the button for 900 + 100 = 1000 seconds, so a negative elapsed time must count as
    // free.
    eng::Clock::setFixed(start - 100);  // the clock set back before the video
    step(60);
    EXPECT_EQ(text("t_video"), "Free");
    EXPECT_TRUE(button("B_video")->isTouchEnabled());
}

// Two refusals differ: in the cool-down a tap leaves the gate open and does not even ask for a
// video, while a free tap with no video ready closes the gate for a second and saves no time.
TEST_F(LotteryMachineTest, AVideoTapActsOnlyWhenTheVideoIsFreeAndNoVideoLocksASecond) {
    java().answer(std::string(kAds) + ".isVideoReady", false);
    data->setCouponLotteryTime(static_cast<double>(eng::Clock::seconds() - 100));
    openIdle();
    lottery->buttonCallBack(button("B_video"), eng::ui::Widget::TouchEventType::ENDED);
    EXPECT_TRUE(lottery->getIsTouchEnable()) << "in its cool-down the tap does nothing";
    EXPECT_TRUE(java().callsOf(std::string(kAds) + ".isVideoReady").empty());
    data->setCouponLotteryTime(0);
    // Refreshes the button at once from the cleared time, so that the real tap below can reach it.
    lottery->updateTime(0);
    tap(button("B_video"));
    EXPECT_EQ(videos(), 0u);
    EXPECT_FALSE(lottery->getIsTouchEnable());
    EXPECT_EQ(data->getCouponLotteryTime(), 0) << "the cool-down starts only with a video";
    step(59);
    EXPECT_FALSE(lottery->getIsTouchEnable());
    step(1);
    EXPECT_TRUE(lottery->getIsTouchEnable());
}

// The tap's one second lock would end at frame 60, in the middle of the draw that began at frame
// 10. The loop runs well past that point to show that the lock's end leaves the gate shut.
TEST_F(LotteryMachineTest, AVideoCompletedSoonAfterItsTapCannotReopenTheGateMidDraw) {
    java().answer(std::string(kAds) + ".isVideoReady", true);
    openIdle();
    tap(button("B_video"));
    step(10);
    post(kNotificationVideoCompleted);  // a free draw, 10 frames into the 1 s lock
    for (int i = 0; i < 120; ++i) {
        step();
        ASSERT_FALSE(lottery->getIsTouchEnable()) << "frame " << i;
    }
    EXPECT_TRUE(lottery->getIsReelsRunning());
}

// While the shop opened from the box is up, a completed video must not start reels beneath it. The
// same notification is posted again after the shop closes, which shows that the shop was what held
// it back.
TEST_F(LotteryMachineTest, AVideoCompletedWhileTheBoxsShopIsUpStartsNothing) {
    data->setUserDiamondNumber(0);
    openIdle();
    tap(button("B_zuanshi"));
    ASSERT_NE(box(), nullptr);
    step(20);
    tap(GameHelper::findWidget<eng::ui::Button>(box(), "b_define"));
    ASSERT_NE(onLottery<GameShopLayer>(), nullptr);
    EXPECT_TRUE(lottery->getIsGoBuyGold());
    post(kNotificationVideoCompleted);
    step(120);
    EXPECT_FALSE(lottery->getIsReelsRunning());
    key(Key::KEY_BACK);  // the shop closes at the end of its "out", and only the shop
    // One frame is added to the close delay so that the delay has run out when the check is made.
    advance(GameShopLayer::kCloseDelay + 1.0 / 60);
    EXPECT_EQ(onLottery<GameShopLayer>(), nullptr);
    EXPECT_FALSE(lottery->getIsGoBuyGold());
    EXPECT_FALSE(lottery->isLeaving());
    post(kNotificationVideoCompleted);
    EXPECT_GE(untilReelsStart(), 0) << "after the shop the video draws";
}

// Uses open() instead of openIdle() so that the tap lands during the entrance animation, whose end
// event would otherwise open the gate.
TEST_F(LotteryMachineTest, InOverDoesNotOpenTheGateDuringADraw) {
    data->setUserGoldNumber(1000);
    open();
    tap(button("b_gold"));  // the gate is open while "in" plays
    ASSERT_TRUE(lottery->getIsReelsRunning() || !lottery->getIsTouchEnable());
    step(40);  // past "inOver" at frame 30
    EXPECT_FALSE(lottery->getIsTouchEnable());
}

// Sends two Back taps and a Back key, then tries to buy. The first Back must both shut the gate
// and mark the layer as leaving, or the player could pay for a draw that the scene change cuts
// off.
TEST_F(LotteryMachineTest, BackThenAGoldTouchChargesNothingAndTwoBacksMakeOneExit) {
    data->setUserGoldNumber(5000);
    openIdle();
    tapBack();
    tapBack();
    key(Key::KEY_BACK);
    tap(button("b_gold"));
    lottery->buttonCallBack(button("b_gold"), eng::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(data->getUserGoldNumber(), 5000) << "Back closed the gate first";
    EXPECT_TRUE(lottery->isLeaving());
    ASSERT_TRUE(advanceUntil([&] { return eng::Director::getInstance()->getNextScene() != nullptr; }, 1));
    // The pending transition is kept so that the check one frame later can tell whether a second
    // Back replaced it with another.
    eng::Scene* fade = eng::Director::getInstance()->getNextScene();
    EXPECT_NE(layerOf<GameMenuScene>(comingScene()), nullptr);
    EXPECT_TRUE(data->isChangeMuisc);
    step(1);
    EXPECT_EQ(runningScene(), fade) << "one scene change";
    ASSERT_TRUE(advanceUntil([&] { return runningLayer<GameMenuScene>() != nullptr; }, 2));
    EXPECT_EQ(data->getUserGoldNumber(), 5000);
}

// Two separate conditions block Back: a child with the box tag, and the open box flag on the
// shared data. Each is tried without the other, through both the key and the button.
TEST_F(LotteryMachineTest, BackDoesNothingUnderATaggedChildOrWhileABoxIsOpen) {
    for (bool tagged : {true, false}) {
        SCOPED_TRACE(tagged ? "a child tagged 9999" : "a box open");
        freshCase();
        openIdle();
        eng::Node* cover = eng::Node::create();
        if (tagged) lottery->addChild(cover, 10, GameLuckyDrawLayer::kBoxTag);
        else data->isMessageBoxOpen = true;
        key(Key::KEY_BACK);
        tapBack();
        step(60);
        EXPECT_FALSE(lottery->isLeaving());
        EXPECT_EQ(eng::Director::getInstance()->getNextScene(), nullptr);
        // The flag sits on data, not on the layer, so it is put back by hand rather than left set.
        data->isMessageBoxOpen = false;
    }
}

// The flag given to openIdle picks the destination. Both exits stop the lottery's own music before
// the fade, and the role selection exit also starts the level's track and records its audio id.
TEST_F(LotteryMachineTest, LeavingGoesToTheMenuOrToRoleSelectionWithTheLevelsMusic) {
    for (bool backMenu : {true, false}) {
        SCOPED_TRACE(backMenu);
        freshCase();
        data->setUserMusicID(3);
        openIdle(backMenu);
        // With nothing playing this gives -1, which fails the assertion below, instead of calling
        // front() on an empty list.
        const int background = eng::AudioEngine::getActiveIds().empty() ? -1 : eng::AudioEngine::getActiveIds().front();
        ASSERT_GE(background, 0);
        EXPECT_EQ(eng::AudioEngine::getPath(background), "effect/lotteryBg.mp3");
        EXPECT_TRUE(eng::AudioEngine::isLoop(background));
        tapBack();
        // The press takes 20 frames, so after 19 there must be no next scene yet.
        step(19);
        EXPECT_EQ(eng::Director::getInstance()->getNextScene(), nullptr) << "until the press fires \"actionOver\"";
        step(1);
        ASSERT_NE(eng::Director::getInstance()->getNextScene(), nullptr);
        EXPECT_NE(eng::AudioEngine::getState(background), eng::AudioEngine::AudioState::PLAYING);
        ASSERT_NE(dynamic_cast<eng::TransitionFade*>(eng::Director::getInstance()->getNextScene()), nullptr);
        if (backMenu) {
            EXPECT_NE(layerOf<GameMenuScene>(comingScene()), nullptr);
        } else {
            EXPECT_NE(layerOf<GameSelectRole>(comingScene()), nullptr);
            const int music = SoundMgr::getInstance()->getMusicId();
            // The saved music number is a position, so the file name is built from the level id
            // that getLevelIdAt finds there, not from 3 directly.
            EXPECT_EQ(eng::AudioEngine::getPath(music),
                      "backgroundMusic/LevelBackground" + std::to_string(GameHelper::getLevelIdAt(3)) + ".mp3");
            EXPECT_EQ(eng::AudioEngine::getState(music), eng::AudioEngine::AudioState::PLAYING);
            EXPECT_EQ(data->playingMusicID, music);
        }
    }
}

// Edits a copy of the real scene so that the left window is 1.5 high, then checks that the layer
// neither loops nor sells a draw.
TEST_F(LotteryMachineTest, AReelWindowUnderTwoPixelsIsRefused) {
    const std::string scene = readFile(eng::FileUtils::getInstance()->fullPathForFilename(GameLuckyDrawLayer::kSceneFile));
    std::string flat = scene;
    // The left window's height, the number after its name's size.
    const size_t name = flat.find("\"rootLeft\"");
    ASSERT_NE(name, std::string::npos);
    // Takes the first "180" after the name, so this depends on the height being the first such
    // text there.
    const size_t height = flat.find("180", name);
    ASSERT_NE(height, std::string::npos);
    // The new text is three characters long like the old one, so the rest of the file keeps its
    // positions.
    flat.replace(height, 3, "1.5");
    writeFixture("res/scene/GameLottery.csb", flat);
    data->setUserGoldNumber(5000);
    openIdle();
    step(10);  // the step returns at once instead of looping
    EXPECT_FALSE(button("b_gold")->isTouchEnabled());
    lottery->buttonCallBack(button("b_gold"), eng::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(data->getUserGoldNumber(), 5000);
}

}  // namespace
}  // namespace testing_support

namespace testing_support {
namespace {

// Starts with 888 gold and 8 diamonds. The box trades 3 diamonds for 1000 gold, giving 1888 and 5,
// and the second tap then pays 1000 and leaves 888.
TEST_F(LotteryMachineTest, AShortPlayerTradesDiamondsInTheBoxThenDraws) {
    data->setUserGoldNumber(888);
    data->setUserDiamondNumber(8);
    openIdle();
    tap(button("b_gold"));
    ASSERT_NE(box(), nullptr);
    step(30);
    tap(GameHelper::findWidget<eng::ui::Button>(box(), "b_define"));
    EXPECT_EQ(data->getUserGoldNumber(), 1888);
    EXPECT_EQ(data->getUserDiamondNumber(), 5);
    // Waits for both the box to go and the shared flag to clear, since the flag alone is enough to
    // block other input.
    ASSERT_TRUE(advanceUntil([&] { return box() == nullptr && !data->isMessageBoxOpen; }, 2));
    EXPECT_TRUE(lottery->getIsTouchEnable());
    EXPECT_TRUE(button("b_gold")->isTouchEnabled());
    // The counter's coin fly-in takes every touch until its last coin lands.
    ASSERT_TRUE(advanceUntil([&] { return layerOf<CoinFlyUI>(runningScene()) == nullptr; }, 3));
    tap(button("b_gold"));
    EXPECT_EQ(data->getUserGoldNumber(), 888);
    EXPECT_GE(untilReelsStart(), 0);
}

}  // namespace
}  // namespace testing_support
