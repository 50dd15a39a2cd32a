// A song level: its beat chart "TeachMap.csv" and two segments of map and note files (the
// input's parts, in that order), loaded as the loading scene loads them.
#include "engine/base/Geometry.h"
#include "fuzz/FuzzTarget.h"
#include "run/LevelLoader.h"

BLENVIK_FUZZ_TARGET(level) {
    const std::vector<std::string> parts = fuzz::splitParts(input, 5);
    fuzz::writeFixture("res/LevelMap9/TeachMap.csv", parts[0]);
    const char* names[] = {"Map_200.json", "Note_200.json", "Map_400.json", "Note_400.json"};
    for (size_t i = 0; i < 4; ++i) {
        if (i == 0 || !parts[i + 1].empty()) fuzz::writeFixture(std::string("res/LevelMap9/") + names[i], parts[i + 1]);
    }
    LevelLoader loader(9, false, eng::Size(1136, 640));
    loader.initMusic();
    loader.loadMaps();
    loader.levelData();
}
