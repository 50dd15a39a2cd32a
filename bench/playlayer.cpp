// One frame of the song-level play layer in a busy run: a generated dense level (ten pieces and
// eight notes a screen, barriers high above the character so that the collision test runs on
// every frame without a death), autoplay judging the notes, a hold on (speed lines, no
// vertical motion). Beside it, the engine's frame on the same tree with the layer's step
// unscheduled: the difference is the layer's own work.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "run/GameMapsLayer.h"
#include "run/LevelAnimations.h"
#include "run/LevelLoader.h"
#include "RunEngine.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kScreens = 120;  // about 14,000 frames at 120 bpm: more than a benchmark runs
constexpr int kWarmFrames = 400;

LevelData denseLevel(const eng::Size& visible) {
    const int lastBeat = kScreens * 16 - 4;
    LevelLoader loader(1, false, visible);
    loader.initMapVects(lastBeat);
    uint64_t total = 0;
    for (int beat = 0; beat <= lastBeat; beat += 2) {
        NOTE_INFO note;
        note.beat = beat;
        note.x = 71.0f * static_cast<float>(beat);
        note.y = 220;
        note.imageID = 2;
        note.category = 2;
        note.bpm = beat == 0 ? 120 : 0;
        loader.pushBackNoteNode(note);
        ++total;
    }
    for (int screen = 0; screen < kScreens; ++screen) {
        for (int i = 0; i < 10; ++i) {
            MAPS_INFO piece;
            piece.type = i < 4 ? 1 : (i < 8 ? 2 : 4);
            piece.imageID = i < 4 ? 1 + i % 5 : (i < 8 ? 1 + i % 5 : 1 + i % 3);
            piece.x = visible.width * static_cast<float>(screen) + 113.0f * static_cast<float>(i);
            piece.y = piece.type == 2 ? 600 : 60;
            piece.isGround = piece.type == 1;
            loader.pushBackMapNode(piece);
        }
    }
    LevelData level = loader.levelData();
    level.noteTotal = total;
    level.noteEndBeat = lastBeat;
    return level;
}

GameMapsLayer* startBusyRun() {
    setUpRunEngine();
    auto* director = eng::Director::getInstance();
    eng::Scene* scene = GameMapsLayer::createScene(denseLevel(director->getVisibleSize()));
    auto* layer = dynamic_cast<GameMapsLayer*>(scene->getChildByTag(125));
    director->runWithScene(scene);
    for (int i = 0; i < kWarmFrames; ++i) director->mainLoop(kFrame);
    if (layer) layer->isLongNote = true;
    return layer;
}

void BM_PlayLayerFrameOfABusyRun(benchmark::State& state) {
    eng::LogCapture quiet;
    GameMapsLayer* layer = startBusyRun();
    if (!layer) {
        state.SkipWithError("no play layer");
        return;
    }
    auto* director = eng::Director::getInstance();
    for (auto _ : state) director->mainLoop(kFrame);
    state.counters["pieces"] = static_cast<double>(layer->groundObjs.size() + layer->barrierObjs.size() +
                                                   layer->ornamentObjs.size());
    eng::Director::destroyInstance();
}
BENCHMARK(BM_PlayLayerFrameOfABusyRun)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The same tree and frame with the layer's step unscheduled: actions, timers, the rest.
void BM_BusyRunTreeWithoutTheLayerStep(benchmark::State& state) {
    eng::LogCapture quiet;
    GameMapsLayer* layer = startBusyRun();
    if (!layer) {
        state.SkipWithError("no play layer");
        return;
    }
    layer->unscheduleUpdate();
    auto* director = eng::Director::getInstance();
    for (auto _ : state) director->mainLoop(kFrame);
    eng::Director::destroyInstance();
}
BENCHMARK(BM_BusyRunTreeWithoutTheLayerStep)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
