// The level editor's map layer over a chart, a map file and a note file (the input's three
// parts, in that order): the first segment shown, its files loaded, its pieces touched, dragged,
// snapped, collected, pasted, aligned, turned and saved again.
#include "engine/render/SpriteFrameCache.h"
#include "fuzz/FuzzTarget.h"
#include "tools/GameMaps.h"
#include "tools/GameWorld.h"

BLENVIK_FUZZ_TARGET(editormap) {
    const std::vector<std::string> parts = fuzz::splitParts(input, 3);
    fuzz::writeFixture("res/LevelMap7/TeachMap.csv", parts[0]);
    fuzz::writeWritable("LevelMap7/Map_200.json", parts[1]);
    fuzz::writeWritable("LevelMap7/Note_200.json", parts[2]);
    auto* frames = eng::SpriteFrameCache::getInstance();
    for (const char* sheet : {"res/image/note.plist", "res/image/ground.plist", "res/image/barrier.plist",
                              "res/image/ornament_7.plist"}) {
        frames->addSpriteFramesWithFile(sheet);
    }
    GameWorld::loadAnimation();
    GameMaps* map = GameMaps::create();
    if (!map) return;
    map->retain();
    map->loadMap("LevelMap7/Map_200.json", 200);
    for (float x : {0.0f, 100.0f, 400.0f}) {
        map->touchBegan(eng::Vec2(x, 100), nullptr);
        map->moveMaps(eng::Vec2(-40, 25), eng::Vec2(x + 40, 75), nullptr);
        map->onTouchEnd(eng::Vec2(x + 40, 75));
        map->rotateNode();
    }
    map->multiselectOperation();
    map->touchBegan(eng::Vec2(-5, 600), nullptr);
    map->moveMaps(eng::Vec2::ZERO, eng::Vec2(-5, 600), nullptr);
    map->moveMaps(eng::Vec2(-2000, 600), eng::Vec2(2000, 0), nullptr);
    map->onTouchEnd(eng::Vec2(2000, 0));
    map->pasteMapObj();
    map->alignOperation();
    map->saveMapData(1, 200);
    fuzz::step(1);
    map->release();
}
