// The level editor's reading of a beat chart "TeachMap.csv": its rows, and the effect
// preloader over the same chart, as the editor and its preloader read it.
#include "engine/scene/Director.h"
#include "fuzz/FuzzTarget.h"
#include "tools/LoadMusicCSV.h"

BLENVIK_FUZZ_TARGET(editorchart) {
    fuzz::writeFixture("res/LevelMap9/TeachMap.csv", input);
    LoadMusicCSV* reader = LoadMusicCSV::create("res/LevelMap9/TeachMap.csv");
    if (!reader) return;
    reader->loadBarrierNote();
    for (GameBarrierData* row : reader->rows) (void)row->getEffectNames();
    reader->initMusic();
    eng::Director::getInstance()->mainLoop(1.0f / 60);  // the reader goes with the frame
}
