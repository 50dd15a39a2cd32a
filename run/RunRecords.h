// What a run is played from and what it counts, as the play layers, the pause screen and the
// results screen each keep them: plain values, copied from one holder to the next.
#pragma once

#include <cstdint>

#include "run/LevelRecords.h"

// A loaded level: its per-screen buckets, the notes that count and the beat its last note
// starts on.
struct LevelData {
    MapBuckets mapBuckets;
    NoteBuckets noteBuckets;
    uint64_t noteTotal = 0;
    int noteEndBeat = 0;
};

// A run's counters so far: the judgements, the moves and how far it got (percent).
struct RunTally {
    int32_t perfectCount = 0, coolCount = 0, passCount = 0, missCount = 0;
    int32_t jumpCount = 0, flightCount = 0, glideCount = 0, completeCount = 0;
    int32_t progressPercent = 0;
};
