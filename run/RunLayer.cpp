#include "run/RunLayer.h"

#include <utility>

#include "chartmode/BeanNote.h"

bool RunLayer::init(LevelData level) {
    if (!eng::Layer::init()) return false;
    level_ = std::move(level);
    return true;
}

RunLayer::~RunLayer() {
    for (BeanNote* note : chartNotes_) note->release();
}

void RunLayer::setChartNotes(const std::vector<BeanNote*>& notes, const std::vector<BeatData>& tempos) {
    // Retain first: the new list may share notes with the old one.
    for (BeanNote* note : notes) note->retain();
    for (BeanNote* note : chartNotes_) note->release();
    chartNotes_ = notes;
    chartTempos_ = tempos;
}
