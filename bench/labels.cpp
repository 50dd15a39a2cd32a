// Drawing labels with the software renderer onto a 1136 × 640 picture: score-like texts at
// 28 points, a third outlined, a fifth with a shadow, every fourth in Chinese. Drawn from the
// bitmaps the labels keep (the steady state of a screen), and drawn just after each label's
// text changed (each rendered again through FreeType, as every draw was before labels kept
// their bitmaps). The floor copies the same pixels with memcpy: every row of every copy a
// label draws (its text, four outline copies, its shadow) into a framebuffer of the same size.
// A last pair sets a score label's text, as a run does on every hit: the label measures it
// through FreeType's layout, beside a floor that sums the same characters' advances from a
// table.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/nodes/Label.h"
#include "engine/render/FontRasterizer.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kWidth = 1136, kHeight = 640;

struct LabelCase {
    std::string text;
    bool outlined, shadowed;
    float x, y;
};

std::vector<LabelCase> labelCases(int count) {
    std::vector<LabelCase> out;
    for (int i = 0; i < count; ++i) {
        std::string text = i % 4 == 3 ? "精选随机关卡" : "Score " + std::to_string(123456 + i);
        out.push_back({text, i % 3 == 0, i % 5 == 0, float(120 + (i % 6) * 180), float(600 - (i / 6) * 60)});
    }
    return out;
}

eng::Scene* buildLabels(const std::vector<LabelCase>& labels) {
    eng::Director::destroyInstance();
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    for (const LabelCase& wanted : labels) {
        eng::Label* label = eng::Label::createWithSystemFont(wanted.text, "Arial", 28);
        if (wanted.outlined) label->enableOutline(eng::Color4B::BLACK, 2);
        if (wanted.shadowed) label->enableShadow();
        label->setPosition(wanted.x, wanted.y);
        scene->addChild(label);
    }
    eng::Director::getInstance()->mainLoop(1.0f / 60);
    return scene;
}

void drawInto(eng::Image* picture, eng::Scene* scene) {
    eng::Renderer renderer(picture);
    renderer.drawTree(scene);
}

void BM_DrawLabels(benchmark::State& state) {
    eng::Scene* scene = buildLabels(labelCases(static_cast<int>(state.range(0))));
    auto* picture = new eng::Image();
    picture->initWithSize(kWidth, kHeight, eng::Color4B(30, 40, 60, 255));
    drawInto(picture, scene);  // the labels render their bitmaps once
    for (auto _ : state) {
        drawInto(picture, scene);
        benchmark::DoNotOptimize(picture->getData());
    }
    picture->release();
}
BENCHMARK(BM_DrawLabels)->Arg(6)->Arg(24)->Unit(benchmark::kMicrosecond);

void BM_DrawLabelsAfterEachTextChange(benchmark::State& state) {
    std::vector<LabelCase> labels = labelCases(static_cast<int>(state.range(0)));
    eng::Scene* scene = buildLabels(labels);
    auto* picture = new eng::Image();
    picture->initWithSize(kWidth, kHeight, eng::Color4B(30, 40, 60, 255));
    bool other = false;
    for (auto _ : state) {
        other = !other;
        for (size_t i = 0; i < labels.size(); ++i) {
            // A text of the same length and script, so each draw costs what the first did.
            std::string text = labels[i].text;
            if (other && text[0] == 'S') text.back() = text.back() == '9' ? '0' : char(text.back() + 1);
            if (other && text[0] != 'S') text = "选精随机关卡";
            static_cast<eng::Label*>(scene->getChildren()[i])->setString(text);
        }
        drawInto(picture, scene);
        benchmark::DoNotOptimize(picture->getData());
    }
    picture->release();
}
BENCHMARK(BM_DrawLabelsAfterEachTextChange)->Arg(6)->Arg(24)->Unit(benchmark::kMicrosecond);

void BM_CopyLabelPixelsFloor(benchmark::State& state) {
    struct Copy {
        int x, y, width, height;
        std::vector<unsigned char> pixels;
    };
    std::vector<Copy> copies;
    for (const LabelCase& label : labelCases(static_cast<int>(state.range(0)))) {
        eng::FontRasterizer::Style style;
        style.fontName = "Arial";
        style.fontSize = 28;
        eng::Image* bitmap = eng::FontRasterizer::getInstance()->render(label.text, style, eng::Color4B::WHITE);
        const int drawn = 1 + (label.outlined ? 4 : 0) + (label.shadowed ? 1 : 0);
        for (int k = 0; k < drawn; ++k) {
            Copy copy{int(label.x) - bitmap->getWidth() / 2 + k, kHeight - int(label.y) - bitmap->getHeight() / 2,
                      bitmap->getWidth(), bitmap->getHeight(),
                      std::vector<unsigned char>(bitmap->getData(), bitmap->getData() + bitmap->getDataLen())};
            copies.push_back(std::move(copy));
        }
        bitmap->release();
    }
    std::vector<unsigned char> frame(size_t(kWidth) * kHeight * 4);
    for (auto _ : state) {
        for (const Copy& copy : copies) {
            for (int row = 0; row < copy.height; ++row) {
                int y = copy.y + row;
                if (y < 0 || y >= kHeight || copy.x < 0 || copy.x + copy.width > kWidth) continue;
                std::memcpy(&frame[(size_t(y) * kWidth + copy.x) * 4], &copy.pixels[size_t(row) * copy.width * 4],
                            size_t(copy.width) * 4);
            }
        }
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyLabelPixelsFloor)->Arg(6)->Arg(24)->Unit(benchmark::kMicrosecond);

void BM_SetScoreLabelString(benchmark::State& state) {
    eng::Scene* scene = buildLabels({});
    eng::Label* label = eng::Label::createWithSystemFont("Score 0", "Arial", 28);
    scene->addChild(label);
    int score = 0;
    for (auto _ : state) {
        label->setString("Score " + std::to_string(score));
        score = (score + 7919) % 1000000;
        benchmark::DoNotOptimize(label->getContentSize());
    }
}
BENCHMARK(BM_SetScoreLabelString)->Unit(benchmark::kMicrosecond);

void BM_SumAdvancesFloor(benchmark::State& state) {
    float advance[128];
    for (int c = 0; c < 128; ++c) advance[c] = 10.0f + float(c % 7);
    int score = 0;
    for (auto _ : state) {
        std::string text = "Score " + std::to_string(score);
        score = (score + 7919) % 1000000;
        float width = 0;
        for (unsigned char c : text) width += advance[c & 127];
        benchmark::DoNotOptimize(width);
    }
}
BENCHMARK(BM_SumAdvancesFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
