// One frame of the song-level play layer in a busy run: a generated dense level (ten pieces and
// eight notes a screen, barriers high above the character so that the collision test runs on
// every frame without a death), autoplay judging the notes with their effects (judgement
// sprite, score, flights with streaks, marker glows, glow-flash waves), a hold on (speed
// lines, no vertical motion). Beside it, the engine's frame on the same tree with the layer's
// step unscheduled: the difference is the layer's own work. The same pair again with every
// frame drawn by the software renderer, as a screenshot draws it. Last, the running twin's
// frame (its own gravity and streak) beside the same node without its update.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "run/GameMapsLayer.h"
#include "run/GameRoleRunning.h"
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

// Frames of the busy run, with or without the layer's own step, drawn or not.
void runBusyFrames(benchmark::State& state, bool layerStep, bool drawn) {
    eng::LogCapture quiet;
    GameMapsLayer* layer = startBusyRun();
    if (!layer) {
        state.SkipWithError("no play layer");
        return;
    }
    if (!layerStep) layer->unscheduleUpdate();
    eng::Image* picture = nullptr;
    auto* director = eng::Director::getInstance();
    if (drawn) {
        // Every frame drawn into a picture of the visible area, as the host's screenshot draws it.
        picture = new eng::Image();
        picture->initWithSize(1136, 640, eng::Color4B(0, 0, 0, 255));
        director->setFrameDrawer([picture](eng::Scene* scene) {
            eng::Renderer renderer(picture);
            renderer.drawTree(scene);
        });
    }
    for (auto _ : state) director->mainLoop(kFrame);
    if (layerStep) {
        state.counters["pieces"] = static_cast<double>(layer->groundObjs.size() + layer->barrierObjs.size() +
                                                       layer->ornamentObjs.size());
        state.counters["streaks"] = static_cast<double>(layer->streaks.size());
    }
    eng::Director::destroyInstance();
    if (picture) picture->release();
}

void BM_PlayLayerFrameOfABusyRun(benchmark::State& state) { runBusyFrames(state, true, false); }
BENCHMARK(BM_PlayLayerFrameOfABusyRun)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The same tree and frame with the layer's step unscheduled: actions, timers, the rest.
void BM_BusyRunTreeWithoutTheLayerStep(benchmark::State& state) { runBusyFrames(state, false, false); }
BENCHMARK(BM_BusyRunTreeWithoutTheLayerStep)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_PlayLayerFrameOfABusyRunDrawn(benchmark::State& state) { runBusyFrames(state, true, true); }
BENCHMARK(BM_PlayLayerFrameOfABusyRunDrawn)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The drawn frame's floor: the same tree drawn, the layer's step unscheduled.
void BM_BusyRunTreeDrawnWithoutTheLayerStep(benchmark::State& state) { runBusyFrames(state, false, true); }
BENCHMARK(BM_BusyRunTreeDrawnWithoutTheLayerStep)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The running twin jumping over and over (its gravity walk, bob, idle frames and streak), with
// and without its own update.
void runTwin(benchmark::State& state, bool withUpdate) {
    eng::LogCapture quiet;
    startBusyRun();  // the engine and assets as in a run
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/Player/Player1.plist");
    auto* director = eng::Director::getInstance();
    eng::Scene* scene = eng::Scene::create();
    GameRoleRunning* twin = GameRoleRunning::create();
    scene->addChild(twin);
    director->replaceScene(scene);
    director->mainLoop(kFrame);
    if (!withUpdate) twin->unscheduleUpdate();
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 40 == 0) {
            twin->setRoleSpeed(21);
            twin->setRoleState(10);
        }
        director->mainLoop(kFrame);
    }
    eng::Director::destroyInstance();
}

void BM_RunningTwinFrame(benchmark::State& state) { runTwin(state, true); }
BENCHMARK(BM_RunningTwinFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_RunningTwinWithoutItsUpdate(benchmark::State& state) { runTwin(state, false); }
BENCHMARK(BM_RunningTwinWithoutItsUpdate)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
