// The loading scene's whole preparation of the sample level 1: the scene made (caches emptied,
// the picture), its loading step (sheets, sounds, the level loader, the animations) and the
// hand-over to the play layer in a run scene, stepped frame by frame until the run scene
// runs. The fresh engine each round starts with (its settings written and synced) is set up
// outside the timed part. Beside it: the floor, libpng decoding the same PNG files the
// preparation decodes (read from disk, into RGBA, with nothing else); the level loader alone,
// a part of the preparation (the beat chart and the level files); and the same number of frames
// of an empty scene (the 3 s the scene waits).
#include <benchmark/benchmark.h>

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "core/ui/SceneTags.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "run/GameLoadingScene.h"
#include "run/LevelLoader.h"
#include "RunEngine.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kMaxFrames = 400;

// A fresh engine; the tutorial marked done and level 1 chosen.
void freshEngine() {
    setUpBenchEngine();
    eng::UserDefault::getInstance()->setBoolForKey("isTutorial", true);
    UserData::getInstance()->setUserMusicID(1);  // level 1
}

bool runSceneRuns() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    return scene && scene->getTag() == kRunSceneTag;
}

void BM_LoadingScenePreparesLevel1(benchmark::State& state) {
    eng::LogCapture quiet;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshEngine();
        state.ResumeTiming();
        auto* director = eng::Director::getInstance();
        director->runWithScene(GameLoadingScene::createScene(false, false));
        for (frames = 0; frames < kMaxFrames && !runSceneRuns(); ++frames) director->mainLoop(kFrame);
    }
    if (!runSceneRuns()) state.SkipWithError("the run scene never came");
    state.counters["frames"] = frames;
    state.counters["images"] = static_cast<double>(eng::TextureCache::getInstance()->getTextureCount());
    eng::Director::destroyInstance();
}
BENCHMARK(BM_LoadingScenePreparesLevel1)->Unit(benchmark::kMillisecond);

// The full paths of the images one preparation leaves in the texture cache: the PNG files it
// decoded.
std::vector<std::string> imagesThePreparationDecodes() {
    freshEngine();
    auto* director = eng::Director::getInstance();
    director->runWithScene(GameLoadingScene::createScene(false, false));
    for (int frame = 0; frame < kMaxFrames && !runSceneRuns(); ++frame) director->mainLoop(kFrame);
    std::vector<std::string> paths;
    const std::string info = eng::TextureCache::getInstance()->getCachedTextureInfo();
    for (size_t at = 0; (at = info.find('"', at)) != std::string::npos;) {  // one "path" a line
        const size_t close = info.find('"', at + 1);
        if (close == std::string::npos) break;
        paths.push_back(info.substr(at + 1, close - at - 1));
        at = info.find('\n', close);
        if (at == std::string::npos) break;
    }
    eng::Director::destroyInstance();
    return paths;
}

// Floor: each of those files read and decoded into RGBA by libpng's own simplified reader.
void BM_LibpngDecodesTheSameSheets(benchmark::State& state) {
    eng::LogCapture quiet;
    const std::vector<std::string> paths = imagesThePreparationDecodes();
    if (paths.empty()) {
        state.SkipWithError("the preparation decoded no image");
        return;
    }
    std::vector<unsigned char> bytes, pixels;
    size_t decoded = 0;
    for (auto _ : state) {
        decoded = 0;
        for (const std::string& path : paths) {
            std::FILE* file = std::fopen(path.c_str(), "rb");
            if (!file) continue;
            bytes.clear();
            unsigned char chunk[65536];
            for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
                bytes.insert(bytes.end(), chunk, chunk + n);
            }
            std::fclose(file);
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) continue;
            image.format = PNG_FORMAT_RGBA;
            pixels.resize(PNG_IMAGE_SIZE(image));
            if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) ++decoded;
            png_image_free(&image);
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    state.counters["images"] = static_cast<double>(decoded);
}
BENCHMARK(BM_LibpngDecodesTheSameSheets)->Unit(benchmark::kMillisecond);

void BM_LevelLoaderAloneLevel1(benchmark::State& state) {
    eng::LogCapture quiet;
    freshEngine();
    for (auto _ : state) {
        LevelLoader loader(1, false, eng::Size(1136, 640));
        loader.initMusic();
        loader.loadMaps();
        benchmark::DoNotOptimize(loader.mapBuckets().size());
    }
}
BENCHMARK(BM_LevelLoaderAloneLevel1)->Unit(benchmark::kMillisecond);

// The frames the loading scene waits through, on an empty scene of one fresh engine (made once:
// a fresh engine a round, untimed, would make the program run for minutes).
void BM_ThreeSecondsOfAnEmptyScene(benchmark::State& state) {
    freshEngine();
    auto* director = eng::Director::getInstance();
    director->runWithScene(eng::Scene::create());
    for (auto _ : state) {
        for (int i = 0; i < 182; ++i) director->mainLoop(kFrame);
    }
    eng::Director::destroyInstance();
}
BENCHMARK(BM_ThreeSecondsOfAnEmptyScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
