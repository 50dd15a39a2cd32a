// The in-run pause screen (tag 127 in the run scene). Not yet built: only the creation
// interface and the run figures the play layer writes stand here (docs/pending.md).
#pragma once

#include <cstdint>
#include <vector>

#include "core/ui/BaseLayer.h"
#include "run/LevelRecords.h"

class StopUI : public BaseLayer {
public:
    // Keeps copies of the level's buckets for a restart; does not show itself.
    static StopUI* create(std::vector<std::vector<MAPS_INFO>> mapBuckets,
                          std::vector<std::vector<NOTE_INFO>> noteBuckets);
    using eng::Layer::init;
    bool init(std::vector<std::vector<MAPS_INFO>> mapBuckets, std::vector<std::vector<NOTE_INFO>> noteBuckets);
    void setNoteEndBeat(int beat) { noteEndBeat = beat; }

    // Written by the play layer right after create.
    int32_t perfectCount = 0, coolCount = 0, passCount = 0, missCount = 0;
    uint64_t noteTotal = 0;
    int32_t progressPercent = 0;

protected:
    friend class eng::Creator;
    StopUI() = default;

private:
    int noteEndBeat = 0;
    std::vector<std::vector<MAPS_INFO>> mapBuckets;
    std::vector<std::vector<NOTE_INFO>> noteBuckets;
};
