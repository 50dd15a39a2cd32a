// The run's per-frame geometry and its level loading: the character's outline against the
// barriers of one screen (the collision check of every frame), re-projecting the character's
// outlines, and loading the sample level 1 into its buckets (what the loading scene does once).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/platform/FileUtils.h"
#include "run/LevelLoader.h"
#include "run/OBB2d.h"
#include "run/RoleShapes.h"

namespace {

std::vector<OBB2d> screenOfBarriers() {
    std::vector<OBB2d> barriers;
    for (int i = 0; i < 12; ++i) {
        float x = 120.0f + 95.0f * static_cast<float>(i);
        barriers.push_back(OBB2d({{x + 6, 142}, {x + 30, 218}, {x + 54, 142}}));
    }
    return barriers;
}

// Most barriers are clear of the character, as in play: the test stops at the first axis.
void BM_CharacterAgainstAScreenOfBarriers(benchmark::State& state) {
    std::vector<OBB2d> barriers = screenOfBarriers();
    RoleShapes role(eng::Size(30, 70));
    role.refresh(eng::AffineTransform::translation(326.8f, 142));
    for (auto _ : state) {
        int hits = 0;
        for (const OBB2d& barrier : barriers) hits += role.normal()->isCollidWithOBB(&barrier);
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_CharacterAgainstAScreenOfBarriers);

// The worst case: overlapping polygons, every axis of both is projected.
void BM_OverlappingPolygons(benchmark::State& state) {
    OBB2d a({{0, 0}, {0, 70}, {18, 70}, {18, 0}});
    OBB2d b({{10, 10}, {25, 60}, {40, 10}});
    for (auto _ : state) benchmark::DoNotOptimize(a.isCollidWithOBB(&b));
}
BENCHMARK(BM_OverlappingPolygons);

void BM_RefreshCharacterOutlines(benchmark::State& state) {
    RoleShapes role(eng::Size(30, 70));
    eng::AffineTransform toWorld = eng::AffineTransform::scaling(0.8f, 0.8f) *
                                   eng::AffineTransform::translation(326.8f, 142);
    for (auto _ : state) {
        role.refresh(toWorld);
        benchmark::DoNotOptimize(role.fly()->getVertex(0));
    }
}
BENCHMARK(BM_RefreshCharacterOutlines);

void BM_LoadSampleLevel(benchmark::State& state) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setDefaultResourceRootPath(BLENVIK_ASSETS_DIR);
    files->setSearchPaths({"csv", "json", "fonts", "sound", "res", "res/common", "res/scene"});
    for (auto _ : state) {
        LevelLoader loader(1, false, eng::Size(1136, 640));
        loader.initMusic();
        loader.loadMaps();
        benchmark::DoNotOptimize(loader.mapBuckets().size());
    }
}
BENCHMARK(BM_LoadSampleLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
