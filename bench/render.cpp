// Drawing one screen with the software renderer: a full-screen background, a hundred and fifty
// sprites from one texture (a fifth of them turned and faded), a few labels, at the design
// size 1136 × 640. The floor fills the same picture with one colour: the cost of touching
// every pixel once. A second pair walks a big tree of nodes that put nothing on the canvas
// (containers, empty sprites, layouts without a background): the cost of the walk and of
// asking every node to draw, beside a plain loop over the same transforms.
#include <benchmark/benchmark.h>

#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Canvas.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"

namespace {

constexpr int kWidth = 1136, kHeight = 640;

eng::Scene* buildScreen(int sprites) {
    eng::Director::destroyInstance();
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    scene->addChild(eng::LayerColor::create(eng::Color4B(30, 40, 60, 255), kWidth, kHeight));
    auto* image = new eng::Image();
    image->initWithSize(64, 64, eng::Color4B(250, 180, 40, 255));
    auto* texture = new eng::Texture2D();
    texture->initWithImage(image);
    for (int i = 0; i < sprites; ++i) {
        eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
        sprite->setPosition(float(40 + (i * 97) % (kWidth - 80)), float(40 + (i * 53) % (kHeight - 80)));
        if (i % 5 == 0) {
            sprite->setRotation(float(i * 7));
            sprite->setOpacity(150);
        }
        scene->addChild(sprite);
    }
    for (int i = 0; i < 6; ++i) {
        eng::Label* label = eng::Label::createWithSystemFont("Score 123456", "Arial", 28);
        label->setPosition(float(150 + i * 160), 600);
        scene->addChild(label);
    }
    texture->release();
    image->release();
    eng::Director::getInstance()->mainLoop(1.0f / 60);
    return scene;
}

void BM_DrawScreen(benchmark::State& state) {
    eng::Scene* scene = buildScreen(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        eng::Image* picture = eng::Renderer::capture(scene, kWidth, kHeight);
        benchmark::DoNotOptimize(picture->getData());
        picture->release();
    }
}
BENCHMARK(BM_DrawScreen)->Arg(150)->Unit(benchmark::kMillisecond);

void BM_FillScreenFloor(benchmark::State& state) {
    auto* image = new eng::Image();
    image->initWithSize(kWidth, kHeight);
    for (auto _ : state) {
        eng::Canvas canvas(image);
        canvas.clear(eng::Color4B(30, 40, 60, 255));
        benchmark::DoNotOptimize(image->getData());
    }
    image->release();
}
BENCHMARK(BM_FillScreenFloor)->Unit(benchmark::kMillisecond);

// Groups of 100 under containers: a third each plain nodes, sprites without a picture and
// layouts without a background.
eng::Scene* buildQuietTree(int nodes) {
    eng::Director::destroyInstance();
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    eng::Node* group = nullptr;
    for (int i = 0; i < nodes; ++i) {
        if (i % 100 == 0) {
            group = eng::Node::create();
            group->setPosition(float(i % 1000), float(i / 1000));
            scene->addChild(group);
        }
        eng::Node* node = i % 3 == 0 ? eng::Node::create()
                          : i % 3 == 1 ? static_cast<eng::Node*>(eng::Sprite::create())
                                       : static_cast<eng::Node*>(eng::ui::Layout::create());
        node->setPosition(float(i % 100), float(i % 7));
        node->setRotation(float(i % 11));
        group->addChild(node);
    }
    eng::Director::getInstance()->mainLoop(1.0f / 60);
    return scene;
}

void BM_WalkQuietTree(benchmark::State& state) {
    eng::Scene* scene = buildQuietTree(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        eng::Image* picture = eng::Renderer::capture(scene, 16, 16);
        benchmark::DoNotOptimize(picture->getData());
        picture->release();
    }
}
BENCHMARK(BM_WalkQuietTree)->Arg(4000)->Unit(benchmark::kMicrosecond);

float sumOfTransforms(const eng::Node* node, const eng::AffineTransform& parentToCanvas) {
    eng::AffineTransform nodeToCanvas = parentToCanvas * node->getNodeToParentTransform();
    float sum = nodeToCanvas.tx;
    for (const eng::Node* child : node->getChildren()) sum += sumOfTransforms(child, nodeToCanvas);
    return sum;
}

void BM_WalkTransformsFloor(benchmark::State& state) {
    eng::Scene* scene = buildQuietTree(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(sumOfTransforms(scene, eng::AffineTransform::identity()));
}
BENCHMARK(BM_WalkTransformsFloor)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
