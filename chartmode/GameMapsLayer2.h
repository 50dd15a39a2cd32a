// The chart-mode play layer of the world level (tag 125 in the run scene tagged 126). Not yet
// built: only the construction and pause interface the loading scene, the dialogs and the
// lifecycle call stand here (docs/pending.md); setNotes comes with the chart notes. Owned by
// the scene graph.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ui/BaseLayer.h"
#include "core/ui/PlayLayerControl.h"
#include "run/LevelRecords.h"

class GameMapsLayer2 : public BaseLayer, public PlayLayerControl {
public:
    static GameMapsLayer2* create(uint64_t noteTotal, std::vector<std::vector<MAPS_INFO>> mapBuckets,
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
    GameMapsLayer2() = default;

private:
    uint64_t noteTotal = 0;
    int noteEndBeat = 0;
    std::vector<std::vector<MAPS_INFO>> mapBuckets;
    std::vector<std::vector<NOTE_INFO>> noteBuckets;
};
