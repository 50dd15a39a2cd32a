// One row of a level's beat chart as the level editor reads it: the note's beat, kind, lanes,
// end, tempo, touch kind and effect sounds. Beats and chart values, no behaviour. A node only
// for its reference count: the chart reader's row list and the editor's note layer each hold it.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"

class GameBarrierData : public eng::Node {
public:
    // Needs touch 1, end beat 0, end way 0, no effect names. Autoreleased; null when the node
    // cannot be initialised.
    static GameBarrierData* create(int id, int beat, int category, int way, int passageway, float bpm,
                                   int touchType);

    int getID() const { return id; }
    int getBeat() const { return beat; }
    int getCategory() const { return category; }  // 1 jump, 3 long press, 4 sprint start, 5 sprint end
    int getWay() const { return way; }
    int getPassageway() const { return passageway; }
    int getEndBeat() const { return endBeat; }
    int getEndWay() const { return endWay; }
    float getBpm() const { return bpm; }
    int getTouchType() const { return touchType; }
    std::vector<std::string> getEffectNames() const { return effectNames; }

    void setPassageway(int value) { passageway = value; }
    void setEndBeat(int value) { endBeat = value; }
    void setEndWay(int value) { endWay = value; }
    void setIsNeedTouch(int value) { isNeedTouch = value; }
    void setEffectNames(const std::vector<std::string>& names) { effectNames = names; }

    // 1 when the note must be tapped, 0 when it plays by itself. Read directly, as the chart's
    // readers always have: it has no getter.
    int isNeedTouch = 1;

protected:
    friend class eng::Creator;
    GameBarrierData(int rowId, int rowBeat, int rowCategory, int rowWay, int rowPassageway, float rowBpm,
                    int rowTouchType);

private:
    int id;
    int beat;
    int category;
    int way;
    int passageway;  // non-zero: a lane change
    int endBeat = 0;
    int endWay = 0;
    float bpm;  // 0: the tempo does not change here
    int touchType;
    std::vector<std::string> effectNames;  // in column order, empty cells left out
};
