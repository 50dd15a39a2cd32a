// A whole song level played to its results screen under autoplay: sample level 1 loaded as the
// loading scene loads it, the play layer made from it, and frames of 1/60 s run until the
// results screen (tag 128) stands. The counter "realTime" is the run's length in seconds of
// play over the wall time it took: the multiple of real time. Once without drawing, once with
// the software renderer drawing every frame at 1136 × 640.
#include <benchmark/benchmark.h>

#include <chrono>

#include "core/save/UserData.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "run/GameMapsLayer.h"
#include "run/LevelLoader.h"
#include "RunEngine.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kMostFrames = 60 * 60 * 10;  // a level that never ends stops here

// Frames played until the results screen stands (0 when the level did not end).
int playToResults(bool draw) {
    setUpRunEngine();
    UserData::getInstance()->setIsCrash(false);
    auto* director = eng::Director::getInstance();
    LevelLoader loader(1, false, director->getVisibleSize());
    loader.initMusic();
    loader.loadMaps();
    eng::Scene* scene = GameMapsLayer::createScene(loader.levelData());
    if (!scene->getChildByTag(125)) return 0;
    eng::Image* image = nullptr;
    if (draw) {
        image = new eng::Image();
        image->initWithSize(1136, 640, eng::Color4B(0, 0, 0, 255));
        director->setFrameDrawer([image](eng::Scene* running) {
            eng::Renderer renderer(image);
            renderer.drawTree(running);
        });
    }
    director->runWithScene(scene);
    int frames = 0;
    while (frames < kMostFrames && !scene->getChildByTag(128)) {
        director->mainLoop(kFrame);
        ++frames;
    }
    director->setFrameDrawer(nullptr);
    if (image) image->release();
    const bool ended = scene->getChildByTag(128) != nullptr;
    eng::Director::destroyInstance();
    return ended ? frames : 0;
}

void wholeRun(benchmark::State& state, bool draw) {
    eng::LogCapture quiet;
    double played = 0;
    double wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int frames = playToResults(draw);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (frames == 0) {
            state.SkipWithError("the level did not reach its results");
            return;
        }
        played += frames * static_cast<double>(kFrame);
    }
    state.counters["playSeconds"] = played / static_cast<double>(state.iterations());
    state.counters["realTime"] = wall > 0 ? played / wall : 0;
}

void BM_WholeLevelUnderAutoplay(benchmark::State& state) { wholeRun(state, false); }
BENCHMARK(BM_WholeLevelUnderAutoplay)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_WholeLevelUnderAutoplayDrawn(benchmark::State& state) { wholeRun(state, true); }
BENCHMARK(BM_WholeLevelUnderAutoplayDrawn)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
