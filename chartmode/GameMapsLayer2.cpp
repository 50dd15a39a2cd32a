// Pending: only the interface stands here so far.
#include "chartmode/GameMapsLayer2.h"

GameMapsLayer2* GameMapsLayer2::create(uint64_t noteTotal, std::vector<std::vector<MAPS_INFO>> mapBuckets,
                                       std::vector<std::vector<NOTE_INFO>> noteBuckets) {
    return eng::createAutoreleased<GameMapsLayer2>(noteTotal, std::move(mapBuckets), std::move(noteBuckets));
}

bool GameMapsLayer2::init(uint64_t total, std::vector<std::vector<MAPS_INFO>> maps,
                          std::vector<std::vector<NOTE_INFO>> notes) {
    if (!eng::Layer::init()) return false;
    noteTotal = total;
    mapBuckets = std::move(maps);
    noteBuckets = std::move(notes);
    return true;
}

void GameMapsLayer2::gamePause() { isPause = true; }
void GameMapsLayer2::gaemContinue() { isPause = false; }
