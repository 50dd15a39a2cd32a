/*
 * Builds chart notes from their chart values and returns a note's run state to its start, so that
 * the same objects can be played again.
 */
#include "chartmode/BeanNote.h"

BeanNote* BeanNote::create(int id, int beat, int category, int way, float bpm, float tickExact,
                           float endTickExact) {
    return eng::createWith<BeanNote>([&](BeanNote& note) {
        if (!note.init(id, beat, category, way)) return false;
        note.id = id;
        note.beat = beat;
        note.category = category;
        note.way = way;
        // Both begin as the chart column; setWay later changes way alone.
        note.column = way;
        note.bpm = bpm;
        note.tickExact = tickExact;
        note.endTickExact = endTickExact;
        return true;
    });
}

bool BeanNote::init(int, int, int, int) { return eng::Node::init(); }

void BeanNote::resetRunState() {
    noteState = 0;
    touchId = -1;
    yOffset = 0;
    groupLast = nullptr;
    isSegmentStart = false;
}
