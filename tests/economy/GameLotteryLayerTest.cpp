// The older lottery screen on a seeded random source: the amounts of Award_Sum, the capped
// energy, the reward text's plural, the roll's speed profile and its stop on the drawn prize,
// the three-roll bonus, the back controls, and the shop's close over it.
#include "economy/GameLotteryLayer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "economy/GameShopLayer.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/ImageView.h"
#include "menus/GameMenuScene.h"
#include "tests/economy/LotteryTestSupport.h"
#include "tests/support/Recorders.h"

namespace testing_support {
namespace {

using Key = eng::EventKeyboard::KeyCode;

// Extends the lottery harness with a pointer to the screen under test. openOlder() has to run
// before the other helpers, as prizeOfType() and untilOlderResult() read through that pointer.
// After freshCase() a test opens the screen again, so that the pointer names the new one.
class OlderLotteryTest : public LotteryHarness {
protected:
    // Puts the layer into a scene of its own before running it, then steps through the opening so
    // that taps are accepted on return. A failed create is reported and ends the helper early with
    // null.
    GameLotteryLayer* openOlder() {
        eng::Scene* own = eng::Scene::create();
        older = GameLotteryLayer::create();
        EXPECT_NE(older, nullptr);
        if (!older) return nullptr;
        own->addChild(older);
        runScene(own);
        step(31);  // past "inOver"
        return older;
    }
    // Gives the first prize row of that type, or null when the loaded list holds none.
    RaffleRewardsInfo* prizeOfType(int type) {
        for (RaffleRewardsInfo* row : older->getRewardsList()) {
            if (row->Award_Type == type) return row;
        }
        return nullptr;
    }
    // Steps until the roll has stopped and its result panel takes its tap.
    bool untilOlderResult() { return advanceUntil([&] { return older->isResultShown(); }, 60); }
    // A node that is missing or is not a sprite counts as not showing the frame, so the caller
    // gets a plain failed expectation.
    bool frameShown(eng::Node* node, const std::string& frame) {
        auto* sprite = dynamic_cast<eng::Sprite*>(node);
        return sprite && sprite->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }

    GameLotteryLayer* older = nullptr;  // non-owning: in the running scene
};

TEST_F(OlderLotteryTest, AwardSumGivesTheAmounts) {
    // The first number is the base and the second the count of possible amounts, so "3,1" can give
    // 3 alone. "999,5" spans 999 to 1003, but the expected set holds 999, 1000 and 1: what lies
    // above 1000 turns into 1. A zero count, a missing second number and an empty text give 1 as
    // well.
    const struct Case {
        const char* sum;
        std::set<int> amounts;
    } cases[] = {{"5,0", {1}}, {"999,5", {999, 1000, 1}}, {"7", {1}}, {"", {1}}, {"3,1", {3}}};
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) seen.insert(GameLotteryLayer::amountOf(c.sum));
        EXPECT_EQ(seen, c.amounts) << c.sum;
    }
    std::set<int> hundreds;
    // Fifty values over 4000 draws come to about 80 draws each, so a missing value is practically
    // ruled out. Fifty different amounts between 100 and 149 leave no gap in the range.
    for (int i = 0; i < 4000; ++i) hundreds.insert(GameLotteryLayer::amountOf("100,50"));
    EXPECT_EQ(hundreds.size(), 50u);
    EXPECT_EQ(*hundreds.begin(), 100);
    EXPECT_EQ(*hundreds.rbegin(), 149);
}

TEST_F(OlderLotteryTest, AnEnergyPrizeNeverTakesTheMeterPastFive) {
    openOlder();
    // Pairs of the meter before and after one energy prize: 3 rises to 4, 4 reaches the cap of 5,
    // and a meter already at 7 is brought down to 5.
    for (const std::pair<int, int>& r : {std::pair<int, int>{3, 4}, {4, 5}, {7, 5}}) {
        data->setRaffleEnergyNumber(r.first);
        older->getRewards(prizeOfType(3), 1);
        EXPECT_EQ(data->getRaffleEnergyNumber(), r.second) << r.first;
    }
}

TEST_F(OlderLotteryTest, TheRewardTextIsPluralOnlyOutsideChinese) {
    onlyType(5);  // diamonds: Award_Sum "1,3"
    for (auto language : {eng::LanguageType::English, eng::LanguageType::Chinese}) {
        freshCase();
        onlyType(5);
        eng::Device::setCurrentLanguage(language);
        openOlder();
        // "1,3" yields 1 to 3 diamonds, and an amount of 1 would not show the plural. The prize is
        // redrawn until it is at least 2, with a bound of 40 tries so that the loop ends.
        for (int i = 0; i < 40 && older->getPrizeAmount() < 2; ++i) older->setRewardsInfo();
        ASSERT_GE(older->getPrizeAmount(), 2);
        const std::string name = text("t_reward_text");
        EXPECT_EQ(name, language == eng::LanguageType::Chinese ? "钻石" : "Diamonds");
        EXPECT_EQ(text("t_reward_number_2"), "x " + std::to_string(older->getPrizeAmount()));
    }
}

TEST_F(OlderLotteryTest, TheRollClimbsFallsAndStopsOnTheDrawnPrize) {
    for (const char* layout : {"sample", "a window of 181 px"}) {
        SCOPED_TRACE(layout);
        freshCase();
        if (std::string(layout) != "sample") {
            std::string scene = readFile(eng::FileUtils::getInstance()->fullPathForFilename(GameLuckyDrawLayer::kSceneFile));
            const size_t clip = scene.find("\"clipRoot\"");
            ASSERT_NE(clip, std::string::npos);
            // Takes the first "180" after the clip node as the window height. The odd 181 puts the
            // centre at 90.5, so the stop is also tested where the middle is not a whole number.
            const size_t height = scene.find("180", clip);
            scene.replace(height, 3, "181");
            writeFixture("res/scene/GameLottery.csb", scene);
        }
        data->setUserGoldNumber(5000);
        openOlder();
        tap(button("b_gold"));
        ASSERT_TRUE(older->isRolling());
        std::vector<int> speeds;
        ASSERT_TRUE(advanceUntil(
            [&] {
                const int speed = static_cast<int>(older->getRollSpeed());
                // Notes a speed when it differs from the last one noted, so frames spent at the
                // same speed leave a single entry.
                if (speeds.empty() || speeds.back() != speed) speeds.push_back(speed);
                return !older->isRolling();
            },
            60));
        // Builds 14 speeds from 0 up to 26, 10 from 24 down to 6, and 5 from 5 down to 1, 29 in
        // total. The 25th is 5, which is why at least 25 noted speeds prove that the stopping
        // phase was reached.
        std::vector<int> profile;
        for (int s = 0; s <= 26; s += 2) profile.push_back(s);
        for (int s = 24; s >= 6; s -= 2) profile.push_back(s);
        for (int s = 5; s >= 1; --s) profile.push_back(s);
        // The stop comes at the first crossing of the centre once the stopping phase has begun:
        // the speeds seen are the profile up to there.
        ASSERT_GE(speeds.size(), 25u) << "the stopping phase (speed 5) was reached";
        ASSERT_LE(speeds.size(), profile.size());
        EXPECT_EQ(speeds, std::vector<int>(profile.begin(), profile.begin() + static_cast<long>(speeds.size())));
        eng::ui::ImageView* stopped = older->stoppingCell();
        // The cell must rest exactly on the middle of the window, 90 or 90.5 by layout, and show
        // the picture of the prize that was drawn.
        EXPECT_FLOAT_EQ(stopped->getPositionY(), older->getWindowHeight() / 2);
        const RaffleRewardsInfo* prize = older->getRewardsList()[older->getPrizeIndex()];
        EXPECT_TRUE(frameShown(GameHelper::getChild(stopped, "s_Rewards"), prize->FileName));
        ASSERT_TRUE(untilOlderResult());
        EXPECT_TRUE(older->getRewardRecords().empty()) << "paid at \"rewardsOver\"";
    }
}

TEST_F(OlderLotteryTest, AFullMeterGivesThreeRollsShownTogether) {
    onlyType(4);  // gold: Award_Sum "200,300" or "500,500"
    data->setUserGoldNumber(5000);
    data->setRaffleEnergyNumber(5);
    openOlder();
    tap(button("b_gold"));
    ASSERT_TRUE(untilOlderResult());
    const int afterFirst = data->getUserGoldNumber();
    tapResult();  // energy 5: the bonus
    EXPECT_FALSE(older->getIsTouchEnable());
    // The tap blocks input at once, but the bonus starts after a delay; by then the meter has been
    // emptied and the sequence flag is set.
    advance(1.1);
    EXPECT_EQ(data->getRaffleEnergyNumber(), 0);
    EXPECT_TRUE(older->getIsBonusSequence());
    ASSERT_TRUE(untilOlderResult());
    EXPECT_EQ(older->getDrawCount(), 3);
    EXPECT_TRUE(node("reward_base_1")->isVisible());
    EXPECT_TRUE(node("reward_base_0")->isVisible());
    // The first two prizes in "reward_base_1" and "reward_base_0", the third by the single result.
    EXPECT_EQ(text("t_reward_number_1").rfind("x ", 0), 0u);
    EXPECT_EQ(text("t_reward_number_3").rfind("x ", 0), 0u);
    EXPECT_EQ(text("t_reward_text"), "Tap anywhere to go on");
    // The smallest gold prize is 200, so three add at least 600, which is above 3 * 199 = 597.
    EXPECT_GT(data->getUserGoldNumber(), afterFirst + 3 * 199) << "three gold prizes paid";
}

TEST_F(OlderLotteryTest, TheBackButtonKeepsTheBackControlsAndTheKeyFadesThem) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "the key" : "the button");
        freshCase();
        openOlder();
        if (byKey) key(Key::KEY_BACK);
        else tapBack();
        // Nineteen frames are about 0.32 s, which leaves a 0.5 s fade near 93 of 255, below the
        // limit of 128. The button's path must leave the opacity at 255.
        step(19);
        // The key's 0.5 s fade-out is two thirds done when the press animation ends.
        if (byKey) {
            EXPECT_LT(node("b_back")->getOpacity(), 128);
        } else {
            EXPECT_EQ(node("b_back")->getOpacity(), 255);
        }
        step(2);
        EXPECT_NE(layerOf<GameMenuScene>(comingScene()), nullptr);
    }
}

TEST_F(OlderLotteryTest, AOneEntryPrizeListRollsToItsEndAndAnEmptyOneDrawsNothing) {
    writeFixture("csv/raffleRewards.csv", std::string(kRewardsHeader) + "1,raffle_gold_small.png,\"200,300\",70,4,0,0\r\n");
    data->setUserGoldNumber(5000);
    openOlder();
    ASSERT_EQ(older->getRewardsList().size(), 1u);
    tap(button("b_gold"));
    ASSERT_TRUE(untilOlderResult()) << "the wrapping cells take the one entry instead of drawing for ever";
    // Of the 5000 gold, 4000 remain after the roll's price, and the single prize adds 200 or more.
    EXPECT_GE(data->getUserGoldNumber(), 4000 + 200);

    freshCase();
    writeFixture("csv/raffleRewards.csv", kRewardsHeader);
    data->setUserGoldNumber(5000);
    openOlder();
    for (const char* name : {"b_gold", "B_zuanshi", "B_video"}) EXPECT_FALSE(button(name)->isTouchEnabled()) << name;
    // Calls the handler directly, because a tap would not get past the disabled button. The
    // handler has to refuse by itself, taking no gold and starting no roll.
    older->buttonCallBack(button("b_gold"), eng::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(data->getUserGoldNumber(), 5000);
    EXPECT_FALSE(older->isRolling());
}

TEST_F(OlderLotteryTest, TheShopsCloseClearsItsBuyGoldMark) {
    openOlder();
    older->setIsGoBuyGold(true);
    GameShopLayer* shop = GameShopLayer::create(true);
    older->addChild(shop, 10);
    step();
    key(Key::KEY_BACK);
    // One frame more than the shop's close delay, so that the delayed close has run when the mark
    // is read.
    advance(GameShopLayer::kCloseDelay + 1.0 / 60);
    EXPECT_FALSE(older->getIsGoBuyGold());
}

}  // namespace
}  // namespace testing_support
