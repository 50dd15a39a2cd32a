// One note of a world-level chart: its chart data (position as a beat triple and in ticks,
// kind, column) and, once a run has begun, its run state (shape, path, speeds, judgement).
// Ticks are beats × the chart's divide; speeds px per second. Reference-counted: every list
// that holds a note retains it; the note track's sprites carry it as user data.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class BeanNote : public eng::Node {
public:
    // category 1 tap, 2 hold. way starts as the chart column; tickExact and endTickExact are
    // the unrounded ticks (0 end for a tap). Autoreleased; null when init fails.
    static BeanNote* create(int id, int beat, int category, int way, float bpm, float tickExact,
                            float endTickExact);

    // The plain node set-up; the four arguments are ignored.
    using eng::Node::init;
    virtual bool init(int, int, int, int);

    // Back to the state of a note no run has touched, for the rebuilt run of a restart.
    void resetRunState();

    int getID() const { return id; }
    int getBeat() const { return beat; }
    int getCategory() const { return category; }
    // The lane: the chart column until a spawner folds it, 0 or 1 afterwards.
    int getWay() const { return way; }
    void setWay(int value) { way = value; }
    // The column as the chart gave it (0 for a kept lane-change entry). Every spawner folds
    // from it, so a restarted run plays the same notes however the lane was rewritten.
    int getColumn() const { return column; }
    int getPassageway() const { return passageway; }
    void setPassageway(int value) { passageway = value; }
    // A hold's rounded end tick; a note is a hold exactly when it is 1 or more.
    int getEndBeat() const { return endBeat; }
    void setEndBeat(int value) { endBeat = value; }
    int getEndWay() const { return endWay; }
    void setEndWay(int value) { endWay = value; }
    float getBpm() const { return bpm; }
    int getIsNeedTouch() const { return isNeedTouch; }
    void setIsNeedTouch(int value) { isNeedTouch = value; }
    std::vector<std::string> getEffectNames() const { return effectNames; }
    void setEffectNames(const std::vector<std::string>& names) { effectNames = names; }
    std::string getEffectBgmName() const { return effectBgmName; }
    void setEffectBgmName(const std::string& name) { effectBgmName = name; }

    // Written by the loading scene.
    float tickExact = 0;
    float endTickExact = 0;
    int beatInt = 0;  // the beat triple [beatInt, beatNum, beatDen]
    float beatNum = 0;
    float beatDen = 0;
    int endBeatInt = 0;  // a hold's end triple; never read for a tap
    float endBeatNum = 0;
    float endBeatDen = 0;

    // Written by the spawner and the judge.
    eng::Vec2 startPos;
    eng::Vec2 endPos;
    float holdKey = 0;     // identifies the pieces of one hold
    float startDelay = 0;  // seconds a hold piece waits before it moves
    bool isHoldHead = false;
    bool isHoldTail = false;
    float speedX = 0;  // leftwards
    float speedY = 0;  // downwards
    int noteState = 0;  // 0 live, 1 held, 2 done
    int touchId = -1;   // the touch holding a hold piece, -1 for none
    int shape = 0;      // 1 pillar, 2 small ring, 3 big ring, 4 double-hit, 5 hold
    float yOffset = 0;
    BeanNote* groupLast = nullptr;       // non-owning: a note of the same list
    BeanNote* nextGroupFirst = nullptr;  // non-owning: a note of the same list
    bool isSegmentStart = false;

protected:
    friend class eng::Creator;
    BeanNote() = default;

private:
    int id = 0;
    int beat = 0;  // the rounded tick
    int category = 1;
    int way = 0;
    int column = 0;
    int passageway = 0;
    int endBeat = 0;
    int endWay = 0;
    float bpm = 0;
    int isNeedTouch = 1;
    std::vector<std::string> effectNames;
    std::string effectBgmName;
};
