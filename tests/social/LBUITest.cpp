// The leaderboard popup: the list of boards top to bottom, the slide to one board's ranking and
// back, its rows and rank marks, one board and no boards, and closing on any key.
#include "social/LBUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services/LBMgr.h"
#include "core/tables/TextMgr.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

namespace {

using testing_support::SceneHarness;
using Key = eng::EventKeyboard::KeyCode;

// Opens the leaderboard popup over a freshly written board table and checks its two pages through
// taps, keys and direct calls. The table has to exist before the popup is created, and players set
// on a board have to be there before its ranking is shown, so the tests write the file first, fill
// boards second and open last. Row numbers and board indexes run in opposite directions: with
// three boards, row 2 is board 0 and row 0 is board 2.
std::string boardsCsv(int count) {
    std::string csv = "ID,NAME,KTID,GPID,NameTID,SCOREID\r\n";
    for (int i = 1; i <= count; ++i) {
        // For i = 2 this gives "2,LEVEL 2,kt_2,gp_2,TID_LB_2,102". The ID counts from 1, while the
        // board indexes in the tests count from 0. A count of 0 leaves the header alone.
        csv += std::to_string(i) + ",LEVEL " + std::to_string(i) + ",kt_" + std::to_string(i) + ",gp_" + std::to_string(i) +
               ",TID_LB_" + std::to_string(i) + "," + std::to_string(100 + i) + "\r\n";
    }
    return csv;
}

// The texts of a cell's labels, in child order.
std::vector<std::string> labelsOf(eng::Node* cell) {
    std::vector<std::string> texts;
    for (eng::Node* child : cell->getChildren()) {
        // Children that are not labels, such as a rank image, are skipped, so an image in a row
        // never shifts the texts being compared.
        if (auto* label = dynamic_cast<eng::Label*>(child)) texts.push_back(label->getString());
    }
    return texts;
}

// Each test gets its scene from the harness and opens its own popup, choosing the number of
// boards.
class LBUITest : public SceneHarness {
protected:
    // Writes the table before creating the popup, and returns it attached to the scene with its
    // opening animation behind it, so taps land on the final positions.
    LBUI* open(int boards) {
        writeFixture("csv/lb.csv", boardsCsv(boards));
        LBUI* popup = LBUI::create();
        EXPECT_NE(popup, nullptr);
        scene->addChild(popup, 100);
        advance(0.3);  // the panel has grown
        return popup;
    }
    // Takes a board index from 0 and asks the manager by ID from 1, so board(0) is the row with ID
    // 1.
    LBMgr::Leaderboard* board(int i) { return LBMgr::getInstance()->getLB(i + 1); }
    // A tap in the middle of row `idx` of `table`.
    void tapRow(eng::TableView* table, ptrdiff_t idx) {
        eng::TableViewCell* cell = table->cellAtIndex(idx);
        ASSERT_NE(cell, nullptr);
        const eng::Size size = table->getDataSource()->cellSizeForTable(table);
        // The point is a tenth of the row's width from its left edge and half its height up,
        // turned into world coordinates because taps are given on the screen.
        tap(cell->convertToWorldSpace({0.1f * size.width, 0.5f * size.height}));
    }
};

TEST_F(LBUITest, ThreeBoardsAreListedTopToBottomAndARowOpensItsBoard) {
    LBUI* popup = open(3);
    eng::TableView* list = popup->getLeaderboardPage()->getTable();
    ASSERT_EQ(list->getNumberOfCells(), 3);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        ASSERT_NE(list->cellAtIndex(row), nullptr);
        // Row 0 expects TID_LB_3 and row 2 expects TID_LB_1. The second label is the no-rank text,
        // as no rank has been set for any board here.
        EXPECT_EQ(labelsOf(list->cellAtIndex(row)),
                  (std::vector<std::string>{TextMgr::VALUE("TID_LB_" + std::to_string(3 - row)), TextMgr::VALUE("TID_KTPLAY_NO_RANK")}));
    }
    EXPECT_GT(list->cellAtIndex(2)->getPositionY(), list->cellAtIndex(0)->getPositionY()) << "row 2 is the top row";

    RankPage* rank = popup->getRankPage();
    tapRow(list, 2);
    EXPECT_EQ(rank->getBoardIndex(), 0);
    EXPECT_EQ(rank->getTitle()->getString(), TextMgr::VALUE("TID_LB_1"));
    EXPECT_TRUE(rank->isVisible());
    // The list stops taking touches as soon as the slide starts, so a second tap cannot pick
    // another board. It stays visible until the slide ends, which is why its visibility is checked
    // after the wait.
    EXPECT_FALSE(list->isTouchEnabled());
    advance(0.25);
    EXPECT_EQ(rank->getPosition(), eng::Vec2(0, 0));
    EXPECT_FALSE(popup->getLeaderboardPage()->isVisible());

    tap(rank->getBackButton());
    // Going back is not symmetrical: the ranking is hidden at once, and the list is visible and
    // touchable before its slide has finished.
    EXPECT_FALSE(rank->isVisible());
    EXPECT_TRUE(popup->getLeaderboardPage()->isVisible());
    EXPECT_TRUE(list->isTouchEnabled());
    advance(0.25);
    EXPECT_EQ(popup->getLeaderboardPage()->getPosition(), eng::Vec2(0, 0));
    // Opening a second board from the same popup shows that the return trip left the list usable.
    tapRow(list, 0);
    EXPECT_EQ(rank->getBoardIndex(), 2) << "the bottom row";
}

TEST_F(LBUITest, ShowCountsFromTheLastBoardAndIgnoresAnIndexOutsideTheBoards) {
    LBUI* popup = open(3);
    // The argument is a row number, so with three boards show(0) opens board 3 - 1 - 0 = 2.
    popup->show(0);
    EXPECT_EQ(popup->getRankPage()->getBoardIndex(), 2);
    EXPECT_FALSE(popup->getLeaderboardPage()->isVisible());
    // These are the first values past either end of 0 to 2. Both entry points must refuse them and
    // keep board 2 from the call above.
    for (int outside : {-1, 3}) {
        popup->show(outside);
        popup->getRankPage()->reload(outside);
        EXPECT_EQ(popup->getRankPage()->getBoardIndex(), 2) << outside;
    }
}

TEST_F(LBUITest, OneBoardOpensOnItsRankingWithoutTheBackButton) {
    LBUI* popup = open(1);
    RankPage* rank = popup->getRankPage();
    EXPECT_TRUE(rank->isVisible());
    EXPECT_EQ(rank->getPosition(), eng::Vec2(0, 0));
    EXPECT_FALSE(popup->getLeaderboardPage()->isVisible());
    // With a single board the list page is parked one panel width to the left, where the slide
    // would have left it, and the ranking is already in place without any tap.
    EXPECT_EQ(popup->getLeaderboardPage()->getPosition(), eng::Vec2(-popup->getRootPanel()->getContentSize().width, 0));
    EXPECT_FALSE(rank->getBackButton()->isVisible());
    EXPECT_EQ(rank->getTitle()->getString(), TextMgr::VALUE("TID_LB_1"));
    ASSERT_NE(rank->getLoginButton(), nullptr) << "never logged in to the community";
    EXPECT_EQ(rank->getOwnRankLabel(), nullptr);
}

TEST_F(LBUITest, ARankingListsTheRowsAboveTheLineTheLineAndThePlayers) {
    // The table is written before board(0) asks the manager for a board. Opening the popup later
    // writes the same three rows again.
    writeFixture("csv/lb.csv", boardsCsv(3));
    LBMgr::Leaderboard* b = board(0);
    b->aboveMePlayers = {{"A1", "10", 1}, {"A2", "9", 2}};
    b->players = {{"P1", "500", 1}, {"P3", "300", 3}, {"P4", "200", 4}};
    // 2 to the power of 33 is 8589934592, which does not fit in 32 bits, so a count narrowed on
    // its way to the label would fail the text check below.
    b->playerCount = int64_t{1} << 33;
    LBUI* popup = open(3);
    popup->show(2);  // board 0
    eng::TableView* table = popup->getRankPage()->getTable();
    // Two rows above the line, the line itself and three players make 6. Counted from the top,
    // rows 5 and 4 are the players above, row 3 is the line and rows 2 to 0 are the players.
    ASSERT_EQ(table->getNumberOfCells(), 6);
    EXPECT_TRUE(table->cellAtIndex(5)->getChildren().empty());
    EXPECT_TRUE(table->cellAtIndex(4)->getChildren().empty());
    EXPECT_EQ(labelsOf(table->cellAtIndex(3)), std::vector<std::string>{"All players: 8589934592"});
    const struct {
        ptrdiff_t idx;
        const char* image;  // the rank image, or none
        std::vector<std::string> labels;
    } players[] = {{2, "ui_lb_num_1.png", {"P1", "500"}}, {1, "ui_lb_num_3.png", {"P3", "300"}}, {0, nullptr, {"4", "P4", "200"}}};
    for (const auto& p : players) {
        SCOPED_TRACE(p.idx);
        eng::TableViewCell* cell = table->cellAtIndex(p.idx);
        ASSERT_NE(cell, nullptr);
        // Ranks 1 and 3 show an image and so have just name and score as labels. Rank 4 has no
        // image, and its number comes first as a third label.
        EXPECT_EQ(labelsOf(cell), p.labels);
        const eng::Sprite* mark = nullptr;
        for (eng::Node* child : cell->getChildren()) {
            if (auto* sprite = dynamic_cast<eng::Sprite*>(child)) mark = sprite;
        }
        if (!p.image) {
            EXPECT_EQ(mark, nullptr);
            continue;
        }
        ASSERT_NE(mark, nullptr);
        ASSERT_NE(mark->getTexture(), nullptr);
        const std::string& path = mark->getTexture()->getPath();
        // Looks for the file name inside the path, so the folder in front of it does not matter.
        EXPECT_NE(path.find(p.image), std::string::npos) << path;
    }
}

TEST_F(LBUITest, RanksWithoutAnImageAreWrittenOut) {
    writeFixture("csv/lb.csv", boardsCsv(1));
    board(0)->players = {{"z", "1", 0}, {"n", "1", -1}, {"b", "1", 12}};
    LBUI* popup = open(1);
    eng::TableView* table = popup->getRankPage()->getTable();
    // Three players and the count line make 4, since no players above are set for this board.
    ASSERT_EQ(table->getNumberOfCells(), 4);
    const char* marks[] = {"0", "-1", "12"};
    for (int i = 0; i < 3; ++i) {
        // The first player is the highest of the player rows: i = 0 reads row 2 and i = 2 reads
        // row 0.
        eng::TableViewCell* cell = table->cellAtIndex(2 - i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(labelsOf(cell).front(), marks[i]);
        for (eng::Node* child : cell->getChildren()) {
            EXPECT_EQ(dynamic_cast<eng::Sprite*>(child), nullptr);
        }
    }
}

TEST_F(LBUITest, AnyKeyClosesThePopupWithTheClickSound) {
    for (Key code : {Key::KEY_BACK, Key::KEY_A}) {
        // Each key needs a new scene, because the popup of the previous pass has been closed.
        freshCase();
        testing_support::KeyReleaseCounter beneath(scene);
        open(3);
        key(code);
        EXPECT_TRUE(testing_support::played("UI_Click.mp3"));
        // A listener on the scene below must not see the release, or one press would act twice.
        EXPECT_EQ(beneath.count(), 0);
        advance(0.35);
        EXPECT_EQ(scene->getChildrenCount(), 0u);
    }
}

TEST_F(LBUITest, WithoutBoardsThePopupShowsTheCountZeroAndNoRows) {
    LBUI* popup = open(0);
    EXPECT_EQ(popup->getLeaderboardPage()->getTable()->getNumberOfCells(), 0);
    EXPECT_EQ(popup->getLeaderboardPage()->getCountLabel()->getString(), "Leaderboards: 0");
    RankPage* rank = popup->getRankPage();
    EXPECT_EQ(rank->getTitle()->getString(), "");
    EXPECT_EQ(rank->getTable()->getNumberOfCells(), 0);
    EXPECT_EQ(rank->getOwnRankLabel(), nullptr);
    // Counting from the last of zero boards would give index -1, so the call has to be refused
    // rather than open an empty ranking.
    popup->show(0);
    EXPECT_FALSE(rank->isVisible()) << "no board to show";
}

TEST_F(LBUITest, TheLoginButtonRemovesThePopupAtOnce) {
    LBUI* popup = open(3);
    popup->show(0);
    tap(popup->getRankPage()->getLoginButton());
    // There is no wait between the tap and this check: this way out skips the closing time that a
    // key press is given.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
