// The results screen (tag 128 in the run scene). Not yet built: only the creation interface,
// the run counters the play layer fills and the recording of the run (taskArchive) stand here
// (docs/pending.md).
#pragma once

#include <vector>

#include "run/RunLayer.h"

class GameOverUI : public RunLayer {
public:
    // The play layer fills the tally before the screen enters the scene.
    static GameOverUI* create(LevelData level);
    static GameOverUI* create(std::vector<std::vector<MAPS_INFO>> mapBuckets,
                              std::vector<std::vector<NOTE_INFO>> noteBuckets);
    bool init(LevelData level);
    // Adds the run's counters to the save data per role and level and per level, keeps the
    // best completion and saves; once, right after the counters are filled.
    void taskArchive();

    // The entry of the level order the run is recorded under (0 in chart mode), and its level.
    int getMusicIndex() const { return musicIndex; }
    int getLevelId() const;

protected:
    friend class eng::Creator;
    GameOverUI() = default;

private:
    int musicIndex = 0;
};
