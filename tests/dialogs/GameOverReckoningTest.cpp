// The results arithmetic as a table: score, grade, the run's gold and the one path that grants it.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/GameOverReckoning.h"

namespace {

using reckoning::GoldPath;

// One row of the table: the run and the surroundings first, then the four expected results.
struct Case {
    const char* name;
    int perfect, cool, pass, miss;
    // The chart's note count, which the perfect hits are divided by for the grade. It may be 0;
    // that row expects the lowest grade and no division error.
    uint64_t total;
    int progress;
    bool rewardTaken, offerDrawn, videoReady;
    // A perfect hit is worth 100 and a cool one 60: 10 perfect and 5 cool give 1300. Passes and
    // misses add nothing.
    int score;
    const char* grade;
    // In play model 2 a perfect hit pays 2 and a cool one 1, so 10 and 5 give 25. A first full
    // completion triples it: 40 perfect pay 80, and 240 with the reward not yet taken.
    int runGold;
    GoldPath path;
};

// The grade rows sit on both sides of a limit: 69 gives c and 70 b, 84 s and 85 ss, 89 ss and 90
// sss. The path rows change one condition at a time: the double offer needs the draw, a ready
// video and enough gold, with 40 refused and 50 accepted. A run without gold ends in None, even at
// 100 percent.
const Case kCases[] = {
    {"a failed run, offer not drawn", 10, 5, 0, 0, 60, 60, false, false, true, 1300, "score_value_c.png", 25, GoldPath::AtOnce},
    {"first full completion triples", 40, 0, 0, 10, 50, 100, false, false, true, 4000, "score_value_s.png", 240, GoldPath::FinishReward},
    {"the same again, reward taken", 40, 0, 0, 10, 50, 100, true, false, true, 4000, "score_value_s.png", 80, GoldPath::AtOnce},
    {"84 of 100", 84, 0, 0, 16, 100, 50, true, false, false, 8400, "score_value_s.png", 168, GoldPath::AtOnce},
    {"85 of 100", 85, 0, 0, 15, 100, 50, true, false, false, 8500, "score_value_ss.png", 170, GoldPath::AtOnce},
    {"89 of 100", 89, 0, 0, 11, 100, 50, true, false, false, 8900, "score_value_ss.png", 178, GoldPath::AtOnce},
    {"90 of 100", 90, 0, 0, 10, 100, 50, true, false, false, 9000, "score_value_sss.png", 180, GoldPath::AtOnce},
    {"75 of 100", 75, 0, 0, 25, 100, 50, true, false, false, 7500, "score_value_a.png", 150, GoldPath::AtOnce},
    {"70 of 100", 70, 0, 0, 30, 100, 50, true, false, false, 7000, "score_value_b.png", 140, GoldPath::AtOnce},
    {"69 of 100", 69, 0, 0, 31, 100, 50, true, false, false, 6900, "score_value_c.png", 138, GoldPath::AtOnce},
    {"cool hits do not grade", 0, 100, 0, 0, 100, 50, true, false, false, 6000, "score_value_c.png", 100, GoldPath::AtOnce},
    {"note total 0", 10, 0, 0, 0, 0, 50, false, false, false, 1000, "score_value_c.png", 20, GoldPath::AtOnce},
    {"drawn, 40 gold: not worth a video", 20, 0, 0, 5, 100, 30, false, true, true, 2000, "score_value_c.png", 40, GoldPath::AtOnce},
    {"drawn, 50 gold, video ready", 25, 0, 0, 5, 100, 30, false, true, true, 2500, "score_value_c.png", 50, GoldPath::DoubleOffer},
    {"drawn, 50 gold, no video", 25, 0, 0, 5, 100, 30, false, true, false, 2500, "score_value_c.png", 50, GoldPath::AtOnce},
    {"no hits at all", 0, 0, 3, 7, 10, 20, false, true, true, 0, "score_value_c.png", 0, GoldPath::None},
    {"no hits at 100 %", 0, 0, 0, 10, 10, 100, false, false, true, 0, "score_value_c.png", 0, GoldPath::None},
};

TEST(GameOverReckoningTest, ScoreGradeGoldAndPath) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RunTally run;
        run.perfectCount = c.perfect;
        run.coolCount = c.cool;
        run.passCount = c.pass;
        run.missCount = c.miss;
        run.progressPercent = c.progress;
        const int model = 2;
        EXPECT_EQ(reckoning::score(run), c.score);
        // Wrapped in a string so that the text is compared and not the pointer.
        EXPECT_EQ(std::string(reckoning::gradeFrame(reckoning::gradePercent(run, c.total))), c.grade);
        // The amount computed here is handed on to goldPath(), so the path is judged on the real
        // result and not on the table's figure.
        const int gold = reckoning::runGold(run, c.rewardTaken, model);
        EXPECT_EQ(gold, c.runGold);
        EXPECT_EQ(reckoning::goldPath(run, c.rewardTaken, model, c.offerDrawn, c.videoReady, gold), c.path);
    }
}

// The last decimal digit decides, and 0 to 3 win: 1234563 ends in 3 and is drawn, 1234567 ends in
// 7 and is not. At progress 100 even a 0 is refused.
TEST(GameOverReckoningTest, TheDoubleGoldDrawIsFourInTenAndNeverAtFullProgress) {
    const struct {
        int value, progress;
        bool drawn;
    } draws[] = {{0, 99, true}, {3, 50, true}, {13, 50, true}, {4, 50, false}, {9, 0, false},
                 {0, 100, false}, {1234563, 10, true}, {1234567, 10, false}};
    for (const auto& d : draws) {
        EXPECT_EQ(reckoning::drawsDoubleGoldOffer(d.value, d.progress), d.drawn) << d.value << " at " << d.progress;
    }
}

TEST(GameOverReckoningTest, PlayModelOneHalvesAndNeverTriples) {
    RunTally run;
    run.perfectCount = 10;
    run.coolCount = 5;
    run.progressPercent = 100;
    // 10 x 2 + 5 is 25, and half of it is cut down to 12. Full progress with the reward not taken
    // would triple in model 2; here the gold is simply paid at once.
    EXPECT_EQ(reckoning::runGold(run, false, 1), 12);
    EXPECT_EQ(reckoning::goldPath(run, false, 1, false, true, 12), GoldPath::AtOnce);
}

}  // namespace
