// The chart mode's note spawner, one per-frame callback over a screen of live notes: the
// double-hit look-ahead, the walk that moves each note and checks it against the role and the
// hit line, and the autoplay flag. The notes swing back and forth (dt alternates in sign) so
// that they stay on screen, ahead of the hit line, for every iteration. The floor moves the
// same sprites by a plain loop.
#include <benchmark/benchmark.h>

#include <vector>

#include "chartmode/BeanNote.h"
#include "chartmode/MpsMangeUi.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "run/ChartFile.h"

namespace {

struct Screen {
    MpsMangeUi* spawner = nullptr;
    std::vector<BeanNote*> notes;
};

// `count` taps of beat 0, spread from x 400 to 1300, the role and hit line at 340.8.
Screen buildScreen(int count) {
    eng::Director::destroyInstance();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setDefaultResourceRootPath(BLENVIK_ASSETS_DIR);
    files->addResourceRootPath(BLENVIK_GENERATED_ASSETS_DIR);
    files->setSearchPaths({"csv", "json", "fonts", "sound", "res", "res/common", "res/scene"});
    auto* director = eng::Director::getInstance();
    director->setFrameSize(1136, 640);
    director->setDesignResolutionSize(1136, 640, eng::ResolutionPolicy::FIXED_WIDTH);
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/image/note.plist");

    Screen screen;
    for (int i = 0; i < count; ++i) {
        BeanNote* note = BeanNote::create(i, 2 * i + 2, 1, 0, 0, 2.0f * i + 2, 0);
        note->beatNum = 0;
        note->beatDen = 4;
        note->retain();
        screen.notes.push_back(note);
    }
    BeatData tempo;
    tempo.bpm = 120;
    eng::Scene* scene = eng::Scene::create();
    screen.spawner = MpsMangeUi::create(screen.notes, {tempo}, 0);
    screen.spawner->groundY = 142;
    screen.spawner->rolePos = eng::Vec2(340.8f, 142);
    scene->addChild(screen.spawner);
    director->runWithScene(scene);
    screen.spawner->start();
    const std::vector<eng::Sprite*>& live = screen.spawner->getLiveNotes();
    for (size_t i = 0; i < live.size(); ++i) {
        live[i]->setPositionX(400 + 900.0f * static_cast<float>(i) / static_cast<float>(live.size()));
    }
    return screen;
}

void tearDown(Screen& screen) {
    for (BeanNote* note : screen.notes) note->release();
    eng::Director::destroyInstance();
    eng::AutoreleasePool::getInstance()->clear();
}

void BM_SpawnerFrame(benchmark::State& state) {
    Screen screen = buildScreen(static_cast<int>(state.range(0)));
    float dt = 1.0f / 60;
    for (auto _ : state) {
        screen.spawner->update(dt);
        dt = -dt;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(screen.spawner->getLiveNotes().size()));
    tearDown(screen);
}
BENCHMARK(BM_SpawnerFrame)->Arg(16)->Arg(64);

// Floor: the same sprites moved by their speed in a plain loop.
void BM_NotesMovedByHandFloor(benchmark::State& state) {
    Screen screen = buildScreen(static_cast<int>(state.range(0)));
    const std::vector<eng::Sprite*> live = screen.spawner->getLiveNotes();
    float dt = 1.0f / 60;
    for (auto _ : state) {
        for (eng::Sprite* sprite : live) {
            const BeanNote* note = static_cast<BeanNote*>(sprite->getUserData());
            sprite->setPosition(sprite->getPositionX() - note->speedX * dt, sprite->getPositionY() - note->speedY * dt);
        }
        dt = -dt;
        benchmark::DoNotOptimize(live.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(live.size()));
    tearDown(screen);
}
BENCHMARK(BM_NotesMovedByHandFloor)->Arg(16)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
