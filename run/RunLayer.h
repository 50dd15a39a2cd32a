// The layers of a run that hold its level and tally: both play layers, the pause screen and
// the results screen. Each keeps its own copy of the level, taken at create.
#pragma once

#include "core/ui/BaseLayer.h"
#include "core/ui/PlayLayerControl.h"
#include "run/RunRecords.h"

class RunLayer : public BaseLayer {
public:
    using eng::Layer::init;
    bool init(LevelData level);

    LevelData& level() { return level_; }
    const LevelData& level() const { return level_; }
    void setNoteEndBeat(int beat) { level_.noteEndBeat = beat; }
    RunTally& tally() { return tally_; }
    const RunTally& tally() const { return tally_; }

protected:
    RunLayer() = default;

private:
    LevelData level_;
    RunTally tally_;
};

// What the song-level and chart-mode play layers share, with the pause flag the lifecycle
// reaches through PlayLayerControl.
class PlayLayerBase : public RunLayer, public PlayLayerControl {
public:
    void gamePause() override { isPause = true; }
    void gaemContinue() override { isPause = false; }
    bool isGamePaused() const override { return isPause; }

    bool isPause = false;

protected:
    PlayLayerBase() = default;
};
