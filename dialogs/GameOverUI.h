// The results screen (tag 128 in the run scene). Not yet built: only the creation interface
// and the run counters the play layer fills stand here (docs/pending.md).
#pragma once

#include <vector>

#include "run/RunLayer.h"

class GameOverUI : public RunLayer {
public:
    // The play layer fills the tally before the screen enters the scene.
    static GameOverUI* create(LevelData level);
    static GameOverUI* create(std::vector<std::vector<MAPS_INFO>> mapBuckets,
                              std::vector<std::vector<NOTE_INFO>> noteBuckets);
    // Adds the run's counters to the save data; pending.
    void taskArchive();

protected:
    friend class eng::Creator;
    GameOverUI() = default;
};
