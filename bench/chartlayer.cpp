// The chart-mode play layer's frame (GameMapsLayer2::update) with a screen of track pieces:
// the glow and move walk over grounds and barriers, the backdrop, the camera, the role's steps
// over the standing grounds, and the barrier test of every piece on screen, as in most frames
// of a chart run. The pieces swing back and forth (dt alternates in sign), so they stay on
// screen, clear of the role, for every iteration. The floor moves the same pieces by a plain loop;
// the frame with flights adds the hit effects' per-frame part, the trails kept on their images.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "chartmode/BeanNote.h"
#include "chartmode/GameMapsLayer2.h"
#include "core/save/UserData.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "run/ChartFile.h"
#include "run/MapObj.h"

namespace {

constexpr float kFrame = 1.0f / 60;

struct Run {
    GameMapsLayer2* layer = nullptr;
    std::vector<MapObj*> pieces;
    std::vector<BeanNote*> notes;
};

// `count` pieces from x 420 to 1300, alternately a barrier on the ground and a standing ground
// 60 px up, all at 600 px/s; the spawner has started and the role stands on the hit line.
Run buildRun(int count) {
    eng::LogCapture quiet;
    eng::Director::destroyInstance();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setDefaultResourceRootPath(BLENVIK_ASSETS_DIR);
    files->addResourceRootPath(BLENVIK_GENERATED_ASSETS_DIR);
    files->setSearchPaths({"csv", "json", "fonts", "sound", "res", "res/common", "res/scene"});
    char pattern[] = "/tmp/blenvik-bench-XXXXXX";
    if (const char* dir = ::mkdtemp(pattern)) files->setWritablePath(std::string(dir) + "/");
    auto* director = eng::Director::getInstance();
    director->setFrameSize(1136, 640);
    director->setDesignResolutionSize(1136, 640, eng::ResolutionPolicy::FIXED_WIDTH);
    for (const char* sheet : {"res/image/barrier", "res/image/ground", "res/gaming/ui/running",
                              "res/gaming/ui/groundbg", "res/image/note"}) {
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(sheet) + ".plist");
    }

    Run run;
    BeanNote* lead = BeanNote::create(0, 0, 1, 0, 0, 0, 0);
    lead->beatDen = 1;
    lead->setPassageway(1);
    lead->retain();
    run.notes.push_back(lead);
    // One note far ahead: the chart does not end, so the run does not finish under the loop.
    BeanNote* far = BeanNote::create(1, 1600, 1, 0, 0, 1600, 0);
    far->beatInt = 400;
    far->beatDen = 1;
    far->retain();
    run.notes.push_back(far);
    BeatData tempo;
    tempo.bpm = 120;
    run.layer = GameMapsLayer2::create(LevelData{{{}}, {{}}, 1, 0});
    run.layer->setNotes(run.notes, {tempo});
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(run.layer);
    director->runWithScene(scene);
    for (int i = 0; i < 250; ++i) director->mainLoop(kFrame);  // past the opening

    for (int i = 0; i < count; ++i) {
        const bool barrier = i % 2 == 0;
        const float x = 420 + 880.0f * static_cast<float>(i) / static_cast<float>(count);
        run.layer->loadMapNext({GameMapsLayer2::pieceRecord(barrier ? 2 : 1, barrier ? 1 : 4, 0, x, barrier ? 160 : 202,
                                                            !barrier, false, 600)},
                               0, false);
    }
    for (MapObj* piece : run.layer->getGrounds()) run.pieces.push_back(piece);
    for (MapObj* piece : run.layer->getBarriers()) run.pieces.push_back(piece);
    for (MapObj* piece : run.pieces) piece->setIsUpdate(false);
    return run;
}

void tearDown(Run& run) {
    for (BeanNote* note : run.notes) note->release();
    eng::Director::destroyInstance();
    eng::AutoreleasePool::getInstance()->clear();
}

// The layer's frames, swinging the pieces back and forth.
void playFrames(benchmark::State& state, Run& run) {
    float dt = kFrame;
    for (auto _ : state) {
        run.layer->update(dt);
        dt = -dt;
    }
    if (run.layer->isDead) state.SkipWithError("the role hit a piece");
    if (run.layer->isComplete) state.SkipWithError("the run finished");
}

void BM_ChartLayerFrame(benchmark::State& state) {
    Run run = buildRun(static_cast<int>(state.range(0)));
    playFrames(state, run);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(run.pieces.size()));
    tearDown(run);
}
BENCHMARK(BM_ChartLayerFrame)->Arg(16)->Arg(64);

// Floor: the same pieces moved by their speed in a plain loop.
void BM_PiecesMovedByHandFloor(benchmark::State& state) {
    Run run = buildRun(static_cast<int>(state.range(0)));
    float dt = kFrame;
    for (auto _ : state) {
        for (MapObj* piece : run.pieces) piece->setPositionX(piece->getPositionX() - piece->getMoveScale() * dt);
        dt = -dt;
        benchmark::DoNotOptimize(run.pieces.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(run.pieces.size()));
    tearDown(run);
}
BENCHMARK(BM_PiecesMovedByHandFloor)->Arg(16)->Arg(64);

// The frame while hit notes fly to the progress light (16 pieces on screen): each trail is
// kept on its flying image. The flights do not end, since only the layer's update runs.
void BM_ChartLayerFrameWithFlights(benchmark::State& state) {
    Run run = buildRun(16);
    for (int i = 0; i < state.range(0); ++i) {
        eng::Sprite* hit = eng::Sprite::createWithSpriteFrameName("note_2_1.png");
        hit->setPosition(600 + static_cast<float>(i), 220);
        hit->setTag(2);
        run.layer->getBgRoot()->addChild(hit);
        run.layer->playTouchNoteEffect(hit);
    }
    if (run.layer->getTrails().size() != static_cast<size_t>(state.range(0))) state.SkipWithError("no flights");
    playFrames(state, run);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    tearDown(run);
}
BENCHMARK(BM_ChartLayerFrameWithFlights)->Arg(4)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
