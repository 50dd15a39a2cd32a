// The results screen's record of a run: the counters per role and level and per level, the best
// completion, and the save on disk.
#include <gtest/gtest.h>

#include "core/save/UserData.h"
#include "dialogs/GameOverUI.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;

// Builds a results dialog with a tally filled by hand, so that each test decides what the run
// scored before taskArchive() writes it to the save.
class GameOverUITest : public Harness {
protected:
    static GameOverUI* results(int perfect, int cool, int progress, int complete) {
        GameOverUI* over = GameOverUI::create(LevelData{{{}}, {{}}, 50, 16});
        EXPECT_NE(over, nullptr);
        RunTally& run = over->tally();
        // Jumps, flights and glides are fixed at 3, 2 and 1, so two archived runs must add up to
        // 6, 4 and 2.
        run.perfectCount = perfect;
        run.coolCount = cool;
        run.jumpCount = 3;
        run.flightCount = 2;
        run.glideCount = 1;
        run.completeCount = complete;
        run.progressPercent = progress;
        return over;
    }
};

TEST_F(GameOverUITest, TaskArchiveAddsTheRunAndKeepsTheBestCompletion) {
    UserData* data = UserData::getInstance();
    data->setUserMusicID(1);  // level 1
    const int role = data->getUserRoleID();
    results(10, 5, 100, 1)->taskArchive();
    results(4, 1, 60, 0)->taskArchive();
    struct Counter {
        const char* name;
        // The tally's coolCount is saved under "good": 5 + 1 = 6. Perfect is 10 + 4 = 14, and
        // complete is 1 + 0 because the second run did not finish.
        int sum;
    } counters[] = {{"complete", 1}, {"perfect", 14}, {"good", 6}, {"jump", 6}, {"glide", 2}, {"flight", 4}};
    // The counters reach the file: a fresh save data reads them back.
    UserData::destroyInstance();
    // The old pointer is dead once the instance is destroyed, so it has to be fetched again before
    // any read.
    data = UserData::getInstance();
    for (const Counter& c : counters) {
        EXPECT_EQ(data->getLevelDate(1, c.name), c.sum) << c.name;
        EXPECT_EQ(data->getRoleTaskDate(role, 1, c.name), c.sum) << c.name;
        EXPECT_EQ(data->getLevelDate(7, c.name), 0) << c.name << ": another level";
    }
    EXPECT_EQ(data->getLevelDate(1, "Completeness"), 100) << "the best is kept";
    EXPECT_EQ(data->getMusicCompletionOrModel(1, 2), 100);
}

TEST_F(GameOverUITest, AChartRunIsRecordedUnderTheFirstLevelOfTheOrder) {
    UserData* data = UserData::getInstance();
    data->setUserMusicID(5);
    data->playMode = 2;
    data->setIsFreeMusicRuning(true);
    // The chosen music is 5, yet the dialog reports index 0 and level 7, and the free-music flag
    // is already down before anything is archived.
    GameOverUI* over = results(7, 0, 40, 0);
    EXPECT_EQ(over->getMusicIndex(), 0);
    EXPECT_EQ(over->getLevelId(), 7);
    EXPECT_FALSE(data->getIsFreeMusicRuning());
    over->taskArchive();
    EXPECT_EQ(data->getLevelDate(7, "perfect"), 7);
    EXPECT_EQ(data->getLevelDate(7, "Completeness"), 40);
    EXPECT_EQ(data->getMusicCompletionOrModel(7, 2), 40);
}

}  // namespace
