/*
 * Builds one chart row: create passes its values through the engine's creator to the constructor,
 * which fills the matching fields and leaves the rest at their in-class defaults for later
 * changes.
 */
#include "tools/GameBarrierData.h"

GameBarrierData* GameBarrierData::create(int id, int beat, int category, int way, int passageway, float bpm,
                                         int touchType) {
    return eng::create<GameBarrierData>(id, beat, category, way, passageway, bpm, touchType);
}

GameBarrierData::GameBarrierData(int rowId, int rowBeat, int rowCategory, int rowWay, int rowPassageway,
                                 float rowBpm, int rowTouchType)
    : id(rowId),
      beat(rowBeat),
      category(rowCategory),
      way(rowWay),
      passageway(rowPassageway),
      bpm(rowBpm),
      touchType(rowTouchType) {}
