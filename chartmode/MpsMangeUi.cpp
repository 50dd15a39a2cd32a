// The spawner before play: the checked copies of the chart, the fold of its columns into two
// lanes, the sweeps that thin lane 0 and drop lane 1, and the shaping pass.
#include "chartmode/MpsMangeUi.h"

#include <algorithm>
#include <cmath>

#include "chartmode/BeanNote.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"

namespace {

// Heights above the ground, px.
constexpr float kRingHeight = 40;
constexpr float kBigRingHeight = 60;
constexpr float kHoldHeight = 86;
// Spawn and far x beyond the screen's edges, px.
constexpr float kOffScreen = 200;

bool isHold(const BeanNote* note) { return note->getEndBeat() >= 1; }

// Chart columns 0 and 1 are lane 0, columns 2 and 3 lane 1; any other value stays.
int laneOfColumn(int column) {
    if (column == 1) return 0;
    if (column == 2 || column == 3) return 1;
    return column;
}

bool usableTempo(const BeatData& tempo) { return tempo.bpm > 0 && std::isfinite(tempo.bpm); }

bool usableNote(const BeanNote* note) {
    return note->beatDen != 0 && (!isHold(note) || note->endBeatDen != 0);
}

}  // namespace

MpsMangeUi* MpsMangeUi::create(const std::vector<BeanNote*>& notes, const std::vector<BeatData>& tempos,
                               int bgColorId) {
    return eng::createWith<MpsMangeUi>(
        [&](MpsMangeUi& spawner) {
            if (!spawner.init()) return false;
            spawner.takeChart(notes, tempos);
            return true;
        },
        bgColorId);
}

MpsMangeUi::~MpsMangeUi() {
    unschedule(kSpawnTimerKey);
    for (BeanNote* note : pendingNotes) note->release();
    for (eng::Sprite* sprite : liveNotes) sprite->release();
}

bool MpsMangeUi::init() { return BaseLayer::init(); }

void MpsMangeUi::takeChart(const std::vector<BeanNote*>& notes, const std::vector<BeatData>& tempos) {
    // Bad tempo data would give positions that are not finite and notes that never leave.
    for (const BeatData& tempo : tempos) {
        if (usableTempo(tempo)) {
            tempoList.push_back(tempo);
        } else {
            eng::log("note spawner: tempo segment at beat %d refused: bpm %g is not positive", tempo.beat,
                     static_cast<double>(tempo.bpm));
        }
    }
    for (BeanNote* note : notes) {
        if (!note) continue;
        if (!usableNote(note)) {
            eng::log("note spawner: note %d refused: a beat denominator is 0", note->getID());
            continue;
        }
        note->retain();
        pendingNotes.push_back(note);
    }
    viewSize = eng::Director::getInstance()->getVisibleSize();
    hitLineX = viewSize.width * 3 / 10;
    spawnState = 0;
    beatCounter = 0;
    isStarted = false;
    isDoubleHitOn = false;

    // Every spawner starts from the notes as loaded, so a restart plays the same notes.
    for (BeanNote* note : pendingNotes) {
        note->resetRunState();
        note->setWay(laneOfColumn(note->getColumn()));
    }
    holdSweep(0);
    holdSweep(1);
    sameTickSweep(0);
    sameTickSweep(1);
    removeLane(1);
}

void MpsMangeUi::holdSweep(int lane) {
    int holdStart = 0;
    int holdEnd = 0;
    size_t i = 0;
    while (i < pendingNotes.size()) {
        BeanNote* note = pendingNotes[i];
        if (note->getWay() != lane) {
            ++i;
            continue;
        }
        const int t = note->getBeat();
        const bool open = holdStart != 0 && holdEnd != 0;
        if (open && t <= holdEnd) {  // inside the hold
            dropPending(i);
            continue;
        }
        if (t > holdEnd && isHold(note)) {
            holdStart = t;
            holdEnd = note->getEndBeat();
            if (lane == 0) {
                // The lane-0 note right before a hold is set aside.
                for (size_t j = pendingNotes.size(); j-- > 0;) {
                    BeanNote* before = pendingNotes[j];
                    if (before->getWay() != 0 || before->getBeat() >= t) continue;
                    if (before->getBeat() == t - 1) before->setWay(1);
                    break;
                }
            }
            ++i;
            continue;
        }
        if (open) {
            if (t == holdEnd + 1) {
                if (lane == 0) {
                    note->setWay(1);
                } else {
                    dropPending(i);
                    holdStart = holdEnd = 0;
                    continue;
                }
            }
            holdStart = holdEnd = 0;
        }
        ++i;
    }
}

void MpsMangeUi::sameTickSweep(int lane) {
    // By index: a removal shifts the rest down, and the note after it is still looked at.
    long remembered = -1;
    size_t i = 0;
    while (i < pendingNotes.size()) {
        BeanNote* note = pendingNotes[i];
        if (note->getWay() != lane) {
            ++i;
            continue;
        }
        if (remembered >= 0 && pendingNotes[static_cast<size_t>(remembered)]->getBeat() == note->getBeat()) {
            BeanNote* kept = pendingNotes[static_cast<size_t>(remembered)];
            if (isHold(kept) || kept->getPassageway() > 0) {
                dropPending(i);
                continue;
            }
            dropPending(static_cast<size_t>(remembered));
            remembered = static_cast<long>(i) - 1;  // the new note, shifted down by one
            continue;  // i already names the next note
        }
        remembered = static_cast<long>(i);
        ++i;
    }
}

void MpsMangeUi::dropPending(size_t index) {
    pendingNotes[index]->release();
    pendingNotes.erase(pendingNotes.begin() + static_cast<long>(index));
}

void MpsMangeUi::removeLane(int lane) {
    auto inLane = [lane](BeanNote* note) { return note->getWay() == lane; };
    for (BeanNote* note : pendingNotes) {
        if (inLane(note)) note->release();
    }
    pendingNotes.erase(std::remove_if(pendingNotes.begin(), pendingNotes.end(), inLane), pendingNotes.end());
}

// ---- The judgements to come

float MpsMangeUi::tempoAtBeat(int beat) const {
    // start() takes the first segment; each later one comes when the beat counter reaches its
    // beat, before the notes of that beat are spawned (the notes of beat 0 come first).
    float bpm = tempoList.front().bpm;
    for (size_t i = 1; i < tempoList.size() && beat >= 1; ++i) {
        if (tempoList[i].beat <= beat) bpm = tempoList[i].bpm;
    }
    return bpm;
}

uint64_t MpsMangeUi::judgementCount() const {
    if (tempoList.empty() || pendingNotes.empty()) return 0;  // start() spawns nothing
    // Shaping gives every note its spawn point at W + 200; the travel to the hit line is fixed.
    const float speed = std::fabs(viewSize.width + kOffScreen - hitLineX) / kTravelTime;
    const size_t first = pendingNotes.front()->getPassageway() >= 1 ? 1 : 0;
    uint64_t count = 0;
    for (size_t i = first; i < pendingNotes.size(); ++i) {
        const BeanNote* note = pendingNotes[i];
        count += isHold(note) ? static_cast<uint64_t>(holdPieces(note, tempoAtBeat(note->beatInt), speed, false).count)
                              : 1;
    }
    return count;
}

// ---- Shapes

void MpsMangeUi::perInitNoteMap() {
    shapeLane(0);
    shapeLane(1);
}

void MpsMangeUi::shapeLane(int lane) {
    std::vector<BeanNote*> notes;
    for (BeanNote* note : pendingNotes) {
        if (note->getWay() == lane) notes.push_back(note);
    }
    const size_t count = notes.size();
    BeanNote* earlierLast = nullptr;  // of the group closed before

    // Closes notes[first, end) with spacing s; `closing` is the note that closed it.
    auto closeGroup = [&](size_t first, size_t end, int s, BeanNote* closing) {
        const int n = static_cast<int>(end - first);
        BeanNote* head = notes[first];
        if (earlierLast) s = std::min(s, head->getBeat() - earlierLast->getBeat());
        bool seenHold = false;
        for (size_t k = first; k < end; ++k) {
            BeanNote* note = notes[k];
            setNoteShapeByBeatD(s, n, note, 0, static_cast<int>(k - first), 0);
            if (seenHold) {
                if (isHold(note)) setShape(note, 5, kHoldHeight);
                else setShape(note, 2, kRingHeight);
            } else if (note->shape == 5) {
                seenHold = true;
            } else if (note->shape == 4 && earlierLast) {
                BeanNote* p = earlierLast;
                if (head->getBeat() - p->getBeat() > 1) {
                    if (isHold(p)) setShape(p, 5, kHoldHeight);
                    else setShape(p, 2, kRingHeight);
                } else {
                    if (isHold(p)) setShape(p, 5, kHoldHeight);
                    else setShape(p, 4, 0);
                    p->isSegmentStart = true;
                }
            }
        }
        head->isSegmentStart = true;
        head->groupLast = notes[end - 1];
        if (earlierLast) earlierLast->nextGroupFirst = head;
        earlierLast = notes[end - 1];
        if (closing == notes[count - 1]) {  // the lane's last note: the single-note rule
            if (isHold(closing)) setShape(closing, 5, kHoldHeight);
            else if (s <= 2) setShape(closing, 2, kRingHeight);
            else if (s == 3) setShape(closing, 1, 0);
            else setShape(closing, 3, kBigRingHeight);
        }
    };

    size_t groupFirst = 0;
    int spacing = 0;
    int previous = 0;
    size_t i = 0;
    while (i < count) {
        const int t = notes[i]->getBeat();
        if (spacing == 0 && previous != 0) spacing = t - previous;
        if (spacing == 0 || t - previous == spacing) {
            previous = t;
            if (i == count - 1) closeGroup(groupFirst, i + 1, spacing, notes[i]);
            ++i;
            continue;
        }
        closeGroup(groupFirst, i, spacing, notes[i]);
        if (i == count - 1) break;
        // The closing note starts the next group.
        groupFirst = i;
        spacing = 0;
        previous = 0;
    }
}

bool MpsMangeUi::setNoteShapeByBeatD(int spacing, int groupSize, BeanNote* note, float base, int index,
                                     float extra) {
    int shape;
    float height;
    float yOffset = base;
    bool firstOfDoubleHit = false;
    if (isHold(note)) {
        shape = 5;
        height = base + kHoldHeight;
    } else if (spacing <= 1 && groupSize >= 3) {
        shape = 4;
        firstOfDoubleHit = index == 0;
        height = firstOfDoubleHit ? 0 : base;
        yOffset = height;
    } else if (spacing <= 2) {
        shape = 2;
        height = base + kRingHeight + extra;
    } else if (spacing == 3) {
        shape = 1;
        height = base;
    } else {
        shape = 3;
        height = base + kBigRingHeight;
    }
    note->shape = shape;
    note->startPos = eng::Vec2(viewSize.width + kOffScreen, groundY + height);
    note->endPos = eng::Vec2(-kOffScreen, groundY + height);
    note->yOffset = yOffset;
    return firstOfDoubleHit;
}

void MpsMangeUi::setShape(BeanNote* note, int shape, float height) {
    note->shape = shape;
    note->startPos = eng::Vec2(viewSize.width + kOffScreen, groundY + height);
    note->endPos = eng::Vec2(-kOffScreen, groundY + height);
    note->yOffset = 0;
}

eng::Vec2 MpsMangeUi::getBeginPos(int) { return eng::Vec2(viewSize.width + kOffScreen, groundY); }

eng::Vec2 MpsMangeUi::getEndPos(int) { return eng::Vec2(-kOffScreen, groundY); }
