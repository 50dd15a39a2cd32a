/*
 * Checks the singletons behind the level, role, raffle price, raffle prize and prize type tables,
 * first against the sample tables and then against CSV text that a test writes itself. A lookup
 * answers with a pointer to a row or with null, so the tests assert on the pointer before they
 * read fields through it. A test that replaces a file does so before it first asks for that
 * table's instance, and the written rows are then what the lookups find. The last tests take
 * files, columns and cells away to pin how much of a table is lost and what the log says.
 */
#include "core/tables/CollectionTables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "tests/core/FixtureAssetsOnly.h"
#include "tests/support/Harness.h"

namespace {

// Rows of a table as the game's CSV dialect writes them (CR LF after every row).
std::string csvText(const std::vector<std::string>& rows) {
    std::string text;
    for (const auto& row : rows) text += row + "\r\n";
    return text;
}

class CollectionTablesTest : public testing_support::Harness {};

TEST_F(CollectionTablesTest, SampleTablesAnswerByIdAndNullForUnknownIds) {
    auto* level = LevelCollectionMsg::getInstance()->getLevelCollectionInfo(3);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->MusicID, 3);
    EXPECT_EQ(level->Music_Name, "SKY GARDEN");
    EXPECT_EQ(level->LevelImage, "level_cover_3");
    EXPECT_GT(level->Need_Number, 0);

    auto* role = RoleCollectionMsg::getInstance()->getRoleCollectionInfo(2);
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(role->Role_Name, "Eva");
    EXPECT_GT(role->DIAMOUND_NUMBER, 0);

    // Step 1 prices every draw of a new save: it must cost something.
    auto* price = RafflePriceInfoMsg::getInstance()->getRaffleInfo(1);
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->Expend_Dia, 10);
    EXPECT_EQ(price->Expend_gold, 1000);

    auto* prize = RaffleRewardsMsg::getInstance()->getRaffleInfo(6);
    ASSERT_NE(prize, nullptr);
    EXPECT_EQ(prize->FileName, "raffle_diamond.png");
    EXPECT_EQ(prize->Award_Type, 5);

    // Adds up the whole row list instead of looking ids up, so a type row with an unexpected id
    // still counts towards the sum.
    int weights = 0;
    for (auto* type : RaffleTypeProbMsg::getInstance()->typeInfos) weights += type->Probability;
    EXPECT_EQ(weights, 100) << "the lottery draws its prize type from 0..99";

    // Ids past the end, zero and negative ids must come back as null, not as a neighbouring row.
    EXPECT_EQ(LevelCollectionMsg::getInstance()->getLevelCollectionInfo(99), nullptr);
    EXPECT_EQ(RoleCollectionMsg::getInstance()->getRoleCollectionInfo(0), nullptr);
    EXPECT_EQ(RafflePriceInfoMsg::getInstance()->getRaffleInfo(-1), nullptr);
    EXPECT_EQ(RaffleRewardsMsg::getInstance()->getRaffleInfo(1000), nullptr);
    EXPECT_EQ(RaffleTypeProbMsg::getInstance()->getRaffleTypeInfo(42), nullptr);
}

TEST_F(CollectionTablesTest, DuplicateKeysGiveTheFirstRowAndCellsReadLikeAtoi) {
    // Key 4 stands twice with different cells, so a lookup that returned the later row would show
    // "SECOND". The row for 5 quotes its key as well: the quotes must come off before the number
    // is read. Inside a quoted cell a comma does not split and a doubled quote stands for one,
    // which turns the name cell into SAY "HI".
    writeFixture("csv/levelCollection.csv",
                 csvText({"MusicID,Need_Number,GOLD_NUMBER,Convert_Gold,File_Name,Music_Name,LevelImage,DIAMOUND_NUMBER",
                          "4,12ab,,x9,LevelMap4,FIRST,cover_a,7",
                          "4,1,1,1,LevelMap4,SECOND,cover_b,1",
                          "\"5\",3,300,30,\"Level, quoted\",\"SAY \"\"HI\"\"\",cover_c,2"}));
    auto* first = LevelCollectionMsg::getInstance()->getLevelCollectionInfo(4);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Music_Name, "FIRST");
    EXPECT_EQ(first->Need_Number, 12);   // "12ab"
    EXPECT_EQ(first->GOLD_NUMBER, 0);    // empty
    EXPECT_EQ(first->Convert_Gold, 0);   // not a number
    EXPECT_EQ(first->DIAMOUND_NUMBER, 7);

    auto* quoted = LevelCollectionMsg::getInstance()->getLevelCollectionInfo(5);
    ASSERT_NE(quoted, nullptr);
    EXPECT_EQ(quoted->File_Name, "Level, quoted");
    EXPECT_EQ(quoted->Music_Name, "SAY \"HI\"");
}

TEST_F(CollectionTablesTest, PrizesByTypeLeaveOutFragmentsOfWhatIsOpen) {
    auto* prizes = RaffleRewardsMsg::getInstance();
    // Every level and role is open, so no fragment is left to win.
    EXPECT_TRUE(prizes->getRaffleRewardsInType(1).empty());
    EXPECT_TRUE(prizes->getRaffleRewardsInType(2).empty());

    // Collecting the ids in the order returned lets one comparison check both which gold prizes
    // are found and that they keep the order 4, 5.
    std::vector<int> goldIds;
    for (auto* prize : prizes->getRaffleRewardsInType(4)) goldIds.push_back(prize->ID);
    EXPECT_EQ(goldIds, (std::vector<int>{4, 5}));
    EXPECT_TRUE(prizes->getRaffleRewardsInType(9).empty());

    EXPECT_EQ(prizes->getLevelImageName(5), "raffle_level_fragment.png");
    EXPECT_EQ(prizes->getLevelImageName(77), "");
}

TEST_F(CollectionTablesTest, SamplePrizeAmountsAreTwoNumbers) {
    // The lottery scores a prize from "a,b" (a plus a random number below b), so every prize
    // needs both numbers.
    auto* prizes = RaffleRewardsMsg::getInstance();
    // Ids run from 1 and the count includes the header row, so a count of 10 walks ids 1 to 9. A
    // gap in the ids ends the test at the null check.
    for (int id = 1; id < prizes->rowCount; ++id) {
        auto* prize = prizes->getRaffleInfo(id);
        ASSERT_NE(prize, nullptr) << id;
        int a = 0, b = 0;
        // The trailing %c catches anything after the second number. "300,50" converts two values
        // and passes, "300" converts one, and "300,50x" converts three, so both of the latter
        // fail.
        char end = 0;
        EXPECT_EQ(std::sscanf(prize->Award_Sum.c_str(), "%d,%d%c", &a, &b, &end), 2) << prize->Award_Sum;
        EXPECT_GE(b, 1) << prize->Award_Sum;
        // The random part is at most b - 1, so a + b - 1 is the largest amount a prize can give.
        // "900,101" reaches exactly 1000 and passes, while "900,102" could reach 1001 and fails.
        EXPECT_LE(a + b - 1, 1000) << prize->Award_Sum << ": larger amounts are paid as 1";
    }
}

TEST_F(CollectionTablesTest, RewardRowCountIncludesTheHeader) {
    // The sample has a header and nine prizes; the id walk over prizes stops below this count.
    EXPECT_EQ(RaffleRewardsMsg::getInstance()->rowCount, 10);
}

TEST_F(CollectionTablesTest, MissingFilesGiveEmptyTables) {
    // Has to come before the first getInstance here, so that the tables are built when there is no
    // file to read. The row count is then 0, without even a header, and a walk from id 1 to below
    // the count makes no turn.
    testing_support::useFixtureAssetsOnly(fixtureDir(), writableDir());
    EXPECT_EQ(RaffleRewardsMsg::getInstance()->rowCount, 0);
    EXPECT_EQ(RaffleRewardsMsg::getInstance()->getRaffleInfo(1), nullptr);
    EXPECT_TRUE(RaffleTypeProbMsg::getInstance()->typeInfos.empty());
    EXPECT_EQ(LevelCollectionMsg::getInstance()->getLevelCollectionInfo(1), nullptr);
}

TEST_F(CollectionTablesTest, BrokenTablesCostTheirBadRowsAndSayWhy) {
    // The only row is complete for the columns named, but the header has no Role_Name. A missing
    // column costs the whole table, so role 1 is not found either.
    writeFixture("csv/roleCollection.csv",
                 csvText({"Role_ID,Need_Number,GOLD_NUMBER,DIAMOUND_NUMBER,Convert_Gold,File_Name",
                          "1,0,0,0,100,Player1"}));
    // Only the middle row is short of a cell. Its neighbours must survive, which shows that a bad
    // row is dropped alone and reading goes on after it.
    writeFixture("csv/rafflePriceInfo.csv",
                 csvText({"Expend_way,Expend_Dia,Expend_gold", "1,0,0", "2,10", "3,20,2000"}));
    // Capturing starts before the first lookup, because the messages checked below are written
    // while the tables are being read.
    eng::LogCapture log;

    EXPECT_EQ(RoleCollectionMsg::getInstance()->getRoleCollectionInfo(1), nullptr);
    EXPECT_TRUE(log.contains("roleCollection.csv: no column \"Role_Name\""));

    auto* prices = RafflePriceInfoMsg::getInstance();
    EXPECT_NE(prices->getRaffleInfo(1), nullptr);
    EXPECT_EQ(prices->getRaffleInfo(2), nullptr) << "a row without its last cell is skipped";
    ASSERT_NE(prices->getRaffleInfo(3), nullptr);
    EXPECT_EQ(prices->getRaffleInfo(3)->Expend_gold, 2000);
    // The row "2,10" is the third line of the file but is reported as row 2, so the number in the
    // message leaves the header out.
    EXPECT_TRUE(log.contains("rafflePriceInfo.csv: row 2 skipped"));
}

}  // namespace
