#include "chartmode/BeanNote.h"

BeanNote* BeanNote::create(int id, int beat, int category, int way, float bpm, float tickExact,
                           float endTickExact) {
    BeanNote* note = new BeanNote();
    if (!note->init(id, beat, category, way)) {
        delete note;
        return nullptr;
    }
    note->id = id;
    note->beat = beat;
    note->category = category;
    note->way = way;
    note->column = way;
    note->bpm = bpm;
    note->tickExact = tickExact;
    note->endTickExact = endTickExact;
    note->autorelease();
    return note;
}

bool BeanNote::init(int, int, int, int) { return eng::Node::init(); }

void BeanNote::resetRunState() {
    noteState = 0;
    touchId = -1;
    yOffset = 0;
    groupLast = nullptr;
    isSegmentStart = false;
}
