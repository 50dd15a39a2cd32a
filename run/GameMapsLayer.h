// The song-level play layer (tag 125 in the run scene tagged 126). Not yet built: only the
// construction and pause interface the loading scene, the dialogs and the lifecycle call
// stand here (docs/pending.md). Owned by the scene graph.
#pragma once

#include <cstdint>
#include <vector>

#include "run/RunLayer.h"

namespace eng {
class Scene;
}

class GameMapsLayer : public PlayLayerBase {
public:
    static GameMapsLayer* create(LevelData level);
    static GameMapsLayer* create(uint64_t noteTotal, std::vector<std::vector<MAPS_INFO>> mapBuckets,
                                 std::vector<std::vector<NOTE_INFO>> noteBuckets);
    // A scene tagged 126 holding a new layer tagged 125.
    static eng::Scene* createScene(LevelData level);
    static eng::Scene* createScene(uint64_t noteTotal, std::vector<std::vector<MAPS_INFO>> mapBuckets,
                                   std::vector<std::vector<NOTE_INFO>> noteBuckets);

protected:
    friend class eng::Creator;
    GameMapsLayer() = default;
};
