// The layers of a run that hold its level and tally: both play layers, the pause screen and
// the results screen. Each keeps its own copy of the level, taken at create.
#pragma once

#include <vector>

#include "core/ui/BaseLayer.h"
#include "core/ui/PlayLayerControl.h"
#include "run/ChartFile.h"
#include "run/RunRecords.h"

class BeanNote;

class RunLayer : public BaseLayer {
public:
    using eng::Layer::init;
    bool init(LevelData level);

    LevelData& level() { return level_; }
    const LevelData& level() const { return level_; }
    void setNoteEndBeat(int beat) { level_.noteEndBeat = beat; }
    RunTally& tally() { return tally_; }
    const RunTally& tally() const { return tally_; }

    // A chart run's notes and tempo segments, kept for a rebuild (empty for a song level).
    // Each note is retained while it is held here; the notes are kept as given, not reset.
    void setChartNotes(const std::vector<BeanNote*>& notes, const std::vector<BeatData>& tempos);
    const std::vector<BeanNote*>& chartNotes() const { return chartNotes_; }
    const std::vector<BeatData>& chartTempos() const { return chartTempos_; }

protected:
    RunLayer() = default;
    ~RunLayer() override;

private:
    LevelData level_;
    RunTally tally_;
    std::vector<BeanNote*> chartNotes_;
    std::vector<BeatData> chartTempos_;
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
