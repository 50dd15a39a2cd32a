// The leaderboard screen: the carousel's turns, the shortened names, the boards of the centre
// level and leaving, alone in its scene and over the real pause screen.
#include "social/GameRankLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildSettings.h"
#include "core/save/UserData.h"
#include "core/services/LBMgr.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "core/ui/SceneTags.h"
#include "dialogs/StopUI.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/Transition.h"
#include "engine/scene/Director.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Text.h"
#include "menus/GameMenuScene.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

namespace {

using testing_support::NotificationRecorder;
using testing_support::SceneHarness;
using Key = eng::EventKeyboard::KeyCode;

// 30 % of a width of 1136 is 340.8, so x = 100 is well inside the part that turns the carousel.
constexpr eng::Vec2 kCarousel{100, 320};  // inside the left 30 % of the screen

// "<missing>" keeps an absent widget apart from one whose text is empty, which some tests expect.
std::string textOf(eng::Node* root, const std::string& name) {
    auto* text = GameHelper::findWidget<eng::ui::Text>(root, name);
    return text ? text->getString() : "<missing>";
}

// Whether every byte sequence is a whole UTF-8 character.
bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte give the length: 0xE4 >> 4 is 14, so three bytes are
        // expected. A byte that can't start a character, such as 0xB8, gives 0 and fails. So does
        // a length that runs past the end of the string, which is what a cut inside a character
        // leaves.
        const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k) {
            // Each following byte must have 10 as its top two bits; 0xB8 & 0xC0 is 0x80 and
            // passes.
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += len;
    }
    return true;
}

std::string times(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

class GameRankLayerTest : public SceneHarness {
protected:
    // The screen over the test's scene; overlay mode starts its timeline at once.
    GameRankLayer* open(bool menuMode = false) {
        // A new layer starts in menu mode, so overlay mode has to be chosen here. It is set before
        // addChild because the mode decides whether the timeline starts at once or after a delay.
        GameRankLayer* rank = GameRankLayer::create();
        EXPECT_NE(rank, nullptr);
        rank->setIsBackMenuScene(menuMode);
        scene->addChild(rank, 100);
        return rank;
    }
    // Input opens when the "in" animation reports "cdInOver". Drags and Back are ignored before
    // that, so tests that use them wait here first.
    bool ready(GameRankLayer* rank) {
        return advanceUntil([rank] { return rank->isInputReady(); }, 3);
    }
    // Gives the manager's own board, not a copy, so a test can fill its player lists before
    // opening the screen. Boards are found by level name, and a level without one must be
    // expected.
    LBMgr::Leaderboard* boardOfLevel(int levelId) { return LBMgr::getInstance()->getLB(GameHelper::getLevelName(levelId)); }
    // A vertical drag on the carousel by `dy` scene points (up positive), held.
    void dragBy(float dy) {
        // The touch stays down, so a test can go on moving it; release() is left to the caller.
        press(kCarousel);
        move(kCarousel + eng::Vec2(0, dy));
    }
    // The row the table shows at the top (its highest index), as its name text.
    static std::string topRowName(GameRankLayer* rank) {
        // Rows are stored in reverse: with three entries, index 2 shows the first and index 0 the
        // last.
        eng::TableView* table = rank->getTable();
        eng::TableViewCell* cell = table->cellAtIndex(table->getNumberOfCells() - 1);
        return cell ? textOf(cell, "t_rank_name") : "<no cell>";
    }
};

// The layer is never added to a scene, so the centre must be settled in create() already. Indices
// outside the level range, 300 and -4, fall back to 0 and never reach a lookup.
TEST_F(GameRankLayerTest, TheCentreIsTheStoredLevelAndTheWorldLevelShowsTheOneBeforeIt) {
    const struct {
        const char* what;
        int stored, centre;
    } rows[] = {{"a level", 7, 7}, {"the world level", GameHelper::kLevelCount - 1, 23},
                {"an index a broken save holds", 300, 0}, {"a negative index", -4, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        UserData::getInstance()->setUserMusicID(r.stored);
        GameRankLayer* rank = GameRankLayer::create();
        EXPECT_EQ(rank->getCentreIndex(), r.centre);
        EXPECT_EQ(rank->getCentreLevelId(), GameHelper::getLevelIdAt(r.centre));
        EXPECT_EQ(rank->getShownLevelId(), GameHelper::getLevelIdAt(r.centre));
    }
}

// Each row: the centre, a held drag of dy scene points (view dy is its opposite sign: a finger
// moved down the screen has a negative view dy and turns the carousel down).
TEST_F(GameRankLayerTest, ADragOfMoreThanTenTurnsTheCarouselByOneCard) {
    // The seven cards follow from the centre c, counted round 24 levels: c-2 to c+2 for the first
    // five, then c-3 for both spares. Centre 0 gives 22, 23, 0, 1, 2 and twice 21. A finger moving
    // up adds 1 to the centre and one moving down subtracts 1, so 23 goes up to 0 and 0 goes down
    // to 23.
    struct Row {
        const char* what;
        int centre;
        float dy;
        int turnedTo;
        std::vector<int> cards;
    } rows[] = {
        {"no drag: centre 0 wraps its neighbours", 0, 0, 0, {22, 23, 0, 1, 2, 21, 21}},
        {"0 turned down", 0, -10.5f, 23, {21, 22, 23, 0, 1, 20, 20}},
        {"23 turned up", 23, 10.5f, 0, {22, 23, 0, 1, 2, 21, 21}},
        {"exactly 10 down does not turn", 5, -10, 5, {3, 4, 5, 6, 7, 2, 2}},
        {"exactly 10 up does not turn", 5, 10, 5, {3, 4, 5, 6, 7, 2, 2}},
        {"10.5 up turns", 5, 10.5f, 6, {4, 5, 6, 7, 8, 3, 3}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        freshCase();
        UserData::getInstance()->setUserMusicID(r.centre);
        GameRankLayer* rank = open();
        ASSERT_TRUE(ready(rank));
        // Taken before the drag, to compare with the place of the card once the turn is over.
        const eng::Vec2 centreCard = rank->getCard(2)->getPosition();
        dragBy(r.dy);
        EXPECT_EQ(rank->getCentreIndex(), r.turnedTo);
        EXPECT_EQ(rank->getCentreLevelId(), GameHelper::getLevelIdAt(r.turnedTo));
        // The centre changes as soon as the drag passes the limit, while the cards are still
        // moving. Input is blocked for that time, and a drag that doesn't turn must leave it open.
        EXPECT_EQ(rank->isInputReady(), r.turnedTo == r.centre) << "a turn blocks input";
        EXPECT_EQ(testing_support::played("effect/slide.mp3"), r.turnedTo != r.centre);
        // Slightly longer than the 0.2 s block, so the turn has finished.
        advance(0.25);
        EXPECT_TRUE(rank->isInputReady());
        EXPECT_EQ(rank->getCardLevelIndices(), r.cards);
        // After a turn the card nodes return to their starting places and take new levels instead.
        // Card 2 is thus the centre at full size and card 0 an outer one at half size, whatever
        // the centre level is.
        EXPECT_EQ(rank->getCard(2)->getPosition(), centreCard) << "the cards are back in their places";
        EXPECT_EQ(rank->getCard(2)->getScale(), 1.0f);
        EXPECT_EQ(rank->getCard(0)->getScale(), 0.5f);
        release();
    }
}

TEST_F(GameRankLayerTest, ACardShowsItsLevelsCoverFromTheLevelSheet) {
    UserData::getInstance()->setUserMusicID(3);
    GameRankLayer* rank = open();
    // 3 is a place in the carousel, not a level id. Covers, scores and boards go by level id, so
    // the tests convert it with getLevelIdAt().
    const int level = GameHelper::getLevelIdAt(3);
    auto* card = dynamic_cast<eng::Sprite*>(rank->getCard(2)->getChildByName("card"));
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->getSpriteFrame(), nullptr);
    EXPECT_EQ(card->getContentSize(), eng::Size(160, 160)) << "level " << level << "'s cover";
}

TEST_F(GameRankLayerTest, OnlyTouchesOnTheLeftThirtyPercentTurn) {
    UserData::getInstance()->setUserMusicID(5);
    GameRankLayer* rank = open();
    ASSERT_TRUE(ready(rank));
    // 0.3 * 1136 + 1 is 341.8, one point past the border. The drag of 50 is far over the limit of
    // 10, so the starting place alone can be what stops the turn.
    const eng::Vec2 right(0.3f * 1136 + 1, 320);
    press(right);
    move(right + eng::Vec2(0, 50));
    release();
    EXPECT_EQ(rank->getCentreIndex(), 5);
}

// The drag at 20 turns 5 to 6, the one at 25 falls in the block and is dropped, and the one at 30
// turns 6 to 7. That last move is just 5 beyond the move before it, so it turns because the
// distance counts from the start of the touch.
TEST_F(GameRankLayerTest, AHeldDragTurnsAgainOnceInputIsReady) {
    UserData::getInstance()->setUserMusicID(5);
    GameRankLayer* rank = open();
    ASSERT_TRUE(ready(rank));
    dragBy(20);
    EXPECT_EQ(rank->getCentreIndex(), 6);
    move(kCarousel + eng::Vec2(0, 25));
    EXPECT_EQ(rank->getCentreIndex(), 6) << "input is blocked for 0.2 s";
    advance(0.2);
    move(kCarousel + eng::Vec2(0, 30));
    EXPECT_EQ(rank->getCentreIndex(), 7) << "measured from where the touch began";
    release();
}

// In menu mode there is a time when the layer is in the scene but has no timeline. Touches and
// Back in that time must neither use the missing timeline nor be remembered, and the screen must
// still become ready afterwards.
TEST_F(GameRankLayerTest, TouchesBeforeTheTimelineExistsDoNothing) {
    GameRankLayer* rank = open(/*menuMode*/ true);  // the timeline comes after 0.5 s
    EXPECT_EQ(rank->getTimeline(), nullptr);
    press(kCarousel);
    move(kCarousel + eng::Vec2(0, 40));
    release();
    key(Key::KEY_BACK);
    EXPECT_FALSE(rank->isLeaving());
    EXPECT_TRUE(ready(rank));
}

TEST_F(GameRankLayerTest, BackActsOnceAndOnlyWhenInputIsReady) {
    NotificationRecorder posted({kNotificationBackMenu});
    GameRankLayer* rank = open();
    // Without this extra reference the layer could be destroyed when it leaves its parent, and the
    // loop below still calls getParent() on it. The release() at the end gives the reference back.
    rank->retain();  // watched until after it is gone
    key(Key::KEY_BACK);
    EXPECT_FALSE(rank->isLeaving()) << "before \"cdInOver\"";
    ASSERT_TRUE(ready(rank));
    key(Key::KEY_BACK);
    EXPECT_TRUE(rank->isLeaving());
    key(Key::KEY_BACK);
    tap(kCarousel);  // plays "in" again, whose "cdInOver" must not reopen input
    bool reopened = false;
    EXPECT_TRUE(advanceUntil(
        [&] {
            // Sampled at each check and kept, so input that opened for a moment and closed again
            // during the leaving is also caught. A look at the end alone would miss it.
            reopened = reopened || rank->isInputReady();
            return rank->getParent() == nullptr;
        },
        3));
    EXPECT_FALSE(reopened);
    // Back was pressed three times: once too early, once accepted and once while leaving. One
    // notification and one button sound show that just the second counted.
    EXPECT_EQ(posted.count(kNotificationBackMenu), 1);
    EXPECT_EQ(testing_support::playCount("effect/button.mp3"), 1);
    rank->release();
}

// Names up to 21 bytes stay whole. Longer ones lose three bytes at a time until at most 21 are
// left, then any split character is dropped and ".." is added. Eight three-byte characters and
// "ab" are 26 bytes: 23, then 20, which splits the seventh character, so 18 bytes remain.
TEST_F(GameRankLayerTest, NamesAreCutInThreeByteStepsAndNeverInsideACharacter) {
    const std::string cn = "\xE4\xB8\xAD";  // one three-byte character
    const std::string e = "\xC3\xA9";       // two bytes
    const std::string face = "\xF0\x9F\x98\x80";  // four bytes
    struct Row {
        const char* what;
        std::string name;
        std::string shown;
    } rows[] = {
        {"21 bytes whole", times("a", 21), times("a", 21)},
        {"22 bytes", times("a", 22), times("a", 19) + ".."},
        {"24 bytes", times("a", 24), times("a", 21) + ".."},
        {"25 bytes", times("a", 25), times("a", 19) + ".."},
        {"7 three-byte characters whole", times(cn, 7), times(cn, 7)},
        {"8 three-byte characters", times(cn, 8), times(cn, 7) + ".."},
        {"10 three-byte characters", times(cn, 10), times(cn, 7) + ".."},
        {"ASCII then three-byte", "a" + times(cn, 8), "a" + times(cn, 6) + ".."},
        {"three-byte then ASCII: the cut at 20 splits the 7th", times(cn, 8) + "ab", times(cn, 6) + ".."},
        {"two-byte: the cut at 19 splits the 10th", times(e, 11), times(e, 9) + ".."},
        {"four-byte: the cut at 21 splits the 6th", times(face, 6), times(face, 5) + ".."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string shown = GameRankLayer::setTextSlopOver(r.name);
        EXPECT_EQ(shown, r.shown);
        EXPECT_TRUE(validUtf8(shown));
        const int n = static_cast<int>(r.name.size());
        // An upper limit, not an exact size, because dropping a split character makes the text
        // shorter. For eleven two-byte characters the limit is 19 + 2 = 21 bytes and the text has
        // 18 + 2 = 20. Whole names get no allowance for the dots.
        EXPECT_LE(shown.size(), static_cast<size_t>(GameRankLayer::getTextShowSize(n)) + (n > 21 ? 2 : 0));
    }
}

TEST_F(GameRankLayerTest, TheCentreLevelsBoardFillsTheBoxesAndTheRows) {
    UserData::getInstance()->setUserMusicID(1);
    const int level = GameHelper::getLevelIdAt(1);
    // The player's own score comes from the save data, not from the board, and is stored by level
    // id.
    UserData::getInstance()->setSongHighSocore(level, 4321);
    LBMgr::Leaderboard* board = boardOfLevel(level);
    ASSERT_NE(board, nullptr);
    // Two separate lists: topPlayers feeds the three boxes and players feeds the table. One top
    // player against three boxes tests the empty boxes, which get an empty name and the score "0".
    board->topPlayers = {{"Ann", "900", 1}};
    // 1 << 33 is 8589934592, which doesn't fit in 32 bits, so a rank narrowed on its way to the
    // label would print as another number.
    board->players = {{"Ann", "900", 1}, {"Bo", "800", 2}, {"Cy", "700", int64_t{1} << 33}};
    GameRankLayer* rank = open();
    EXPECT_EQ(textOf(rank, "t_Myscore"), "4321");
    EXPECT_EQ(textOf(rank, "t_rank_name_1"), "Ann");
    EXPECT_EQ(textOf(rank, "t_ranking_score_1"), "900");
    for (const char* box : {"2", "3"}) {
        EXPECT_EQ(textOf(rank, std::string("t_rank_name_") + box), "");
        EXPECT_EQ(textOf(rank, std::string("t_ranking_score_") + box), "0");
    }
    eng::TableView* table = rank->getTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->getNumberOfCells(), 3);
    EXPECT_EQ(topRowName(rank), "Ann") << "the first entry on top";
    eng::TableViewCell* bottom = table->cellAtIndex(0);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(textOf(bottom, "t_rank_name"), "Cy");
    auto* ranking = GameHelper::findWidget<eng::ui::TextAtlas>(bottom, "ranking");
    ASSERT_NE(ranking, nullptr);
    EXPECT_EQ(ranking->getString(), "8589934592") << "a 64-bit rank prints whole";
    // y grows upwards, so the higher index has to lie above index 0 for the first entry to be on
    // top.
    EXPECT_TRUE(table->cellAtIndex(2)->getPositionY() > bottom->getPositionY());
}

TEST_F(GameRankLayerTest, ALevelWithoutABoardShowsItsScoreKeepsTheBoxesAndHasNoRows) {
    // The table names one board, for the level at index 1. The level at index 2, one turn away,
    // therefore has none.
    writeFixture("csv/lb.csv", "ID,NAME,KTID,GPID,NameTID,SCOREID\r\n1," + GameHelper::getLevelName(GameHelper::getLevelIdAt(1)) +
                                   ",kt_lb_01,CgkIdev0lb01EAIQ,TID_LB_1,101\r\n");
    UserData::getInstance()->setUserMusicID(1);
    const int unboarded = GameHelper::getLevelIdAt(2);
    UserData::getInstance()->setSongHighSocore(unboarded, 77);
    boardOfLevel(GameHelper::getLevelIdAt(1))->topPlayers = {{"Ann", "900", 1}};
    boardOfLevel(GameHelper::getLevelIdAt(1))->players = {{"Ann", "900", 1}};
    GameRankLayer* rank = open();
    ASSERT_TRUE(ready(rank));
    // Turns from index 1 to 2. The checks follow without advance(), so the score, the boxes and
    // the rows must be settled when the turn starts, not when the cards stop.
    dragBy(20);
    release();
    EXPECT_EQ(rank->getShownLevelId(), unboarded);
    EXPECT_EQ(textOf(rank, "t_Myscore"), "77");
    EXPECT_EQ(textOf(rank, "t_rank_name_1"), "Ann") << "the boxes keep their texts";
    // The table is emptied, not left as it was: the rows of the level before would otherwise pass
    // for this level's.
    EXPECT_EQ(rank->getTable()->getNumberOfCells(), 0);
}

TEST_F(GameRankLayerTest, FillerRowsTakeTheNicknameAndASeededScore) {
    UserData::getInstance()->setUserMusicID(1);
    GameRankLayer* rank = open();
    // A clone of the row template is filled, so the layer's own widget is left untouched.
    eng::ui::Widget* row = GameHelper::findWidget<eng::ui::Widget>(rank, "listItem")->clone();
    rank->updateListIetm(row, 2);
    EXPECT_EQ(textOf(row, "t_rank_name"), std::string(build_settings::kLeaderboardNickname) + "_" + std::to_string(rank->getCentreLevelId()));
    // Index 2 must print as rank 6, so the number shown is not simply the index plus one.
    EXPECT_EQ(GameHelper::findWidget<eng::ui::TextAtlas>(row, "ranking")->getString(), "6");
    const int score = std::stoi(textOf(row, "t_ranking_score"));
    // The score is computed, so the test checks its range, from 5000 up to but not including
    // 105000, and not one value.
    EXPECT_GE(score, 5000);
    EXPECT_LT(score, 105000);
}

TEST_F(GameRankLayerTest, AloneInItsSceneBackFadesToANewMainMenu) {
    // The scene holds nothing but the leaderboard, and the mode is left as create() sets it. With
    // no screen underneath to return to, Back must build a new menu scene.
    eng::Scene* own = eng::Scene::create();
    GameRankLayer* rank = GameRankLayer::create();
    EXPECT_TRUE(rank->getIsBackMenuScene());
    own->addChild(rank);
    runScene(own);
    ASSERT_TRUE(ready(rank));
    key(Key::KEY_BACK);
    // During the change the running scene is the fade itself, so the test waits for that and looks
    // inside it for the incoming menu. The menu becomes the running scene when the one-second fade
    // is over, which the last wait checks.
    ASSERT_TRUE(advanceUntil([] { return eng::Director::getInstance()->getRunningScene() != nullptr &&
                                         dynamic_cast<eng::TransitionFade*>(eng::Director::getInstance()->getRunningScene()); },
                             2));
    auto* fade = dynamic_cast<eng::TransitionFade*>(eng::Director::getInstance()->getRunningScene());
    EXPECT_FLOAT_EQ(fade->getDuration(), 1.0f);
    EXPECT_NE(layerOf<GameMenuScene>(fade->getInScene()), nullptr);
    EXPECT_TRUE(advanceUntil([this] { return runningLayer<GameMenuScene>() != nullptr; }, 2));
}

TEST_F(GameRankLayerTest, OverThePauseScreenBackFadesOutPostsBackMenuAndGivesTouchesBack) {
    StopUI* stop = StopUI::create(LevelData{{{}}, {{}}, 10, 16});
    ASSERT_NE(stop, nullptr);
    // The test adds the pause screen itself, so it also has to give it the tag.
    stop->setTag(kStopUITag);
    scene->addChild(stop);
    NotificationRecorder posted({kNotificationBackMenu});
    tap(GameHelper::findWidget<eng::ui::Widget>(stop, "rankPanel"));
    GameRankLayer* rank = nullptr;
    // The leaderboard is added some time after the tap, so the children are searched on each check
    // until it appears.
    ASSERT_TRUE(advanceUntil(
        [&] {
            for (eng::Node* child : stop->getChildren()) {
                if (auto* found = dynamic_cast<GameRankLayer*>(child)) rank = found;
            }
            return rank != nullptr;
        },
        3));
    EXPECT_FALSE(rank->getIsBackMenuScene());
    ASSERT_TRUE(ready(rank));
    key(Key::KEY_BACK);
    // The tag still names the rank button. Had Back gone through to the pause screen as well, it
    // would now be the home button's tag.
    EXPECT_EQ(stop->getLastButtonTag(), StopUI::kTagRank) << "the press stops at the leaderboard";
    eng::Node* black = nullptr;
    ASSERT_TRUE(advanceUntil(
        [&] {
            for (eng::Node* child : rank->getChildren()) {
                // The fade layer is recognised by its z-order; the cast after the loop confirms
                // that it is a colour layer.
                if (child->getLocalZOrder() == GameRankLayer::kFadeZ) black = child;
            }
            return black != nullptr;
        },
        2));
    ASSERT_NE(dynamic_cast<eng::LayerColor*>(black), nullptr);
    EXPECT_EQ(black->getContentSize(), eng::Size(1136, 640));
    EXPECT_LT(black->getOpacity(), 20);
    // Halfway through a fade of half a second the opacity would be about 127 of 255, inside the
    // limits of 100 and 160. Another 0.3 s goes past the end, where the notification is due.
    advance(0.25);
    EXPECT_GT(black->getOpacity(), 100);
    EXPECT_LT(black->getOpacity(), 160);
    EXPECT_EQ(posted.count(kNotificationBackMenu), 0) << "not before the fade ends";
    advance(0.3);
    EXPECT_EQ(posted.count(kNotificationBackMenu), 1);
    // The leaderboard has removed itself by now, so the pause screen's children are searched
    // instead of using the old pointer.
    for (eng::Node* child : stop->getChildren()) EXPECT_EQ(dynamic_cast<GameRankLayer*>(child), nullptr);
    EXPECT_TRUE(stop->getIsCanTouch());
    // The same key that stopped at the leaderboard before now reaches the pause screen, which
    // proves that its input was really given back and not just its touch flag.
    key(Key::KEY_BACK);
    EXPECT_EQ(stop->getLastButtonTag(), StopUI::kTagHome) << "the pause screen hears Back again";
}

}  // namespace
