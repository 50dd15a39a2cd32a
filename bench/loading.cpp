// The loading scene's whole preparation of the sample level 1: the scene made (caches emptied,
// the picture), its loading step (sheets, sounds, the level loader, the animations) and the
// hand-over to the play layer in a run scene, stepped frame by frame until the run scene
// runs. Beside it, its two floors: the level loader alone (the beat chart and the level
// files), and the same number of frames of an empty scene (the 3 s the scene waits).
#include <benchmark/benchmark.h>

#include <string>

#include "core/save/UserData.h"
#include "core/ui/SceneTags.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "run/GameLoadingScene.h"
#include "run/LevelLoader.h"
#include "RunEngine.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kMaxFrames = 400;

// A fresh engine; the tutorial marked done and level 1 chosen.
void freshEngine() {
    setUpBenchEngine();
    eng::UserDefault::getInstance()->setBoolForKey("isTutorial", true);
    UserData::getInstance()->setUserMusicID(1);  // level 1
}

bool runSceneRuns() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    return scene && scene->getTag() == kRunSceneTag;
}

void BM_LoadingScenePreparesLevel1(benchmark::State& state) {
    eng::LogCapture quiet;
    int frames = 0;
    for (auto _ : state) {
        freshEngine();
        auto* director = eng::Director::getInstance();
        director->runWithScene(GameLoadingScene::createScene(false, false));
        for (frames = 0; frames < kMaxFrames && !runSceneRuns(); ++frames) director->mainLoop(kFrame);
    }
    if (!runSceneRuns()) state.SkipWithError("the run scene never came");
    state.counters["frames"] = frames;
    eng::Director::destroyInstance();
}
BENCHMARK(BM_LoadingScenePreparesLevel1)->Unit(benchmark::kMillisecond);

void BM_LevelLoaderAloneLevel1(benchmark::State& state) {
    eng::LogCapture quiet;
    freshEngine();
    for (auto _ : state) {
        LevelLoader loader(1, false, eng::Size(1136, 640));
        loader.initMusic();
        loader.loadMaps();
        benchmark::DoNotOptimize(loader.mapBuckets().size());
    }
}
BENCHMARK(BM_LevelLoaderAloneLevel1)->Unit(benchmark::kMillisecond);

// The frames the loading scene waits through, on an empty scene.
void BM_ThreeSecondsOfAnEmptyScene(benchmark::State& state) {
    for (auto _ : state) {
        freshEngine();
        auto* director = eng::Director::getInstance();
        director->runWithScene(eng::Scene::create());
        for (int i = 0; i < 182; ++i) director->mainLoop(kFrame);
    }
    eng::Director::destroyInstance();
}
BENCHMARK(BM_ThreeSecondsOfAnEmptyScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
