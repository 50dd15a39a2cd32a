// One tint tick of the currency shop (the read-back of its full-screen background render
// texture and the tint of every row's button art and price) beside a floor: the bare read-back
// of the same texture.
#include <benchmark/benchmark.h>

#include "bench/RunEngine.h"
#include "economy/GameShopLayer.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

GameShopLayer* freshShop() {
    setUpBenchEngine();
    for (const char* sheet : {"res/common/shop_sheet.plist", "res/common/economy_sheet.plist"}) {
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }
    auto* director = eng::Director::getInstance();
    eng::Scene* scene = eng::Scene::create();
    GameShopLayer* shop = GameShopLayer::create(true);
    scene->addChild(shop, 10);
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60);
    return shop;
}

void BM_ShopTintTick(benchmark::State& state) {
    GameShopLayer* shop = freshShop();
    for (auto _ : state) shop->refreshUIsColor(0.1f);
    state.counters["rows"] = static_cast<double>(shop->getRows().size());
    eng::Director::destroyInstance();
}
BENCHMARK(BM_ShopTintTick);

// Floor: reading the same full-screen texture back, nothing tinted.
void BM_BareReadBackFloor(benchmark::State& state) {
    freshShop();
    eng::RenderTexture* texture = eng::RenderTexture::create(1136, 640);
    texture->retain();
    for (auto _ : state) {
        eng::Image* image = texture->newImage();
        benchmark::DoNotOptimize(image);
        image->release();
    }
    texture->release();
    eng::Director::destroyInstance();
}
BENCHMARK(BM_BareReadBackFloor);

}  // namespace

BENCHMARK_MAIN();
