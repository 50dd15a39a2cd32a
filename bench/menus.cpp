// The album carousel's per-frame work while it coasts: the five covers shifted, one recycled
// whenever a cover leaves the screen, and their scale and z order refreshed. Floor: the same
// shift, scale and z changes of five sprites made by hand, with no recycle.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/input/Event.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "menus/MenuCDPanel.h"
#include "RunEngine.h"

namespace {

constexpr float kFrame = 1.0f / 60;

eng::Scene* freshScene() {
    setUpBenchEngine();
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/common/level_cover_sheet.plist");
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    eng::Director::getInstance()->mainLoop(kFrame);
    return scene;
}

// A fast swipe to the left through the panel's own touch callbacks: it coasts at 30 px a frame.
void swipe(MenuCDPanel* panel) {
    eng::Touch touch;
    touch.setTouchInfo(0, eng::Director::getInstance()->convertToUI({600, 320}));
    panel->onTouchBegan(&touch, nullptr);
    touch.setTouchInfo(0, eng::Director::getInstance()->convertToUI({500, 320}));
    panel->onTouchMoved(&touch, nullptr);
    panel->onTouchEnded(&touch, nullptr);
}

void BM_AlbumCoastingFrame(benchmark::State& state) {
    eng::Scene* scene = freshScene();
    MenuCDPanel* panel = MenuCDPanel::create(nullptr);
    scene->addChild(panel);
    swipe(panel);
    for (auto _ : state) {
        if (panel->getSpeed() == 0) swipe(panel);  // once in 150 frames
        panel->update(kFrame);
    }
    eng::Director::destroyInstance();
}
BENCHMARK(BM_AlbumCoastingFrame);

// Floor: five sprites shifted, scaled and re-ordered by hand, as one coasting frame does.
void BM_HandMadeFiveCoverShift(benchmark::State& state) {
    eng::Scene* scene = freshScene();
    std::vector<eng::Sprite*> covers;
    for (int i = 0; i < 5; ++i) {
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName("level_cover_1.png");
        sprite->setPosition({113.6f + 227.2f * static_cast<float>(i), 320});
        scene->addChild(sprite);
        covers.push_back(sprite);
    }
    float dx = -30;
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 30 == 0) dx = -dx;  // stay on screen
        for (eng::Sprite* sprite : covers) {
            const float x = sprite->getPositionX() + dx;
            sprite->setPositionX(x);
            const float d = std::fabs(x - 568);
            sprite->setScale(0.7f - 0.5f / (2.5f * 227.2f) * d);
            sprite->setLocalZOrder(static_cast<int>(3 - d / 227.2f));
        }
        benchmark::DoNotOptimize(covers.data());
    }
    eng::Director::destroyInstance();
}
BENCHMARK(BM_HandMadeFiveCoverShift);

}  // namespace

BENCHMARK_MAIN();
