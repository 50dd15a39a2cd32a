/*
 * Checks the leaderboard table, its lookups and rank memory, and the rotation of community
 * interstitials. Tests write a small table before first asking for the manager, or rely on the
 * sample assets. Lookups return pointers to the manager's own boards, so a change made through one
 * is seen by later calls. The last seen rank and the interstitial index live in UserDefault, which
 * the tests set directly to stage a starting point.
 */
#include "core/services/LBMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services/KTPlayMgr.h"
#include "core/tables/CollectionTables.h"
#include "core/tables/TextMgr.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "tests/core/FixtureAssetsOnly.h"
#include "tests/support/Harness.h"

namespace {

std::string csvText(const std::vector<std::string>& rows) {
    std::string text;
    for (const auto& row : rows) text += row + "\r\n";
    return text;
}

class LBMgrTest : public testing_support::Harness {
protected:
    void writeBoards() {
        // Boards 1 and 3 share a name on purpose, so a lookup by name shows which of the two wins.
        writeFixture("csv/lb.csv", csvText({"ID,NAME,KTID,GPID,NameTID,SCOREID",
                                            "1,MORNING RUN,kt_a,gp_a,TID_LB_1,101",
                                            "2,NEON PULSE,kt_b,gp_b,TID_LB_2,102",
                                            "3,MORNING RUN,kt_c,gp_c,TID_LB_3,103"}));
    }
};

TEST_F(LBMgrTest, BoardsAreFoundByNameIdAndCommunityIdFirstMatchFirst) {
    writeBoards();
    auto* boards = LBMgr::getInstance();
    ASSERT_EQ(boards->getLeaderboards().size(), 3u);

    ASSERT_NE(boards->getLB("MORNING RUN"), nullptr);
    EXPECT_EQ(boards->getLB("MORNING RUN")->KTID, "kt_a");
    // Names are matched with their case, so the lower-case form finds nothing.
    EXPECT_EQ(boards->getLB("morning run"), nullptr);
    ASSERT_NE(boards->getLB(2), nullptr);
    EXPECT_EQ(boards->getLB(2)->GPID, "gp_b");
    ASSERT_NE(boards->getLBWithPid("kt_c"), nullptr);
    EXPECT_EQ(boards->getLBWithPid("kt_c")->ID, 3);
    EXPECT_EQ(boards->getLB(9), nullptr);
    EXPECT_EQ(boards->getSid("NEON PULSE"), 102);
    // An unknown name gives 0, not an error.
    EXPECT_EQ(boards->getSid("NONE"), 0);

    // By index, in file order, without a copy: the board itself.
    EXPECT_EQ(boards->getLeaderboardCount(), 3u);
    ASSERT_NE(boards->getLeaderboardAt(2), nullptr);
    EXPECT_EQ(boards->getLeaderboardAt(2)->KTID, "kt_c");
    // Compares addresses: both ways of asking must lead to the same object.
    EXPECT_EQ(boards->getLeaderboardAt(0), boards->getLB("MORNING RUN"));
    EXPECT_EQ(boards->getLeaderboardAt(-1), nullptr);
    EXPECT_EQ(boards->getLeaderboardAt(3), nullptr);
}

TEST_F(LBMgrTest, RankingStartsEmptyWithNoRank) {
    writeBoards();
    const auto board = LBMgr::getInstance()->getLeaderboards().front();
    EXPECT_LT(board.myRank, 0) << "a player without a rank must not show as rank 0";
    EXPECT_FALSE(board.isHaveData);
    EXPECT_TRUE(board.players.empty());
    EXPECT_FALSE(LBMgr::getInstance()->isRankUp("MORNING RUN"));
}

TEST_F(LBMgrTest, RetrievingAllClearsEveryBoardsData) {
    writeBoards();
    auto* boards = LBMgr::getInstance();
    boards->getLB(1)->isHaveData = true;
    boards->getLB(3)->isHaveData = true;
    // Boards 1 and 3 have data, so board 2 is the first without.
    EXPECT_EQ(boards->getUnDataLB(), boards->getLB(2));
    boards->retrieveAllGlobalLeaderboard();
    for (const auto& board : boards->getLeaderboards()) EXPECT_FALSE(board.isHaveData) << board.ID;
    // After the clearing no board has data, so the search stops at the first one.
    EXPECT_EQ(boards->getUnDataLB(), boards->getLB(1));
}

TEST_F(LBMgrTest, RankUpComparesWithTheRankLastSeenAndRemembersIt) {
    writeBoards();
    auto* boards = LBMgr::getInstance();
    // The two literals join into one key, the prefix followed directly by the board's name. A
    // smaller rank is better: going from 10 to 7 is a rise, and 7 is then stored, so the second
    // query compares 7 with 7 and reports none.
    eng::UserDefault::getInstance()->setIntegerForKey("KEY_LAST_MY_RANK" "NEON PULSE", 10);
    boards->getLB("NEON PULSE")->myRank = 7;
    EXPECT_TRUE(boards->isRankUp("NEON PULSE"));
    EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey("KEY_LAST_MY_RANK" "NEON PULSE"), 7);
    EXPECT_FALSE(boards->isRankUp("NEON PULSE"));
}

TEST_F(LBMgrTest, SampleBoardsAreNamedAfterTheirLevels) {
    // Scores reach a board through the level's name, so every song level needs a board of
    // exactly that name.
    auto* boards = LBMgr::getInstance();
    // One board for each of the 24 levels checked below, with the board's ID equal to the level
    // number.
    EXPECT_EQ(boards->getLeaderboards().size(), 24u);
    for (int level = 1; level <= 24; ++level) {
        auto* info = LevelCollectionMsg::getInstance()->getLevelCollectionInfo(level);
        ASSERT_NE(info, nullptr) << level;
        auto* board = boards->getLB(info->Music_Name);
        ASSERT_NE(board, nullptr) << info->Music_Name;
        EXPECT_EQ(board->ID, level);
        EXPECT_NE(TextMgr::VALUE(board->NameTID), "") << board->NameTID;
    }
    boards->reportScore(1234, 999);  // no such level: nothing happens
}

TEST_F(LBMgrTest, MissingTableGivesNoBoards) {
    testing_support::useFixtureAssetsOnly(fixtureDir(), writableDir());
    auto* boards = LBMgr::getInstance();
    EXPECT_TRUE(boards->getLeaderboards().empty());
    EXPECT_EQ(boards->getUnDataLB(), nullptr);
    // With no boards, this call and the next must simply come back.
    boards->retrieveAllGlobalLeaderboard();
    boards->reportScore(int64_t{10}, "MORNING RUN");
}

TEST_F(LBMgrTest, CommunityInterstitialsTurnRoundAndSurviveABadIndex) {
    auto* community = KTPlayMgr::getInstance();
    EXPECT_EQ(community->getCurInterstitialID(), "") << "no ids without the online parameter";
    community->addInterstitialIds(R"(["a", "b", "c"])");
    auto* settings = eng::UserDefault::getInstance();

    struct Case { int stored; int current; int next; };
    // With three ids the valid indexes are 0 to 2. A stored 9 is read as 2, whose successor wraps
    // to 0; a stored -4 is read as 0 and moves on to 1.
    for (const Case& c : {Case{0, 0, 1}, Case{1, 1, 2}, Case{2, 2, 0}, Case{9, 2, 0}, Case{-4, 0, 1}}) {
        settings->setIntegerForKey("KEY_KT_INTERSTITIAL_IDX", c.stored);
        EXPECT_EQ(community->getCurInterstitialIndex(), c.current) << "stored " << c.stored;
        community->nextInterstitial();
        EXPECT_EQ(settings->getIntegerForKey("KEY_KT_INTERSTITIAL_IDX"), c.next) << "stored " << c.stored;
    }
    // The last case left 1 in the settings, which is the second id.
    EXPECT_EQ(community->getCurInterstitialID(), "b");
}

TEST_F(LBMgrTest, CommunityIgnoresOnlineIdsThatAreNotAList) {
    auto* community = KTPlayMgr::getInstance();
    // The third text is a list, but its elements are not texts, so it adds nothing either.
    for (const char* text : {"not json", R"({"a": 1})", "[[1], {\"x\": 2}]"}) community->addInterstitialIds(text);
    EXPECT_TRUE(community->getInterstitialIds().empty());
    EXPECT_FALSE(KTPlayMgr::isLoggedInKTPlay());
}

}  // namespace
