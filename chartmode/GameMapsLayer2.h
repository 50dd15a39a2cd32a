// The chart-mode play layer of the world level (tag 125 in the run scene tagged 126). Not yet
// built: only the construction and pause interface the loading scene, the dialogs and the
// lifecycle call stand here (docs/pending.md); setNotes comes with the chart notes. Owned by
// the scene graph.
#pragma once

#include <cstdint>
#include <vector>

#include "run/RunLayer.h"

class GameMapsLayer2 : public PlayLayerBase {
public:
    static GameMapsLayer2* create(LevelData level);
    static GameMapsLayer2* create(uint64_t noteTotal, std::vector<std::vector<MAPS_INFO>> mapBuckets,
                                  std::vector<std::vector<NOTE_INFO>> noteBuckets);

protected:
    friend class eng::Creator;
    GameMapsLayer2() = default;
};
