// The in-run pause screen (tag 127 in the run scene). Not yet built: only the creation
// interface and the run figures the play layer writes stand here (docs/pending.md).
#pragma once

#include <vector>

#include "run/RunLayer.h"

class StopUI : public RunLayer {
public:
    // Keeps a copy of the level for a restart; does not show itself. The play layer writes the
    // tally right after create.
    static StopUI* create(LevelData level);
    static StopUI* create(std::vector<std::vector<MAPS_INFO>> mapBuckets,
                          std::vector<std::vector<NOTE_INFO>> noteBuckets);
    // The level's last beat, as setNoteEndBeat stored it.
    int getNoteEndBeat() const { return level().noteEndBeat; }

protected:
    friend class eng::Creator;
    StopUI() = default;
};
