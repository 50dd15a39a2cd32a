// The lottery machine's per-frame step with its three reels spinning (a draw from 10, 9, 8
// pixels a frame down to 1, over and over), beside a floor: a plain loop moving the same twelve
// cells by the same speeds with the same wrap, without the machine's stop test, prize draws
// and left-reel fade.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "bench/RunEngine.h"
#include "economy/GameLuckyDrawLayer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"

namespace {

using Reel = GameLuckyDrawLayer::RewardContainer;
constexpr float kFrame = 1.0f / 60;
constexpr int kFramesPerDraw = 600;  // the reels reach speed 1 after 540 frames

GameLuckyDrawLayer* freshLottery() {
    setUpBenchEngine();
    for (const char* sheet : {"res/common/raffle_sheet.plist", "res/common/economy_sheet.plist"}) {
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }
    auto* director = eng::Director::getInstance();
    eng::Scene* scene = eng::Scene::create();
    GameLuckyDrawLayer* lottery = GameLuckyDrawLayer::create();
    scene->addChild(lottery);
    director->runWithScene(scene);
    director->mainLoop(kFrame);
    return lottery;
}

void BM_LotteryReelsFrame(benchmark::State& state) {
    GameLuckyDrawLayer* lottery = freshLottery();
    int frame = 0;
    lottery->startLottery();
    for (auto _ : state) {
        lottery->update(kFrame);
        if (++frame == kFramesPerDraw) {
            frame = 0;
            lottery->startLottery();
        }
    }
    eng::Director::destroyInstance();
}
BENCHMARK(BM_LotteryReelsFrame);

// Floor: the same cells moved by the same speed profile, a pixel a step, wrapping at the top.
void BM_ReelCellsMovedByHandFloor(benchmark::State& state) {
    GameLuckyDrawLayer* lottery = freshLottery();
    const float h = lottery->getReelHeight();
    std::array<float, 3> speeds{{10, 9, 8}};
    int frame = 0;
    for (auto _ : state) {
        if (frame % 60 == 59) {
            for (float& speed : speeds) speed = speed > 1 ? speed - 1 : speed;
        }
        for (Reel reel : {Reel::LEFT, Reel::CENTER, Reel::RIGHT}) {
            for (eng::ui::ImageView* cell : lottery->reelCells(reel)) {
                for (int step = 0; step < static_cast<int>(speeds[reel]); ++step) {
                    const float y = cell->getPositionY() - 1;
                    cell->setPositionY(y > 0 ? y : h);
                }
            }
        }
        if (++frame == kFramesPerDraw) {
            frame = 0;
            speeds = {10, 9, 8};
        }
    }
    eng::Director::destroyInstance();
}
BENCHMARK(BM_ReelCellsMovedByHandFloor);

}  // namespace

BENCHMARK_MAIN();
