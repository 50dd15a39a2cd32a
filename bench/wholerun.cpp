// A whole song level played to its results screen under autoplay: sample level 1 loaded as the
// loading scene loads it, the play layer made from it, and frames of 1/60 s run until the
// results screen (tag 128) stands. The counter "realTime" is the run's length in seconds of
// play over the wall time it took: the multiple of real time. Once without drawing, once with
// the software renderer drawing every frame at 1136 × 640. Then single drawn frames of the run
// (600, 1200 and 1800 frames in), each drawn as a screenshot draws it, beside their floor: one
// fill of the picture and a memcpy of every span the frame's pictures, labels and colour
// layers cover.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/save/UserData.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "run/GameMapsLayer.h"
#include "engine/ui/Scale9Sprite.h"
#include "run/LevelLoader.h"
#include "RunEngine.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kMostFrames = 60 * 60 * 10;  // a level that never ends stops here

// Level 1's run scene on a fresh engine, not yet running; null without its play layer.
eng::Scene* level1Scene() {
    setUpRunEngine();
    eng::Random::seed(1);  // the same run in every round and every build
    UserData::getInstance()->setIsCrash(false);
    LevelLoader loader(1, false, eng::Director::getInstance()->getVisibleSize());
    loader.initMusic();
    loader.loadMaps();
    eng::Scene* scene = GameMapsLayer::createScene(loader.levelData());
    return scene->getChildByTag(125) ? scene : nullptr;
}

// Frames played until the results screen stands (0 when the level did not end).
int playToResults(bool draw) {
    eng::Scene* scene = level1Scene();
    if (!scene) return 0;
    auto* director = eng::Director::getInstance();
    eng::Image* image = nullptr;
    if (draw) {
        image = new eng::Image();
        image->initWithSize(1136, 640, eng::Color4B(0, 0, 0, 255));
        director->setFrameDrawer([image](eng::Scene* running) {
            eng::Renderer renderer(image);
            renderer.drawTree(running);
        });
    }
    director->runWithScene(scene);
    int frames = 0;
    while (frames < kMostFrames && !scene->getChildByTag(128)) {
        director->mainLoop(kFrame);
        ++frames;
    }
    director->setFrameDrawer(nullptr);
    if (image) image->release();
    const bool ended = scene->getChildByTag(128) != nullptr;
    eng::Director::destroyInstance();
    return ended ? frames : 0;
}

void wholeRun(benchmark::State& state, bool draw) {
    eng::LogCapture quiet;
    double played = 0;
    double wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int frames = playToResults(draw);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (frames == 0) {
            state.SkipWithError("the level did not reach its results");
            return;
        }
        played += frames * static_cast<double>(kFrame);
    }
    state.counters["playSeconds"] = played / static_cast<double>(state.iterations());
    state.counters["realTime"] = wall > 0 ? played / wall : 0;
}

void BM_WholeLevelUnderAutoplay(benchmark::State& state) { wholeRun(state, false); }
BENCHMARK(BM_WholeLevelUnderAutoplay)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_WholeLevelUnderAutoplayDrawn(benchmark::State& state) { wholeRun(state, true); }
BENCHMARK(BM_WholeLevelUnderAutoplayDrawn)->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr int kWidth = 1136, kHeight = 640;

// Level 1 played under autoplay, nothing drawn, to `frames` frames in. Null if it ended first.
eng::Scene* playTo(int frames) {
    eng::Scene* scene = level1Scene();
    if (!scene) return nullptr;
    auto* director = eng::Director::getInstance();
    director->runWithScene(scene);
    for (int i = 0; i < frames && !scene->getChildByTag(128); ++i) director->mainLoop(kFrame);
    return scene->getChildByTag(128) ? nullptr : scene;
}

// One drawing of the frame as a screenshot draws it: the picture painted black once, then the
// tree (its own function, for callgrind's --toggle-collect).
__attribute__((noinline)) void drawRunFrame(eng::Scene* scene, eng::Image* picture) {
    eng::Renderer renderer(picture, eng::Color4B(0, 0, 0, 255));
    renderer.drawTree(scene);
}

void BM_DrawnRunFrame(benchmark::State& state) {
    eng::LogCapture quiet;
    eng::Scene* scene = playTo(static_cast<int>(state.range(0)));
    if (!scene) {
        state.SkipWithError("the level ended before that frame");
        return;
    }
    auto* picture = new eng::Image();
    picture->initWithSize(kWidth, kHeight, eng::Color4B(0, 0, 0, 255));
    eng::Renderer(picture).drawTree(scene);  // the labels' bitmaps made, as later frames find them
    for (auto _ : state) {
        drawRunFrame(scene, picture);
        benchmark::DoNotOptimize(picture->getData());
    }
    // A checksum of one drawing, so that two builds can be seen to draw the same frame.
    picture->initWithSize(kWidth, kHeight, eng::Color4B(0, 0, 0, 255));
    eng::Renderer(picture).drawTree(scene);
    uint32_t sum = 2166136261u;
    for (size_t i = 0; i < picture->getDataLen(); ++i) sum = (sum ^ picture->getData()[i]) * 16777619u;
    state.counters["picture"] = sum;
    picture->release();
    eng::Director::destroyInstance();
}
BENCHMARK(BM_DrawnRunFrame)->ArgName("frame")->Arg(600)->Arg(1200)->Arg(1800)->Unit(benchmark::kMillisecond);

struct Span {
    int row, begin, end;  // a canvas row (from the bottom) and its pixels [begin, end)
};

// The pixels whose centres a convex quad (canvas corners in order) covers, row by row.
void addQuadSpans(const eng::Vec2 (&corner)[4], std::vector<Span>& spans) {
    float low = corner[0].y, high = corner[0].y;
    for (const eng::Vec2& c : corner) low = std::min(low, c.y), high = std::max(high, c.y);
    const int first = std::max(0, int(std::ceil(low - 0.5f))), last = std::min(kHeight, int(std::ceil(high - 0.5f)));
    for (int row = first; row < last; ++row) {
        const float cy = row + 0.5f;
        float left = HUGE_VALF, right = -HUGE_VALF;
        for (int i = 0; i < 4; ++i) {
            const eng::Vec2 &a = corner[i], &b = corner[(i + 1) % 4];
            if ((a.y <= cy) == (b.y <= cy)) continue;
            const float x = a.x + (cy - a.y) / (b.y - a.y) * (b.x - a.x);
            left = std::min(left, x), right = std::max(right, x);
        }
        const int begin = std::max(0, int(std::ceil(left - 0.5f)));
        const int end = std::min(kWidth, int(std::ceil(right - 0.5f)));
        if (begin < end) spans.push_back({row, begin, end});
    }
}

// Every span the nodes that put pictures on the canvas cover: sprites (their trimmed picture),
// labels, nine-slices and colour layers. Nodes drawn otherwise (streaks, particles, progress
// timers) are left out, so the floor stays below the work.
void collectSpans(eng::Node* node, std::vector<Span>& spans) {
    if (!node->isVisible()) return;
    eng::Rect local;
    bool draws = true;
    if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) {
        const eng::Rect& rect = sprite->getTextureRect();
        const eng::Size size = sprite->getContentSize();
        draws = sprite->getTexture() && rect.size.width > 0 && rect.size.height > 0;
        // The trimmed picture at its offset from the centre of the whole frame, as the renderer places it.
        const eng::Vec2 offset = sprite->getOffsetPosition();
        local = eng::Rect((size.width - rect.size.width) / 2 + offset.x * (sprite->isFlippedX() ? -1 : 1),
                          (size.height - rect.size.height) / 2 + offset.y * (sprite->isFlippedY() ? -1 : 1),
                          rect.size.width, rect.size.height);
    } else if (dynamic_cast<eng::LayerColor*>(node) || dynamic_cast<eng::Label*>(node) ||
               dynamic_cast<eng::ui::Scale9Sprite*>(node)) {
        local = eng::Rect(eng::Vec2::ZERO, node->getContentSize());
    } else {
        draws = false;
    }
    if (draws && node->getDisplayedOpacity() > 0 && local.size.width > 0 && local.size.height > 0) {
        const eng::AffineTransform toCanvas = node->getNodeToWorldTransform();
        const eng::Vec2 corner[4] = {toCanvas.apply(eng::Vec2(local.getMinX(), local.getMinY())),
                                     toCanvas.apply(eng::Vec2(local.getMaxX(), local.getMinY())),
                                     toCanvas.apply(eng::Vec2(local.getMaxX(), local.getMaxY())),
                                     toCanvas.apply(eng::Vec2(local.getMinX(), local.getMaxY()))};
        addQuadSpans(corner, spans);
    }
    for (eng::Node* child : node->getChildren()) collectSpans(child, spans);
}

// Floor: one 32-bit fill of the picture, then a memcpy of every span from a picture of the same size.
void BM_RunFrameFloor(benchmark::State& state) {
    eng::LogCapture quiet;
    eng::Scene* scene = playTo(static_cast<int>(state.range(0)));
    if (!scene) {
        state.SkipWithError("the level ended before that frame");
        return;
    }
    std::vector<Span> spans;
    collectSpans(scene, spans);
    eng::Director::destroyInstance();
    const size_t size = static_cast<size_t>(kWidth) * kHeight;
    std::vector<uint32_t> frame(size), source(size, 0xFF336699u);
    size_t pixels = 0;
    for (const Span& s : spans) pixels += static_cast<size_t>(s.end - s.begin);
    for (auto _ : state) {
        std::fill(frame.begin(), frame.end(), 0xFF000000u);
        for (const Span& s : spans) {
            const size_t at = static_cast<size_t>(kHeight - 1 - s.row) * kWidth + static_cast<size_t>(s.begin);
            std::memcpy(&frame[at], &source[at], static_cast<size_t>(s.end - s.begin) * 4);
        }
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    state.counters["spans"] = static_cast<double>(spans.size());
    state.counters["pixels"] = static_cast<double>(pixels);
}
BENCHMARK(BM_RunFrameFloor)->ArgName("frame")->Arg(600)->Arg(1200)->Arg(1800)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
