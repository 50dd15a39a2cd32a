// Pending: only the interface stands here so far.
#include "chartmode/GameMapsLayer2.h"

GameMapsLayer2* GameMapsLayer2::create(LevelData level) {
    return eng::createAutoreleased<GameMapsLayer2>(std::move(level));
}

GameMapsLayer2* GameMapsLayer2::create(uint64_t noteTotal, std::vector<std::vector<MAPS_INFO>> mapBuckets,
                                       std::vector<std::vector<NOTE_INFO>> noteBuckets) {
    return create(LevelData{std::move(mapBuckets), std::move(noteBuckets), noteTotal});
}
