// The results screen (tag 128 in the run scene). Not yet built: only the creation interface
// and the run counters the play layer fills stand here (docs/pending.md).
#pragma once

#include <cstdint>
#include <vector>

#include "core/ui/BaseLayer.h"
#include "run/LevelRecords.h"

class GameOverUI : public BaseLayer {
public:
    static GameOverUI* create(std::vector<std::vector<MAPS_INFO>> mapBuckets,
                              std::vector<std::vector<NOTE_INFO>> noteBuckets);
    using eng::Layer::init;
    bool init(std::vector<std::vector<MAPS_INFO>> mapBuckets, std::vector<std::vector<NOTE_INFO>> noteBuckets);
    void setNoteEndBeat(int beat) { noteEndBeat = beat; }
    // Adds the run's counters to the save data; pending.
    void taskArchive();

    // Filled by the play layer before the screen enters the scene.
    int32_t perfectCount = 0, coolCount = 0, passCount = 0, missCount = 0;
    uint64_t noteTotal = 0;
    int32_t jumpCount = 0, flightCount = 0, glideCount = 0, completeCount = 0;
    int32_t progressPercent = 0;

protected:
    friend class eng::Creator;
    GameOverUI() = default;

private:
    int noteEndBeat = 0;
    std::vector<std::vector<MAPS_INFO>> mapBuckets;
    std::vector<std::vector<NOTE_INFO>> noteBuckets;
};
