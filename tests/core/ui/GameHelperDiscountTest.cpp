/*
 * Checks how GameHelper draws the discount pack, which is two goods taken from locked levels,
 * locked roles and gold amounts, plus a discount label. randConcessionsInfo works on the save,
 * while drawConcessionsInfo and drawConcessionsId take the candidates and the stored pack as
 * arguments, so tests can choose what is locked. Since the draws are random, tests either seed the
 * generator or repeat a draw and check what must hold each time.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "core/ui/GameHelper.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "tests/support/Harness.h"

namespace {

class GameHelperDiscountTest : public testing_support::Harness {};

const std::set<int> kGoldAmounts = {4000, 22000, 50000, 170000};

TEST_F(GameHelperDiscountTest, WithEverythingOpenThePackIsTwoGoldAmountsReplacingTheOldGoods) {
    // Fills each list of the old pack, with three coins where a new pack has two, so that merging
    // instead of replacing would leave something to see.
    ConcessionsInfo old;
    old.levelID = {3};
    old.roleID = {4, 5};
    old.coins = {1, 2, 3};
    old.discount = "9";
    UserData::getInstance()->setConcessionsGoodsInfo(old);

    GameHelper::randConcessionsInfo();
    ConcessionsInfo pack = UserData::getInstance()->getConcessionsGoodsInfo();
    EXPECT_TRUE(pack.levelID.empty());
    EXPECT_TRUE(pack.roleID.empty());
    ASSERT_EQ(pack.coins.size(), 2u);
    for (int coins : pack.coins) EXPECT_EQ(kGoldAmounts.count(coins), 1u) << coins;
    const std::set<std::string> labels = {"6.5", "7", "7.5", "8", "8.5", "9"};
    EXPECT_EQ(labels.count(pack.discount), 1u) << pack.discount;
}

TEST_F(GameHelperDiscountTest, TheDrawnPackIsWhatTheSaveFileKeeps) {
    const ConcessionsInfo before = UserData::getInstance()->getConcessionsGoodsInfo();
    // The same seed is set before both draws, so they match only if randConcessionsInfo uses up
    // random numbers in the same order as the direct draw. The stored pack is read beforehand
    // because it is an input to the draw and is overwritten by it.
    eng::Random::seed(77);
    const ConcessionsInfo expected = GameHelper::drawConcessionsInfo({}, {}, before);
    eng::Random::seed(77);
    GameHelper::randConcessionsInfo();

    UserData::destroyInstance();  // read back from the file
    const ConcessionsInfo saved = UserData::getInstance()->getConcessionsGoodsInfo();
    EXPECT_EQ(saved.coins, expected.coins);
    EXPECT_EQ(saved.levelID, expected.levelID);
    EXPECT_EQ(saved.roleID, expected.roleID);
    EXPECT_EQ(saved.discount, expected.discount);
}

TEST_F(GameHelperDiscountTest, EveryLabelAndAmountTurnsUp) {
    std::set<std::string> labels;
    std::set<int> amounts;
    // With 300 draws there is practically no chance that a label or amount of ordinary weight
    // stays undrawn, and the exact comparison also rejects values outside the sets.
    for (int i = 0; i < 300; ++i) {
        labels.insert(GameHelper::randConcessionsDiscount());
        amounts.insert(GameHelper::randConcessionsGoldNumber());
    }
    EXPECT_EQ(labels, (std::set<std::string>{"6.5", "7", "7.5", "8", "8.5", "9"}));
    EXPECT_EQ(amounts, kGoldAmounts);
}

TEST_F(GameHelperDiscountTest, LockedGoodsAreOfferedNoMoreOftenThanTheyAreLocked) {
    const std::vector<int> levels = {5, 6};
    const std::vector<int> roles = {8};
    ConcessionsInfo stored;
    int withLevel = 0, withRole = 0, withGold = 0;
    for (int i = 0; i < 400; ++i) {
        ConcessionsInfo pack = GameHelper::drawConcessionsInfo(levels, roles, stored);
        // The mix changes from draw to draw, but the three lists together hold two goods.
        ASSERT_EQ(pack.coins.size() + pack.levelID.size() + pack.roleID.size(), 2u);
        // With a single locked role a second pick of it would be a duplicate. Levels have no such
        // limit here, since two are locked and both may be drawn.
        EXPECT_LE(pack.roleID.size(), 1u) << "one role is locked";
        for (int level : pack.levelID) EXPECT_TRUE(level == 5 || level == 6) << level;
        for (int role : pack.roleID) EXPECT_EQ(role, 8);
        for (int coins : pack.coins) EXPECT_EQ(kGoldAmounts.count(coins), 1u);
        // Counts packs and not goods: a pack with two levels adds 1.
        withLevel += !pack.levelID.empty();
        withRole += !pack.roleID.empty();
        withGold += !pack.coins.empty();
    }
    EXPECT_GT(withLevel, 0);
    EXPECT_GT(withRole, 0);
    EXPECT_GT(withGold, 0) << "draws of 8 or 9 give gold";
}

TEST_F(GameHelperDiscountTest, APickAvoidsTheStoredPacksFirstGood) {
    // Without the re-draw an even pick would return 5 about half the time, so 100 repeats would
    // show it. The 9 in the stored list is not a candidate and does not matter.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(GameHelper::drawConcessionsId({5, 6}, {5, 9}), 6);
    // No candidates at all gives -1, which a caller must check before using the result as an id.
    EXPECT_EQ(GameHelper::drawConcessionsId({}, {5}), -1);

    // With a single candidate the re-draw cannot succeed: it gives up, says so, and offers it.
    eng::LogCapture log;
    EXPECT_EQ(GameHelper::drawConcessionsId({5}, {5}), 5);
    EXPECT_TRUE(log.contains("no discount-pack candidate other than 5"));
    // With nothing stored there is nothing to avoid, so the single candidate is offered straight
    // away.
    EXPECT_EQ(GameHelper::drawConcessionsId({5}, {}), 5);
}

}  // namespace
