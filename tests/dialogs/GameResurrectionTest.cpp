// The revive offer: its prices and buttons by offer, the countdown, the video cool-down, the
// gold-short box and its exchange, the video taps and the one answer it gives.
#include "dialogs/GameResurrection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "dialogs/MessageBoxUI.h"
#include "economy/GameShopLayer.h"
#include "engine/base/Clock.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

namespace {

using testing_support::CustomEventRecorder;
using testing_support::SceneHarness;
using Key = eng::EventKeyboard::KeyCode;

constexpr const char* kAds = "com/framework/common/AdsMgr";
constexpr const char* kFree = "Free revive";  // the text of "TID_RESURGENCE_FERR_BT"

// Opens the revive dialog in a scene, taps its buttons by name and records the two events it can
// answer with. Gold, diamonds and the stored video time come from the save, and the video calls
// are answered and counted through java().
class GameResurrectionTest : public SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        auto* frames = eng::SpriteFrameCache::getInstance();
        frames->addSpriteFramesWithFile("res/gaming/ui/running.plist");
        frames->addSpriteFramesWithFile("res/gaming/ui/currency.plist");
        data = UserData::getInstance();
        // 5000 gold covers every price used here, the highest being 1600; tests that need a player
        // short of gold lower it themselves before opening.
        data->setUserGoldNumber(5000);
        data->setUserDiamondNumber(0);
        recorder = std::make_unique<CustomEventRecorder>(std::vector<std::string>{kEventResurgence, kEventGameOver});
    }

    GameResurrection* open(int offer) {
        GameResurrection* dialog = GameResurrection::create(offer);
        EXPECT_NE(dialog, nullptr);
        scene->addChild(dialog, 10);
        // Kept so that the countdown can be measured in frames from the opening, whatever the
        // director had counted before.
        openedAt = eng::Director::getInstance()->getTotalFrames();
        return dialog;
    }

    // Asked of the scene: a dialog that removed itself is freed.
    GameResurrection* shown() const { return layerOf<GameResurrection>(scene); }
    // A child of the dialog of type T, or null.
    template <typename T>
    T* onDialog() const {
        // Only direct children are searched and the first match wins. A dialog that has already
        // gone gives null, so callers can use this after an answer too.
        GameResurrection* dialog = shown();
        if (!dialog) return nullptr;
        for (eng::Node* child : dialog->getChildren()) {
            if (T* found = dynamic_cast<T*>(child)) return found;
        }
        return nullptr;
    }
    MessageBoxUI* box() const { return onDialog<MessageBoxUI>(); }
    bool visible(const char* name) const { return findWidget<eng::Node>(name)->isVisible(); }
    std::string text(const char* name) const { return findWidget<eng::ui::Text>(name)->getString(); }
    bool showsDigit(int n) const {
        auto* sprite = findWidget<eng::Sprite>("resurrection_countdown");
        return sprite->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(
            "resurrection_countdown_" + std::to_string(n) + ".png"));
    }
    void tapButton(const char* name) { tap(findWidget<eng::ui::Button>(name)); }
    // Counts the requests to show a video, not videos watched to the end; completion is posted
    // separately as a notification.
    size_t videos() { return java().callsOf(std::string(kAds) + ".showVideo").size(); }
    void post(const char* name) { eng::NotificationCenter::getInstance()->postNotification(name); }

    UserData* data = nullptr;
    uint64_t openedAt = 0;
    // Made after the harness's fresh director, which it watches.
    std::unique_ptr<CustomEventRecorder> recorder;
    CustomEventRecorder& answers() { return *recorder; }
};

TEST_F(GameResurrectionTest, PriceAndButtonsByOffer) {
    struct Row {
        int offer;
        int price;
        const char* goldButton;
        const char* priceLabel;
        // The price doubles from 400 to 800 to 1600 and then stays there, as offer 5 shows. Only
        // the first offer has the video, with the gold button beside it; later ones use the
        // centred gold button.
        bool video;
    } rows[] = {{1, 400, "b_gold", "t_gold", true},
                {2, 800, "b_goldCenter", "t_gold_center", false},
                {3, 1600, "b_goldCenter", "t_gold_center", false},
                {5, 1600, "b_goldCenter", "t_gold_center", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.offer);
        freshCase();
        open(r.offer);
        step(1);
        GameResurrection* dialog = shown();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getPrice(), r.price);
        EXPECT_EQ(text(r.priceLabel), std::to_string(r.price));
        EXPECT_TRUE(visible(r.goldButton));
        // The gold button that belongs to the other layout must be hidden, or two of them would
        // show at once.
        EXPECT_EQ(visible(r.video ? "b_goldCenter" : "b_gold"), false);
        EXPECT_EQ(visible("B_video"), r.video);
        EXPECT_EQ(text("T_diamond"), "5000");
        EXPECT_EQ(text("MsgText"), "Revive and keep running?");
        EXPECT_EQ(findWidget<eng::ui::Text>("t_video")->getFontSize(), 20);
        // The price takes the colour of "res/bg/pop_bg.png" under it.
        auto* label = findWidget<eng::ui::Text>(r.priceLabel);
        EXPECT_EQ(label->getColor(), eng::Color3B(0x7a, 0x3e, 0x12));
        EXPECT_EQ(label->getOpacity(), 0xe6);
        // Both gold buttons carry the same tag, whichever one the offer shows.
        EXPECT_EQ(findWidget<eng::Node>("b_gold")->getTag(), 10);
        EXPECT_EQ(findWidget<eng::Node>("b_goldCenter")->getTag(), 10);
        EXPECT_EQ(findWidget<eng::Node>("B_video")->getTag(), 12);
        EXPECT_EQ(findWidget<eng::Node>("b_close")->getTag(), 14);
    }
}

TEST_F(GameResurrectionTest, WithoutATapTheCountdownEndsInOneGameOver) {
    open(1);
    // At 60 frames a second a new digit comes each second, 4 at frame 60 down to 1 at frame 240,
    // and the answer falls due at frame 300.
    const std::pair<int, int> digits[] = {{60, 4}, {120, 3}, {180, 2}, {240, 1}};
    for (const auto& [frame, digit] : digits) {
        // Stops one frame short of the change, counted from the opening: 59 frames for the first
        // digit, then 120 - 1 - 60 = 59 for the next. That proves the digit is not early.
        step(frame - 1 - static_cast<int>(eng::Director::getInstance()->getTotalFrames() - openedAt));
        EXPECT_FALSE(showsDigit(digit)) << "frame " << frame - 1;
        step(1);
        EXPECT_TRUE(showsDigit(digit)) << "frame " << frame;
    }
    step(59);
    EXPECT_TRUE(answers().records().empty());
    step(1);
    ASSERT_EQ(answers().names(), std::vector<std::string>{kEventGameOver});
    EXPECT_EQ(answers().records()[0].frame, openedAt + 300);
    EXPECT_EQ(shown(), nullptr) << "it removed itself";
    advance(10);
    EXPECT_EQ(answers().records().size(), 1u);
}

TEST_F(GameResurrectionTest, TheVideoLabelFollowsTheCoolDown) {
    java().answer(std::string(kAds) + ".isVideoReady", true);
    open(1);
    step(1);
    auto* video = findWidget<eng::ui::Button>("B_video");
    EXPECT_EQ(text("t_video"), kFree) << "never revived";
    EXPECT_TRUE(video->isTouchEnabled());
    tapButton("B_video");
    EXPECT_EQ(videos(), 1u);
    // The cool-down starts when the video is requested, not when it completes, and runs for 900 s,
    // hence 15:00.
    EXPECT_EQ(data->getResurgenceTime(), static_cast<double>(eng::Clock::seconds()));
    EXPECT_EQ(text("t_video"), "15:00");
    EXPECT_FALSE(video->isTouchEnabled());
    const double start = eng::Clock::now();
    // After 61 s, 839 s are left, which is 13:59. At exactly 900 s the label reads 00:00 but the
    // button stays locked; it opens one second later.
    const std::pair<double, const char*> times[] = {{61, "13:59"}, {900, "00:00"}, {901, kFree}};
    for (const auto& [elapsed, shown] : times) {
        // The cool-down reads the clock while the label refreshes with the frames, so the clock is
        // moved first and a second of frames follows.
        eng::Clock::setFixed(start + elapsed);
        step(60);
        EXPECT_EQ(text("t_video"), shown) << elapsed;
        EXPECT_EQ(video->isTouchEnabled(), elapsed > 900) << elapsed;
    }
    EXPECT_TRUE(answers().records().empty()) << "the dialog waits for the video";
}

TEST_F(GameResurrectionTest, TheVideoIsFreeByItsStoredTime) {
    const int64_t now = 1'000'000;
    struct Row {
        const char* what;
        double stored;
        bool free;
        // Zero seconds left does not by itself mean free: at exactly 900 s the video is still
        // refused. A stored time later than now counts as free, so setting the clock back cannot
        // lock the button for long.
        int left;
    } rows[] = {{"never", 0, true, 0},
                {"just now", 1'000'000, false, 900},
                {"900 s ago", 1'000'000 - 900, false, 0},
                {"901 s ago", 1'000'000 - 901, true, 0},
                {"a clock set back", 1'000'000 + 50, true, 0}};
    for (const Row& r : rows) {
        EXPECT_EQ(GameResurrection::isVideoFree(r.stored, now), r.free) << r.what;
        EXPECT_EQ(GameResurrection::videoSecondsLeft(r.stored, now), r.left) << r.what;
    }
}

TEST_F(GameResurrectionTest, TwoQuickVideoTapsStartOneVideo) {
    java().answer(std::string(kAds) + ".isVideoReady", true);
    data->setResurgenceTime(0);
    open(1);
    step(1);
    tapButton("B_video");
    // A free video again (as after a clock set back), so only the 3 s lock refuses the second.
    data->setResurgenceTime(0);
    // Makes the dialog read the stored time at once instead of waiting for its own refresh, so the
    // button is enabled again before the next tap.
    shown()->updateTime(0);
    // Ten frames are a sixth of a second, well inside the 3 s lock.
    step(10);
    tapButton("B_video");
    EXPECT_EQ(videos(), 1u);
    advance(3);
    data->setResurgenceTime(0);
    shown()->updateTime(0);
    tapButton("B_video");
    EXPECT_EQ(videos(), 2u) << "taps are taken again after 3 s";
    advance(10);
    EXPECT_TRUE(answers().records().empty()) << "the countdown stopped at the first tap";
}

TEST_F(GameResurrectionTest, NoVideoShowsTheToastAndKeepsWaiting) {
    java().answer(std::string(kAds) + ".isVideoReady", false);
    open(1);
    step(1);
    tapButton("B_video");
    EXPECT_EQ(videos(), 0u);
    // A video that is not ready costs nothing: the stored time stays 0, so no cool-down begins.
    // The tap still locks further taps for a while.
    EXPECT_EQ(data->getResurgenceTime(), 0);
    EXPECT_FALSE(shown()->getClickable());
    // Ten seconds is twice the countdown, so an empty record shows that the failed tap stopped it
    // as well.
    advance(10);
    EXPECT_TRUE(answers().records().empty());
    EXPECT_TRUE(shown()->getClickable());
}

TEST_F(GameResurrectionTest, ShortOfGoldTheBoxExchangesThenAGoldTapRevives) {
    // One gold below the price of 400, the closest case that must still open the box.
    data->setUserGoldNumber(399);
    data->setUserDiamondNumber(1);
    open(1);
    step(1);
    tapButton("b_gold");
    MessageBoxUI* exchange = box();
    ASSERT_NE(exchange, nullptr);
    EXPECT_EQ(exchange->getMode(), 1);
    EXPECT_EQ(exchange->getGoldAmount(), 400);
    EXPECT_EQ(exchange->getDiamondAmount(), 1);
    EXPECT_EQ(exchange->getLocalZOrder(), 10);
    step(20);
    tap(findWidget<eng::ui::Button>("b_define"));
    // One diamond buys 400 gold, so 399 becomes 799. The exchange does not revive by itself; the
    // second gold tap pays the 400 and leaves 399.
    EXPECT_EQ(data->getUserGoldNumber(), 799);
    EXPECT_EQ(data->getUserDiamondNumber(), 0);
    advance(2);
    EXPECT_EQ(box(), nullptr);
    EXPECT_EQ(text("T_diamond"), "799") << "the shown gold counted up";
    EXPECT_TRUE(answers().records().empty()) << "the countdown stopped at the gold tap";
    tapButton("b_gold");
    EXPECT_EQ(data->getUserGoldNumber(), 399);
    EXPECT_EQ(answers().names(), std::vector<std::string>{kEventResurgence});
    // Longer than the whole 5 s countdown, so a late game over after the revive would be caught
    // here.
    advance(6);
    EXPECT_EQ(answers().records().size(), 1u);
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(GameResurrectionTest, AVideoCompletedWhileTheShopIsUpDoesNotRevive) {
    // With SetUp's zero diamonds this leaves nothing to exchange, so the boxes lead on to the
    // shop.
    data->setUserGoldNumber(0);
    open(1);
    step(1);
    tapButton("b_gold");
    step(20);
    tap(findWidget<eng::ui::Button>("b_define"));  // no diamond: the box asks for the shop
    step(20);
    tap(findWidget<eng::ui::Button>("b_define"));
    ASSERT_NE(onDialog<GameShopLayer>(), nullptr);
    EXPECT_TRUE(shown()->getIsGoBuyGold());
    // While the shop is up the completion is dropped, not kept for later: closing the shop gives
    // no answer, and only the second post revives.
    post(kNotificationVideoCompleted);
    EXPECT_TRUE(answers().records().empty());
    ASSERT_NE(shown(), nullptr);
    key(Key::KEY_BACK);  // the shop closes at the end of its "out"
    // The extra frame carries time past the closing delay, so the shop is gone and the flag is
    // down before the next check.
    advance(GameShopLayer::kCloseDelay + 1.0 / 60);
    EXPECT_FALSE(shown()->getIsGoBuyGold());
    post(kNotificationVideoCompleted);
    EXPECT_EQ(answers().names(), std::vector<std::string>{kEventResurgence});
    // The answer goes out at once, but the dialog is checked for removal only after a frame has
    // run.
    step(1);
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(GameResurrectionTest, OneAnswerWhateverArrivesInTheSameFrame) {
    open(1);
    step(1);
    // No frame is stepped between the tap and the two posts, so they reach a dialog that has
    // already answered. The first answer wins, and neither the video nor the money update may add
    // a revive.
    tapButton("b_close");
    post(kNotificationVideoCompleted);
    eng::NotificationCenter::getInstance()->postNotification(kNotificationUpdateMoney);
    advance(6);
    EXPECT_EQ(answers().names(), std::vector<std::string>{kEventGameOver});
}

}  // namespace
