// Drawing one screen with the software renderer: a full-screen colour layer, a hundred and fifty
// sprites from one sheet (a fifth of them turned, a quarter scaled, a third tinted, some
// faded), with and without six labels, at the design size 1136 × 640. The floor does the
// least the same picture needs in the same program: a 32-bit fill of the framebuffer and a
// memcpy of each sprite's (and label's) drawn area into it. A colour layer alone stands beside
// the fill alone. Three more pairs draw what a level's screen has and the sheet's 64-pixel
// cells do not show: a full-screen opaque background, the same in a container scaled by 0.8
// (the run's zoomed track) and a 100-point label, each beside a memcpy of its rows (for the
// scaled one, a plain nearest-neighbour loop of the same pixels). A last pair walks a big
// tree of nodes that put nothing on the canvas (containers, empty sprites, layouts without a
// background): the cost of the walk and of asking every node to draw, beside a plain loop over
// the same transforms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"

namespace {

constexpr int kWidth = 1136, kHeight = 640;
constexpr int kSheetWidth = 512, kSheetHeight = 128, kCell = 64;

// Sixteen 64 × 64 pictures in two rows: shaded squares, the odd ones with see-through
// rounded corners and a one-texel soft edge, as game art has.
eng::Image* makeSheetImage() {
    auto* image = new eng::Image();
    image->initWithSize(kSheetWidth, kSheetHeight, eng::Color4B(0, 0, 0, 0));
    for (int y = 0; y < kSheetHeight; ++y) {
        for (int x = 0; x < kSheetWidth; ++x) {
            int cell = (y / kCell) * (kSheetWidth / kCell) + x / kCell;
            int cx = x % kCell, cy = y % kCell;
            int alpha = 255;
            if (cell % 2) {
                float dx = std::max(0.0f, std::abs(cx - 31.5f) - 20), dy = std::max(0.0f, std::abs(cy - 31.5f) - 20);
                alpha = std::clamp(int((12.5f - std::sqrt(dx * dx + dy * dy)) * 255), 0, 255);
            }
            image->setPixel(x, y, eng::Color4B(uint8_t(cell * 15 + cx * 2), uint8_t(90 + cy * 2), uint8_t(200 - cell * 9),
                                               uint8_t(alpha)));
        }
    }
    return image;
}

// A checksum of a picture's bytes, reported beside a drawing so that two builds can be seen to
// draw the same picture.
double checksumOf(const eng::Image* picture) {
    uint32_t sum = 2166136261u;
    const unsigned char* bytes = picture->getData();
    for (size_t i = 0; i < picture->getDataLen(); ++i) sum = (sum ^ bytes[i]) * 16777619u;
    return sum;
}

struct Screen {
    eng::Scene* scene = nullptr;
    std::vector<eng::Rect> drawn;  // canvas boxes of the sprites' (and labels') drawn areas
};

Screen buildScreen(int sprites, bool labels) {
    eng::Director::destroyInstance();
    Screen screen;
    screen.scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(screen.scene);
    screen.scene->addChild(eng::LayerColor::create(eng::Color4B(30, 40, 60, 255), kWidth, kHeight));
    eng::Image* image = makeSheetImage();
    auto* texture = new eng::Texture2D();
    texture->initWithImage(image);
    for (int i = 0; i < sprites; ++i) {
        int cell = (i * 7) % 16;
        eng::Rect rect(float(cell % 8 * kCell), float(cell / 8 * kCell), kCell, kCell);
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(eng::SpriteFrame::createWithTexture(texture, rect));
        sprite->setPosition(float(40 + (i * 97) % (kWidth - 80)), float(40 + (i * 53) % (kHeight - 80)));
        if (i % 5 == 0) sprite->setRotation(float(i * 7 % 360));
        if (i % 4 == 1) sprite->setScale(0.8f + (i % 9) * 0.1f);
        if (i % 3 == 2) sprite->setColor(eng::Color3B(255, uint8_t(120 + i % 100), 160));
        if (i % 10 == 3) sprite->setOpacity(150);
        screen.scene->addChild(sprite);
    }
    for (int i = 0; labels && i < 6; ++i) {
        eng::Label* label = eng::Label::createWithSystemFont("Score 123456", "Arial", 28);
        label->setPosition(float(150 + i * 160), 600);
        screen.scene->addChild(label);
    }
    texture->release();
    image->release();
    eng::Director::getInstance()->mainLoop(1.0f / 60);
    for (eng::Node* child : screen.scene->getChildren()) {
        if (dynamic_cast<eng::LayerColor*>(child)) continue;
        // The area a node covers, whatever its turn, as an upright box of its scaled size.
        eng::Size size = child->getContentSize();
        float w = size.width * std::abs(child->getScaleX()), h = size.height * std::abs(child->getScaleY());
        eng::Vec2 at = child->getPosition();
        screen.drawn.push_back(eng::Rect(at.x - w / 2, at.y - h / 2, w, h));
    }
    return screen;
}

void BM_DrawScreen(benchmark::State& state) {
    eng::Scene* scene = buildScreen(static_cast<int>(state.range(0)), state.range(1) != 0).scene;
    for (auto _ : state) {
        eng::Image* picture = eng::Renderer::capture(scene, kWidth, kHeight);
        benchmark::DoNotOptimize(picture->getData());
        picture->release();
    }
    eng::Image* picture = eng::Renderer::capture(scene, kWidth, kHeight);
    state.counters["picture"] = checksumOf(picture);
    picture->release();
}
BENCHMARK(BM_DrawScreen)->ArgNames({"sprites", "labels"})->Args({150, 1})->Args({150, 0})->Args({0, 0})
    ->Unit(benchmark::kMillisecond);

// Floor: one 32-bit fill of the framebuffer, then a row-by-row memcpy from the sheet of each
// drawn area (clipped to the screen).
void BM_ScreenFloor(benchmark::State& state) {
    Screen screen = buildScreen(static_cast<int>(state.range(0)), state.range(1) != 0);
    eng::Image* sheet = makeSheetImage();
    std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight);
    uint32_t background;
    const unsigned char rgba[4] = {30, 40, 60, 255};
    std::memcpy(&background, rgba, 4);
    for (auto _ : state) {
        std::fill(frame.begin(), frame.end(), background);
        for (const eng::Rect& r : screen.drawn) {
            int x0 = std::max(0, int(std::lround(r.getMinX()))), x1 = std::min(kWidth, int(std::lround(r.getMaxX())));
            int y0 = std::max(0, int(std::lround(r.getMinY()))), y1 = std::min(kHeight, int(std::lround(r.getMaxY())));
            size_t bytes = static_cast<size_t>(std::max(0, std::min(x1 - x0, kSheetWidth))) * 4;
            for (int y = y0; y < y1; ++y) {
                std::memcpy(&frame[static_cast<size_t>(kHeight - 1 - y) * kWidth + x0], sheet->row(y % kSheetHeight),
                            bytes);
            }
        }
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    sheet->release();
}
BENCHMARK(BM_ScreenFloor)->ArgNames({"sprites", "labels"})->Args({150, 1})->Args({150, 0})->Args({0, 0})
    ->Unit(benchmark::kMillisecond);

// A full-screen picture as a level's background is: opaque, every texel its own colour.
eng::Image* makeBackgroundImage() {
    auto* image = new eng::Image();
    image->initWithSize(kWidth, kHeight, eng::Color4B(0, 0, 0, 255));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            image->setPixel(x, y, eng::Color4B(uint8_t(x * 3 + y), uint8_t(y / 3 + x / 5), uint8_t(x ^ y), 255));
        }
    }
    return image;
}

// The background in a container scaled by `scale` from the screen's lower left corner, as
// the run's zoomed track holds its pieces; a 100-point label instead when `label`.
eng::Scene* buildBigPicture(float scale, bool label) {
    eng::Director::destroyInstance();
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    eng::Node* track = eng::Node::create();
    track->setScale(scale);
    scene->addChild(track);
    if (label) {
        eng::Label* text = eng::Label::createWithSystemFont("Score 123456", "Arial", 100);
        text->setPosition(kWidth / 2.0f, kHeight / 2.0f);
        track->addChild(text);
    } else {
        eng::Image* image = makeBackgroundImage();
        auto* texture = new eng::Texture2D();
        texture->initWithImage(image);
        eng::Sprite* background = eng::Sprite::createWithTexture(texture);
        background->setPosition(kWidth / 2.0f, kHeight / 2.0f);
        track->addChild(background);
        texture->release();
        image->release();
    }
    eng::Director::getInstance()->mainLoop(1.0f / 60);
    return scene;
}

// One drawing onto `picture` as it is, as a frame drawer draws (its own function, for
// callgrind's --toggle-collect; docs/performance.md).
__attribute__((noinline)) void drawOnto(eng::Node* root, eng::Image* picture) {
    eng::Renderer renderer(picture);
    renderer.drawTree(root);
}

// Drawn onto the same opaque picture each time: no capture's fill.
void drawBigPicture(benchmark::State& state, float scale, bool label) {
    eng::Scene* scene = buildBigPicture(scale, label);
    auto* picture = new eng::Image();
    picture->initWithSize(kWidth, kHeight, eng::Color4B(30, 40, 60, 255));
    eng::Renderer(picture).drawTree(scene);  // a label's bitmap made, as later frames find it
    for (auto _ : state) {
        drawOnto(scene, picture);
        benchmark::DoNotOptimize(picture->getData());
        benchmark::ClobberMemory();
    }
    picture->initWithSize(kWidth, kHeight, eng::Color4B(30, 40, 60, 255));  // one drawing, to compare
    eng::Renderer(picture).drawTree(scene);
    state.counters["picture"] = checksumOf(picture);
    picture->release();
    eng::Director::destroyInstance();
}

void BM_DrawBackground(benchmark::State& state) { drawBigPicture(state, 1, false); }
BENCHMARK(BM_DrawBackground)->Unit(benchmark::kMicrosecond);

// Floor: a memcpy of each of its rows into the framebuffer.
void BM_BackgroundFloor(benchmark::State& state) {
    eng::Image* image = makeBackgroundImage();
    std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            std::memcpy(&frame[static_cast<size_t>(y) * kWidth], image->row(y), kWidth * 4);
        }
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    image->release();
}
BENCHMARK(BM_BackgroundFloor)->Unit(benchmark::kMicrosecond);

void BM_DrawZoomedBackground(benchmark::State& state) { drawBigPicture(state, 0.8f, false); }
BENCHMARK(BM_DrawZoomedBackground)->Unit(benchmark::kMicrosecond);

// Floor: the same pixels by a plain nearest-neighbour loop. At 0.8 the canvas covers 909 × 512
// pixels from the lower left, and pixel x's centre falls in texel (5x + 2) / 4.
void BM_ZoomedBackgroundFloor(benchmark::State& state) {
    eng::Image* image = makeBackgroundImage();
    const auto* texels = reinterpret_cast<const uint32_t*>(image->getData());
    std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight);
    constexpr int kRows = 512, kColumns = 909;
    for (auto _ : state) {
        for (int row = 0; row < kRows; ++row) {
            const uint32_t* line = texels + static_cast<size_t>(kHeight - 1 - (5 * row + 2) / 4) * kWidth;
            uint32_t* out = &frame[static_cast<size_t>(kHeight - 1 - row) * kWidth];
            for (int x = 0; x < kColumns; ++x) out[x] = line[(5 * x + 2) / 4];
        }
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    image->release();
}
BENCHMARK(BM_ZoomedBackgroundFloor)->Unit(benchmark::kMicrosecond);

void BM_DrawBigLabel(benchmark::State& state) { drawBigPicture(state, 1, true); }
BENCHMARK(BM_DrawBigLabel)->Unit(benchmark::kMicrosecond);

// Floor: a memcpy of each row of the label's box (its bitmap's size) into the framebuffer.
void BM_BigLabelFloor(benchmark::State& state) {
    eng::Scene* scene = buildBigPicture(1, true);
    eng::Size box = scene->getChildren()[0]->getChildren()[0]->getContentSize();
    const int width = static_cast<int>(std::ceil(box.width)), height = static_cast<int>(std::ceil(box.height));
    std::vector<uint32_t> bitmap(static_cast<size_t>(width) * height, 0x80FFFFFFu);
    std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight);
    const int x0 = (kWidth - width) / 2, y0 = (kHeight - height) / 2;
    for (auto _ : state) {
        for (int y = 0; y < height; ++y) {
            std::memcpy(&frame[static_cast<size_t>(y0 + y) * kWidth + x0], &bitmap[static_cast<size_t>(y) * width],
                        static_cast<size_t>(width) * 4);
        }
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    state.counters["width"] = width;
    state.counters["height"] = height;
    eng::Director::destroyInstance();
}
BENCHMARK(BM_BigLabelFloor)->Unit(benchmark::kMicrosecond);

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
