/*
 * Checks how level data and run counts travel between the play layers and the dialogs that follow
 * them. Four layer types are created from the same small buckets and must hold them unchanged; a
 * play layer's level and tally are then handed to the results screen by copy. The last test drives
 * pausing through the control interface instead of the concrete layer.
 */
#include "run/RunLayer.h"

#include <gtest/gtest.h>

#include "chartmode/GameMapsLayer2.h"
#include "dialogs/GameOverUI.h"
#include "dialogs/StopUI.h"
#include "run/GameMapsLayer.h"
#include "tests/support/Harness.h"

namespace {

class RunLayerTest : public testing_support::Harness {
protected:
    // Bucket 0 is empty and bucket 1 holds the piece, the reverse of notes(), so a dropped empty
    // bucket or a changed order shows up in expectLevel.
    static MapBuckets maps() {
        MAPS_INFO piece;
        piece.imageID = 3;
        return {{}, {piece}};
    }
    static NoteBuckets notes() {
        NOTE_INFO note;
        note.beat = 16;
        return {{note}, {}};
    }
    static void expectLevel(const RunLayer* layer, uint64_t noteTotal, const char* name) {
        ASSERT_NE(layer, nullptr) << name;
        const LevelData& level = layer->level();
        // The sizes are asserted before the elements are read, since indexing a missing bucket
        // would be undefined behaviour.
        ASSERT_EQ(level.mapBuckets.size(), 2u) << name;
        ASSERT_EQ(level.mapBuckets[1].size(), 1u) << name;
        EXPECT_EQ(level.mapBuckets[1][0].imageID, 3) << name;
        ASSERT_EQ(level.noteBuckets.size(), 2u) << name;
        EXPECT_EQ(level.noteBuckets[0][0].beat, 16) << name;
        EXPECT_EQ(level.noteTotal, noteTotal) << name;
        EXPECT_EQ(level.noteEndBeat, 0) << name;
    }
};

// The play layers take the note total as their first argument; the two dialogs take none and must
// report 0.
TEST_F(RunLayerTest, TheBucketCreatesKeepTheLevelTheyAreGiven) {
    expectLevel(GameMapsLayer::create(12, maps(), notes()), 12, "song level");
    expectLevel(GameMapsLayer2::create(12, maps(), notes()), 12, "chart");
    expectLevel(StopUI::create(maps(), notes()), 0, "pause screen");
    expectLevel(GameOverUI::create(maps(), notes()), 0, "results screen");
}

TEST_F(RunLayerTest, ThePlayLayerHandsItsLevelAndTallyToTheResultsScreen) {
    // The last two values are noteTotal and noteEndBeat, in that order; the end beat can only be
    // given through LevelData, as the bucket creates leave it at 0.
    GameMapsLayer* play = GameMapsLayer::create(LevelData{maps(), notes(), 7, 400});
    ASSERT_NE(play, nullptr);
    play->tally().perfectCount = 5;
    play->tally().jumpCount = 2;
    play->tally().progressPercent = 60;

    GameOverUI* results = GameOverUI::create(play->level());
    ASSERT_NE(results, nullptr);
    // The level goes in at creation, but the tally has to be assigned afterwards, through the
    // reference that tally() returns.
    results->tally() = play->tally();
    EXPECT_EQ(results->level().noteTotal, 7u);
    EXPECT_EQ(results->level().noteEndBeat, 400);
    EXPECT_EQ(results->tally().perfectCount, 5);
    EXPECT_EQ(results->tally().jumpCount, 2);
    EXPECT_EQ(results->tally().progressPercent, 60);
    EXPECT_EQ(results->tally().missCount, 0);

    play->tally().missCount = 1;
    EXPECT_EQ(results->tally().missCount, 0) << "each holder keeps its own copy";
}

TEST_F(RunLayerTest, PlayLayersPauseThroughTheirControl) {
    GameMapsLayer2* chart = GameMapsLayer2::create(LevelData{maps(), notes(), 0, 0});
    ASSERT_NE(chart, nullptr);
    // The calls go through the base pointer while isPause is read on the layer, which shows that
    // both views share one pause state.
    PlayLayerControl* control = chart;
    EXPECT_FALSE(control->isGamePaused());
    control->gamePause();
    EXPECT_TRUE(chart->isPause);
    control->gaemContinue();
    EXPECT_FALSE(control->isGamePaused());
}

}  // namespace
