// The level editor's note layer over a chart and a note file (the input's two parts, in that
// order): the first segment built from the chart, the note file loaded, touched, dragged and
// saved again.
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "fuzz/FuzzTarget.h"
#include "tools/GameNote.h"

BLENVIK_FUZZ_TARGET(editornotes) {
    const std::vector<std::string> parts = fuzz::splitParts(input, 2);
    fuzz::writeFixture("res/LevelMap7/TeachMap.csv", parts[0]);
    fuzz::writeWritable("LevelMap7/Note_200.json", parts[1]);
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/image/note.plist");
    GameNote* layer = GameNote::create();
    if (!layer) return;
    layer->retain();
    layer->initMusicNote(201, 400);
    layer->loadNote("LevelMap7/Note_200.json");
    for (float x : {0.0f, 71.0f, 300.0f}) {
        layer->touchBegan(eng::Vec2(x, 200), nullptr);
        layer->moveNote(eng::Vec2(0, 25));
        layer->initNotePos();
        layer->touchEnd();
    }
    layer->saveNoteData();
    fuzz::step(1);
    layer->release();
}
