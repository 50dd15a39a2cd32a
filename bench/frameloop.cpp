// One frame of the director for a tree shaped like a busy run: a zoomed layer, a track
// container with a few thousand pieces, a fifth of them moving by actions, timers on a few
// hundred, and a per-frame update that scrolls the track. The floor is a plain loop that moves
// the same nodes by hand.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace {

struct Track {
    eng::Scene* scene = nullptr;
    eng::Node* bgRoot = nullptr;
    std::vector<eng::Sprite*> pieces;
};

Track buildTrack(int pieces) {
    eng::Director::destroyInstance();
    auto* director = eng::Director::getInstance();
    Track track;
    track.scene = eng::Scene::create();
    auto* layer = eng::Layer::create();
    layer->setAnchorPoint(eng::Vec2::ZERO);
    layer->setScale(1.5f);
    track.scene->addChild(layer);
    track.bgRoot = eng::Node::create();
    track.bgRoot->setScale(0.8f);
    layer->addChild(track.bgRoot);
    for (int i = 0; i < pieces; ++i) {
        auto* piece = eng::Sprite::create();
        piece->setContentSize(eng::Size(60, 40));
        piece->setPosition(i * 30.0f, 142);
        track.bgRoot->addChild(piece, i % 2 ? 11 : 10);
        if (i % 5 == 0) {
            piece->runAction(eng::RepeatForever::create(eng::Sequence::create(
                eng::MoveBy::create(0.5f, eng::Vec2(0, 20)), eng::MoveBy::create(0.5f, eng::Vec2(0, -20)), nullptr)));
        }
        if (i % 10 == 0) piece->schedule([](float) {}, 0.1f, "glow");
        track.pieces.push_back(piece);
    }
    track.bgRoot->schedule([root = track.bgRoot](float) {
        for (eng::Node* child : root->getChildren()) child->setPositionX(child->getPositionX() - 4);
    }, "scroll");
    director->runWithScene(track.scene);
    director->mainLoop(1.0f / 60);
    return track;
}

void BM_FrameOfABusyRun(benchmark::State& state) {
    Track track = buildTrack(static_cast<int>(state.range(0)));
    auto* director = eng::Director::getInstance();
    for (auto _ : state) director->mainLoop(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    eng::Director::destroyInstance();
}
BENCHMARK(BM_FrameOfABusyRun)->Arg(1000)->Arg(4000);

// Floor: the same position changes written by hand, no actions, timers or frame order.
void BM_HandMovedBaseline(benchmark::State& state) {
    Track track = buildTrack(static_cast<int>(state.range(0)));
    float phase = 0;
    for (auto _ : state) {
        phase += 1.0f / 60;
        for (size_t i = 0; i < track.pieces.size(); ++i) {
            eng::Sprite* piece = track.pieces[i];
            piece->setPositionX(piece->getPositionX() - 4);
            if (i % 5 == 0) piece->setPositionY(142 + 20 * (phase - static_cast<int>(phase)));
        }
        benchmark::DoNotOptimize(track.pieces.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    eng::Director::destroyInstance();
}
BENCHMARK(BM_HandMovedBaseline)->Arg(1000)->Arg(4000);

// Finding the front-most touch listener in a big tree: the dispatch walks the tree once.
void BM_TouchDispatchInABigTree(benchmark::State& state) {
    Track track = buildTrack(static_cast<int>(state.range(0)));
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    for (size_t i = 0; i < track.pieces.size(); i += 50) {
        auto* listener = eng::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return false; };
        dispatcher->addEventListenerWithSceneGraphPriority(listener, track.pieces[i]);
    }
    for (auto _ : state) {
        dispatcher->handleTouchesBegin({{0, eng::Vec2(100, 100)}});
        dispatcher->handleTouchesEnd({{0, eng::Vec2(100, 100)}});
    }
    eng::Director::destroyInstance();
}
BENCHMARK(BM_TouchDispatchInABigTree)->Arg(4000);

}  // namespace

BENCHMARK_MAIN();
