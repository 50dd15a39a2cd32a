// The song-level play layer (tag 125 in the run scene tagged 126). Not yet built: only the
// construction and pause interface the loading scene, the dialogs and the lifecycle call
// stand here (docs/pending.md). Owned by the scene graph.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ui/BaseLayer.h"
#include "core/ui/PlayLayerControl.h"
#include "run/LevelRecords.h"

namespace eng {
class Scene;
}

class GameMapsLayer : public BaseLayer, public PlayLayerControl {
public:
    static GameMapsLayer* create(uint64_t noteTotal, std::vector<std::vector<MAPS_INFO>> mapBuckets,
                                 std::vector<std::vector<NOTE_INFO>> noteBuckets);
    // A scene tagged 126 holding a new layer tagged 125.
    static eng::Scene* createScene(uint64_t noteTotal, std::vector<std::vector<MAPS_INFO>> mapBuckets,
                                   std::vector<std::vector<NOTE_INFO>> noteBuckets);

    using eng::Layer::init;
    bool init(uint64_t noteTotal, std::vector<std::vector<MAPS_INFO>> mapBuckets,
              std::vector<std::vector<NOTE_INFO>> noteBuckets);
    void setNoteEndBeat(int beat) { noteEndBeat = beat; }

    void gamePause() override;
    void gaemContinue() override;
    bool isGamePaused() const override { return isPause; }

    bool isPause = false;

protected:
    friend class eng::Creator;
    GameMapsLayer() = default;

private:
    uint64_t noteTotal = 0;
    int noteEndBeat = 0;
    std::vector<std::vector<MAPS_INFO>> mapBuckets;
    std::vector<std::vector<NOTE_INFO>> noteBuckets;
};
