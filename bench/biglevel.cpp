// A level a hundred times the sample beside the sample: sample level 1 as the level loader
// reads it, and the same level with every note made a hundred notes (the copies 5 px apart, so
// that about a hundred are hit where one was), each played under autoplay (collisions off) to
// its results screen. Only the frames are timed. The counters give the cost of a frame and of
// a note (the frames' time over the notes): a level's run must cost what its notes cost,
// however many there are, so the cost of a note must not grow with their number.
#include <benchmark/benchmark.h>

#include <chrono>

#include "core/save/UserData.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "run/GameMapsLayer.h"
#include "run/LevelLoader.h"
#include "RunEngine.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kMostFrames = 60 * 60 * 10;  // a level that never ends stops here
constexpr int kCopySpacing = 5;            // px between the copies of a note

// Sample level 1, each note made `copies` notes.
LevelData sampleLevel(int copies) {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    LevelLoader loader(1, false, visible);
    loader.initMusic();
    loader.loadMaps();
    LevelData level = loader.levelData();
    NoteBuckets notes(level.noteBuckets.size());
    for (const auto& bucket : level.noteBuckets) {
        for (const NOTE_INFO& note : bucket) {
            for (int i = 0; i < copies; ++i) {
                NOTE_INFO copy = note;
                copy.x += static_cast<float>(i * kCopySpacing);
                if (i > 0) copy.bpm = 0;
                const auto index = static_cast<size_t>(copy.x / visible.width);
                if (index < notes.size()) notes[index].push_back(copy);
            }
        }
    }
    level.noteBuckets = std::move(notes);
    level.noteTotal *= static_cast<uint64_t>(copies);
    return level;
}

struct Played {
    int frames = 0;  // 0 when the level did not end
    size_t notes = 0;
    double loopSeconds = 0;  // the frames alone, without the set-up
};

Played playToResults(int copies) {
    setUpRunEngine();
    UserData::getInstance()->setIsCrash(false);
    auto* director = eng::Director::getInstance();
    Played played;
    LevelData level = sampleLevel(copies);
    for (const auto& bucket : level.noteBuckets) played.notes += bucket.size();
    eng::Scene* scene = GameMapsLayer::createScene(std::move(level));
    if (!scene->getChildByTag(125)) return {};
    director->runWithScene(scene);
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    while (frames < kMostFrames && !scene->getChildByTag(128)) {
        director->mainLoop(kFrame);
        ++frames;
    }
    played.loopSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (scene->getChildByTag(128)) played.frames = frames;
    eng::Director::destroyInstance();
    return played;
}

void wholeLevel(benchmark::State& state) {
    eng::LogCapture quiet;
    const int copies = static_cast<int>(state.range(0));
    double loop = 0;
    Played played;
    for (auto _ : state) {
        played = playToResults(copies);
        loop += played.loopSeconds;
        if (played.frames == 0) {
            state.SkipWithError("the level did not reach its results");
            return;
        }
    }
    const double perRun = loop / static_cast<double>(state.iterations());
    state.counters["notes"] = static_cast<double>(played.notes);
    state.counters["frames"] = played.frames;
    state.counters["loopMs"] = perRun * 1e3;
    state.counters["usPerFrame"] = perRun * 1e6 / played.frames;
    state.counters["usPerNote"] = perRun * 1e6 / static_cast<double>(played.notes);
}

// 1: the sample itself; 10 and 100: ten and a hundred times its notes.
BENCHMARK(wholeLevel)->Name("BM_WholeLevelNotesTimes")->Arg(1)->Arg(10)->Arg(100)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
