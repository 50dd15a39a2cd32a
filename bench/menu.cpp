// The main menu's frames: one director frame of a settled menu (its timelines, the badges' bob
// and the per-frame update), and its per-frame update alone (the exit countdown and the two
// red dots, the task dot asking the daily tasks each frame). Floors: a frame of an empty scene,
// and the same two dot changes made by hand.
#include <benchmark/benchmark.h>

#include "RunEngine.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "menus/GameMenuScene.h"

namespace {

eng::Director* freshDirector() {
    setUpBenchEngine();
    return eng::Director::getInstance();
}

// A menu past its popup chain and "in" animation.
GameMenuScene* settledMenu() {
    auto* director = freshDirector();
    eng::Scene* scene = GameMenuScene::createScene();
    director->runWithScene(scene);
    for (int frame = 0; frame < 90; ++frame) director->mainLoop(1.0f / 60);
    for (eng::Node* child : scene->getChildren()) {
        if (auto* menu = dynamic_cast<GameMenuScene*>(child)) return menu;
    }
    return nullptr;
}

void BM_FrameOfTheSettledMenu(benchmark::State& state) {
    if (!settledMenu()) {
        state.SkipWithError("no menu");
        return;
    }
    auto* director = eng::Director::getInstance();
    for (auto _ : state) director->mainLoop(1.0f / 60);
    eng::Director::destroyInstance();
}
BENCHMARK(BM_FrameOfTheSettledMenu);

void BM_MenuUpdate(benchmark::State& state) {
    GameMenuScene* menu = settledMenu();
    if (!menu) {
        state.SkipWithError("no menu");
        return;
    }
    for (auto _ : state) menu->update(1.0f / 60);
    eng::Director::destroyInstance();
}
BENCHMARK(BM_MenuUpdate);

// Floor: the fixed cost of a frame.
void BM_FrameOfAnEmptyScene(benchmark::State& state) {
    auto* director = freshDirector();
    director->runWithScene(eng::Scene::create());
    director->mainLoop(1.0f / 60);
    for (auto _ : state) director->mainLoop(1.0f / 60);
    eng::Director::destroyInstance();
}
BENCHMARK(BM_FrameOfAnEmptyScene);

// Floor: what the update changes, by hand: two dots hidden, one shown again.
void BM_HandMadeDotChanges(benchmark::State& state) {
    freshDirector();
    eng::Sprite* lottery = eng::Sprite::create();
    eng::Sprite* task = eng::Sprite::create();
    lottery->retain();
    task->retain();
    float countdown = 1.2f;
    for (auto _ : state) {
        if (countdown > 0) countdown -= 1.0f / 60;
        lottery->setVisible(false);
        task->setVisible(false);
        benchmark::DoNotOptimize(countdown);
    }
    lottery->release();
    task->release();
    eng::Director::destroyInstance();
}
BENCHMARK(BM_HandMadeDotChanges);

}  // namespace

BENCHMARK_MAIN();
