// The lottery's prizes, on a seeded random source: the type weights, the weighted draw and its
// bound, the amounts, the empty prize list, and the payment of each prize type (the converted
// fragments, the energy meter, the bonus draw and the result places).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dialogs/MessageBoxUI.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/render/SpriteFrameCache.h"
#include "tests/economy/LotteryTestSupport.h"

namespace testing_support {
namespace {

using TypeRow = RaffleTypeProbMsg::RaffleTypeInfo;

// Tests the prize logic on an open layer, partly by calling its draw and payment methods directly,
// which avoids waiting for the reels, and partly through whole draws that end at the result
// screen.
class LotteryPrizesTest : public LotteryHarness {
protected:
    MessageBoxUI* box() const {
        for (eng::Node* child : lottery->getChildren()) {
            if (auto* found = dynamic_cast<MessageBoxUI*>(child)) return found;
        }
        return nullptr;
    }
    int boxes() const {
        int n = 0;
        for (eng::Node* child : lottery->getChildren()) n += dynamic_cast<MessageBoxUI*>(child) ? 1 : 0;
        return n;
    }
    // The prize list entry of `type` (the first).
    RaffleRewardsInfo* prizeOfType(int type) {
        for (RaffleRewardsInfo* row : lottery->getRewardsList()) {
            if (row->Award_Type == type) return row;
        }
        return nullptr;
    }
    int visibleSegments() {
        int n = 0;
        for (int i = 1; i <= 5; ++i) n += node("s_energy_" + std::to_string(i))->isVisible() ? 1 : 0;
        return n;
    }
    // Compares the segment's current frame with the cached one, for example
    // "energybar_yellow1.png" for segment 1, because the meter shows its state by swapping frames.
    bool segmentShows(int k, const char* colour) {
        auto* segment = dynamic_cast<eng::Sprite*>(node("s_energy_" + std::to_string(k)));
        return segment->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(
            std::string("energybar_") + colour + std::to_string(k) + ".png"));
    }
    float placeY(int k) { return node("reward_base_" + std::to_string(k))->getPositionY(); }
    bool placeShown(int k) { return node("reward_base_" + std::to_string(k))->isVisible(); }
    // The number of the place's "X %d".
    std::string amountShown(int k) {
        auto* label = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(node("reward_base_" + std::to_string(k)), "t_reward_number"));
        const std::string shown = label ? label->getString() : "";
        return shown.rfind("X ", 0) == 0 ? shown.substr(2) : "-1";
    }
};

// A row is chosen when r is less than the sum of the weights up to it. With weights 10, 10, 20,
// 30, a roll of 10 is not below 10 but is below 20, so it gives type 2, and 69 is below 70, so it
// gives type 4. A roll at or past the total gives -1.
TEST_F(LotteryPrizesTest, TheTypeRowsAreWalkedWithAStrictRunningSum) {
    std::vector<TypeRow> shipped = {{1, 10}, {2, 10}, {3, 20}, {4, 30}, {5, 15}, {6, 15}};
    std::vector<TypeRow> gapped = {{4, 50}};
    std::vector<TypeRow> zeroFirst = {{0, 50}, {4, 50}};
    // The pointers refer to elements of the vectors above, so those vectors must outlive the calls
    // and must not grow.
    auto pointers = [](std::vector<TypeRow>& rows) {
        std::vector<TypeRow*> out;
        for (TypeRow& row : rows) out.push_back(&row);
        return out;
    };
    const struct Case {
        const char* what;
        std::vector<TypeRow>* rows;
        uint32_t r;
        int type;  // -1: none chosen, draw again
    } cases[] = {
        {"the first value", &shipped, 0, 1},       {"the end of the first row", &shipped, 9, 1},
        {"equal to the sum: the next row", &shipped, 10, 2}, {"", &shipped, 19, 2},
        {"", &shipped, 20, 3},                      {"", &shipped, 69, 4},
        {"the last value", &shipped, 99, 6},        {"past the weights", &gapped, 50, -1},
        {"inside the weights", &gapped, 49, 4},     {"type 0 is chosen (and redrawn)", &zeroFirst, 10, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameLuckyDrawLayer::chooseType(pointers(*c.rows), c.r), c.type) << c.what << " r " << c.r;
    }
}

// Opens the layer on small type tables and draws 300 times. In the second table rolls 0 to 39 give
// type 0 and 50 to 99 give nothing, so just 40 to 49 settle on gold, and the others must be rolled
// again.
TEST_F(LotteryPrizesTest, DrawsFollowTheTypeTableRedrawingGapsAndTypeZero) {
    const struct Case {
        const char* what;
        const char* table;
        std::set<int> types;  // the Award_Type of every draw
    } cases[] = {
        {"gold only", "4,100\r\n", {4}},
        {"gaps and type 0 draw again", "0,40\r\n4,10\r\n", {4}},
        {"diamonds or hearts", "5,50\r\n6,50\r\n", {5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        writeFixture("csv/raffleTypeProb.csv", std::string(kTypeHeader) + c.table);
        open();
        std::set<int> seen;
        for (int i = 0; i < 300; ++i) {
            const int index = lottery->randomRewards();
            ASSERT_GE(index, 0);
            ASSERT_LT(index, static_cast<int>(lottery->getRewardsList().size()));
            seen.insert(lottery->getRewardsList()[index]->Award_Type);
        }
        // Equality checks both directions: no foreign type appeared, and every expected type came
        // up at least once.
        EXPECT_EQ(seen, c.types);
    }
}

// With no candidate for a level fragment, type 1 falls back to the whole list, so the prize drawn
// may be of another type.
TEST_F(LotteryPrizesTest, FragmentTypesPickUniformlyOverTheWholeList) {
    onlyType(1);  // every level counts as open: no level-fragment candidate
    open();
    // Holds list positions, not types, so its size can be compared with the list's.
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) seen.insert(lottery->randomRewards());
    EXPECT_EQ(seen.size(), lottery->getRewardsList().size()) << "every entry, whatever its type";
}

// None of these tables can settle on a type: the first gives type 0, the second has zero weights
// that no roll is below, and the third has no rows. The redraws must therefore end by themselves
// and still return a valid index.
TEST_F(LotteryPrizesTest, ATableThatChoosesNoTypeEndsWithAUniformPick) {
    for (const char* table : {"0,100\r\n", "4,0\r\n5,0\r\n", ""}) {
        SCOPED_TRACE(table);
        freshCase();
        writeFixture("csv/raffleTypeProb.csv", std::string(kTypeHeader) + table);
        open();
        const int index = lottery->randomRewards();
        EXPECT_GE(index, 0);
        EXPECT_LT(index, static_cast<int>(lottery->getRewardsList().size()));
    }
}

// The ranges include both ends, and the unknown type 9 gives 1.
TEST_F(LotteryPrizesTest, AmountsStayInTheirRanges) {
    const struct Case {
        int type, low, high;
    } cases[] = {{1, 1, 2}, {2, 1, 2}, {3, 1, 1}, {4, 200, 499}, {5, 1, 3}, {6, 1, 1}, {9, 1, 1}};
    for (const Case& c : cases) {
        std::set<int> seen;
        // Gold has 300 possible amounts, from 200 to 499, so 3000 rolls give about ten hits for
        // each and make it very unlikely to miss an end.
        for (int i = 0; i < 3000; ++i) {
            const int amount = GameLuckyDrawLayer::drawAmount(c.type);
            ASSERT_GE(amount, c.low) << c.type;
            ASSERT_LE(amount, c.high) << c.type;
            seen.insert(amount);
        }
        EXPECT_TRUE(seen.count(c.low) && seen.count(c.high)) << "both ends are drawn, type " << c.type;
    }
}

// With no prizes the draw returns -1, which must not be used as an index. Wrapping cells keep the
// icon they have, and the buttons are off so that nobody pays for an empty draw.
TEST_F(LotteryPrizesTest, AnEmptyPrizeListDrawsNothingAndKeepsTheCells) {
    writeFixture("csv/raffleRewards.csv", kRewardsHeader);
    openIdle();
    ASSERT_TRUE(lottery->getRewardsList().empty());
    EXPECT_EQ(lottery->randomRewards(), -1);
    auto* icon = dynamic_cast<eng::Sprite*>(GameHelper::getChild(lottery->reelCells(GameLuckyDrawLayer::LEFT)[0], "s_Rewards"));
    const auto* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("raffle_gold_small.png");
    ASSERT_TRUE(icon->isFrameDisplayed(frame));
    // At one pixel a frame this is long enough for cells to wrap, the moment at which a cell would
    // get a new prize.
    step(400);  // the cells drift and wrap
    EXPECT_TRUE(icon->isFrameDisplayed(frame));
    for (const char* name : {"b_gold", "B_zuanshi", "B_video"}) EXPECT_FALSE(button(name)->isTouchEnabled()) << name;
    data->setUserGoldNumber(5000);
    lottery->buttonCallBack(button("b_gold"), eng::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(data->getUserGoldNumber(), 5000);
    EXPECT_FALSE(lottery->getIsReelsRunning());
}

// Two fragments of a level that needs no more become gold at 50 each, so the box offers 100 and
// the balance goes from 10 to 110 when the box is dismissed, not before.
TEST_F(LotteryPrizesTest, SurplusLevelFragmentsBecomeGoldThroughTheBoxOnce) {
    writeFixture("csv/levelCollection.csv", std::string(kLevelHeader) + "3,5,3500,50,LevelMap3,SKY GARDEN,level_cover_3,10\r\n");
    data->setUserGoldNumber(10);
    openIdle();
    RaffleRewardsInfo* fragment = prizeOfType(1);
    ASSERT_NE(fragment, nullptr);
    ASSERT_EQ(fragment->Level_ID, 3);
    lottery->addUserRewardsData(fragment, 2);
    MessageBoxUI* converted = box();
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->getMode(), 8);
    EXPECT_EQ(converted->getGoldAmount(), 100);
    EXPECT_EQ(converted->getTag(), GameLuckyDrawLayer::kBoxTag);
    EXPECT_EQ(converted->getLocalZOrder(), GameLuckyDrawLayer::kBoxZ);
    EXPECT_EQ(data->getUserGoldNumber(), 10) << "credited when the box is dismissed";
    EXPECT_EQ(data->getMusicCollection(3), 0);
    step(20);
    eng::ui::Button* dismiss = GameHelper::findWidget<eng::ui::Button>(converted, "b_back");
    ASSERT_NE(dismiss, nullptr);
    const eng::Size size = dismiss->getContentSize();
    // The point is worked out before the first tap, because the button is gone afterwards and the
    // second tap must land on the same spot.
    const eng::Vec2 at = dismiss->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
    tap(at);
    tap(at);  // where the box was
    EXPECT_EQ(data->getUserGoldNumber(), 110);
    // Searches again rather than using the earlier pointer, which may no longer be valid once the
    // box has closed.
    EXPECT_EQ(box(), nullptr);
}

// The gold is still owed when the scene changes under an undismissed box. It must be paid by the
// time the next scene is set, and the two seconds after that must not pay it again.
TEST_F(LotteryPrizesTest, ConvertedGoldIsCreditedOnceWhenTheScreenLeavesWithTheBoxUp) {
    writeFixture("csv/levelCollection.csv", std::string(kLevelHeader) + "3,5,3500,50,LevelMap3,SKY GARDEN,level_cover_3,10\r\n");
    data->setUserGoldNumber(0);
    openIdle();
    tapBack();
    lottery->addUserRewardsData(prizeOfType(1), 2);  // a box that comes up while the press plays
    ASSERT_EQ(boxes(), 1);
    ASSERT_TRUE(advanceUntil([&] { return eng::Director::getInstance()->getNextScene() != nullptr; }, 2));
    EXPECT_EQ(data->getUserGoldNumber(), 100);
    advance(2);
    EXPECT_EQ(data->getUserGoldNumber(), 100);
}

// One fragment is paid, so the box's amount equals the role's rate itself.
TEST_F(LotteryPrizesTest, RoleFragmentsConvertWithTheRolesRate) {
    openIdle();
    RaffleRewardsInfo* fragment = prizeOfType(2);
    ASSERT_NE(fragment, nullptr);
    const auto* record = RoleCollectionMsg::getInstance()->getRoleCollectionInfo(fragment->Role_ID);
    lottery->addUserRewardsData(fragment, 1);
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->getGoldAmount(), record->Convert_Gold);
}

// Pays one prize of each plain type: gold goes from 100 to 421 and diamonds from 1 to 4. An amount
// of 2 still adds a single energy, and the unknown type 9 changes nothing and opens no box.
TEST_F(LotteryPrizesTest, EachTypePaysIntoTheSave) {
    data->setUserGoldNumber(100);
    data->setUserDiamondNumber(1);
    data->setRaffleEnergyNumber(0);
    openIdle();
    const int hearts = data->getHeart();
    lottery->addUserRewardsData(prizeOfType(4), 321);
    lottery->addUserRewardsData(prizeOfType(5), 3);
    lottery->addUserRewardsData(prizeOfType(3), 2);  // one energy, whatever the amount
    lottery->addUserRewardsData(prizeOfType(6), 1);
    RaffleRewardsInfo unknown;
    unknown.Award_Type = 9;
    lottery->addUserRewardsData(&unknown, 1);
    EXPECT_EQ(data->getUserGoldNumber(), 421);
    EXPECT_EQ(data->getUserDiamondNumber(), 4);
    EXPECT_EQ(data->getRaffleEnergyNumber(), 1);
    EXPECT_EQ(visibleSegments(), 1);
    // Hearts are checked just for not falling, so this line does not prove that one was added.
    EXPECT_GE(data->getHeart(), hearts);
    EXPECT_EQ(box(), nullptr);
}

// Energy goes from 4 to 5 by a direct payment, then to 8 through a draw of three energy prizes.
// Dismissing that result with at least 5 starts a bonus, which takes 5 after one second and leaves
// 3.
TEST_F(LotteryPrizesTest, EnergyFourAndAnEnergyPrizeLightFiveAndTheTapStartsTheBonusASecondLater) {
    onlyType(3);
    data->setRaffleEnergyNumber(4);
    data->setUserGoldNumber(1000);
    openIdle();
    EXPECT_EQ(visibleSegments(), 4);
    EXPECT_TRUE(segmentShows(1, "yellow"));
    lottery->addUserRewardsData(prizeOfType(3), 1);
    EXPECT_EQ(data->getRaffleEnergyNumber(), 5);
    EXPECT_EQ(visibleSegments(), 5);

    ASSERT_TRUE(drawToResult());
    const int energy = data->getRaffleEnergyNumber();
    EXPECT_EQ(energy, 8) << "three energy prizes " << lottery->getPrizeSlots()[0] << " " << lottery->getPrizeSlots()[1] << " " << lottery->getPrizeSlots()[2] << " of " << lottery->getRewardsList().size();
    EXPECT_FALSE(lottery->getIsEnergyBonus());
    tapResult();
    EXPECT_TRUE(lottery->getIsEnergyBonus());
    // The gate stays shut from the dismissing tap on, so a paid draw cannot slip into the second
    // before the bonus starts.
    EXPECT_FALSE(lottery->getIsTouchEnable());
    step(59);
    EXPECT_EQ(data->getRaffleEnergyNumber(), energy) << "the energy drops when the bonus reels start";
    EXPECT_FLOAT_EQ(lottery->getReelSpeed(GameLuckyDrawLayer::LEFT), 0);
    step(1);
    EXPECT_EQ(data->getRaffleEnergyNumber(), energy - 5);
    EXPECT_FLOAT_EQ(lottery->getReelSpeed(GameLuckyDrawLayer::LEFT), 10);
    EXPECT_TRUE(segmentShows(1, "red")) << "the meter was full when the bonus started";
    // The full-meter light: one segment running down from the top every 0.1 s, a moment dark.
    const int lit[] = {4, 3, 2, 1, 0, 1, 2};
    for (int k : lit) {
        // Six frames are the 0.1 s between two moves of the light.
        step(6);
        EXPECT_EQ(visibleSegments(), k == 0 ? 0 : 1);
        if (k > 0) {
            EXPECT_TRUE(node("s_energy_" + std::to_string(k))->isVisible()) << k;
        }
    }
}

// Energy 12 allows a plain draw and two bonuses: 12, 7, then 2, which is below 5 and ends the
// chain. Gold prizes alone keep the energy free of other changes and make each payment countable.
TEST_F(LotteryPrizesTest, APlainDrawShowsThreePlacesRaisedAndABonusSixInPlace) {
    onlyType(4);
    data->setRaffleEnergyNumber(12);
    data->setUserGoldNumber(1000);
    openIdle();
    // Read before any draw, to show later that the sixth place has not been moved.
    const float sixthY = placeY(6);
    ASSERT_TRUE(drawToResult());
    // The price takes the whole 1000, so the balance is exactly the three prizes, between 600 and
    // 1497.
    const int afterPlain = data->getUserGoldNumber();
    EXPECT_GE(afterPlain, 3 * 200);
    EXPECT_LE(afterPlain, 3 * 499);
    // These heights are 150 above those of the bonus layout below, for example 320.5 against
    // 170.5, and the text moves by the same amount, 215 against 65. The raise must be undone when
    // six places are shown.
    const float plainY[3] = {320.5f, 425.5f, 320.5f};
    int shownSum = 0;
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(placeShown(k));
        EXPECT_FLOAT_EQ(placeY(k), plainY[k - 1]);
        shownSum += std::stoi(amountShown(k));
    }
    EXPECT_EQ(shownSum, afterPlain) << "each place shows the amount paid";
    for (int k = 4; k <= 6; ++k) EXPECT_FALSE(placeShown(k));
    EXPECT_FLOAT_EQ(node("reward_text")->getPositionY(), 215);
    EXPECT_EQ(text("t_reward_text"), "Tap anywhere to go on");

    tapResult();  // energy 12: a bonus
    ASSERT_TRUE(untilResult());
    EXPECT_EQ(data->getRaffleEnergyNumber(), 7);
    // Measured as a difference, since a bonus charges no gold: six prizes come to between 1200 and
    // 2994.
    const int bonusPaid = data->getUserGoldNumber() - afterPlain;
    EXPECT_GE(bonusPaid, 6 * 200);
    EXPECT_LE(bonusPaid, 6 * 499);
    const float bonusY[3] = {170.5f, 275.5f, 170.5f};
    for (int k = 1; k <= 6; ++k) EXPECT_TRUE(placeShown(k)) << k;
    for (int k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(placeY(k), bonusY[k - 1]);
    EXPECT_FLOAT_EQ(placeY(6), sixthY);
    EXPECT_FLOAT_EQ(node("reward_text")->getPositionY(), 65);
    EXPECT_TRUE(lottery->getIsEnergyBonus());

    tapResult();  // 7 left: another bonus
    EXPECT_TRUE(lottery->getIsEnergyBonus());
    // The second bonus also waits its second before taking the energy, so the count is read after
    // 60 frames.
    step(60);
    EXPECT_EQ(data->getRaffleEnergyNumber(), 2);
    ASSERT_TRUE(untilResult());
    tapResult();
    EXPECT_FALSE(lottery->getIsEnergyBonus());
    EXPECT_TRUE(lottery->getIsTouchEnable());
    EXPECT_FALSE(lottery->getIsReelsRunning()) << "the reels drift again";
}

}  // namespace
}  // namespace testing_support
