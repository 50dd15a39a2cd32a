// The run's per-frame geometry and its level loading: the character's outline against the
// barriers of one screen (the collision check of every frame), re-projecting the character's
// outlines, and loading a level into its buckets (what the loading scene does once): the sample
// level 1, and levels made of 1, 10 and 100 copies of it, each beside jsoncpp's own parse of
// the same bytes (every file read, the JSON ones parsed), which is named for what it is.
#include <benchmark/benchmark.h>

#include <json/reader.h>
#include <json/value.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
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

// The sample assets with the game's search paths, and `extraRoot` searched first when given.
void useAssets(const std::string& extraRoot = "") {
    eng::FileUtils::destroyInstance();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setDefaultResourceRootPath(BLENVIK_ASSETS_DIR);
    files->setSearchPaths({"csv", "json", "fonts", "sound", "res", "res/common", "res/scene"});
    if (!extraRoot.empty()) files->addResourceRootPath(extraRoot);
}

void BM_LoadSampleLevel(benchmark::State& state) {
    useAssets();
    for (auto _ : state) {
        LevelLoader loader(1, false, eng::Size(1136, 640));
        loader.initMusic();
        loader.loadMaps();
        benchmark::DoNotOptimize(loader.mapBuckets().size());
    }
}
BENCHMARK(BM_LoadSampleLevel)->Unit(benchmark::kMicrosecond);

// ---- Generated levels: `copies` times the sample level 1, one after another.

constexpr int kSampleBeats = 400;  // the sample's two segments of 200 beats
constexpr int kSampleSegments = 2;

std::string readText(const std::string& path) {
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[1 << 16];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

void writeText(const std::string& path, const std::string& text) {
    eng::FileUtils::writeFileAtomically(path, text.data(), text.size());
}

// A root folder holding "res/LevelMap<900 + copies>/", removed when the program ends.
class GeneratedLevels {
public:
    static GeneratedLevels& get() {
        static GeneratedLevels levels;
        return levels;
    }
    ~GeneratedLevels() {
        auto* files = eng::FileUtils::getInstance();
        for (const std::string& dir : dirs_) {
            for (const std::string& name : files->listFiles(dir)) files->removeFile(dir + name);
            ::rmdir(dir.c_str());
        }
        if (!root_.empty()) {
            ::rmdir((root_ + "res").c_str());
            ::rmdir(root_.c_str());
        }
    }
    const std::string& root() const { return root_; }

    // Writes the level once; its id.
    int level(int copies) {
        const int id = 900 + copies;
        const std::string dir = root_ + "res/LevelMap" + std::to_string(id) + "/";
        for (const std::string& made : dirs_) {
            if (made == dir) return id;
        }
        auto* files = eng::FileUtils::getInstance();
        files->createDirectory(dir);
        dirs_.push_back(dir);
        const std::string sample = std::string(BLENVIK_ASSETS_DIR) + "/res/LevelMap1/";
        // The chart: the sample's rows again for every copy, their beats moved on.
        std::string chart;
        {
            const std::string text = readText(sample + "TeachMap.csv");
            const size_t headerEnd = text.find("\r\n") + 2;
            chart = text.substr(0, headerEnd);
            for (int copy = 0; copy < copies; ++copy) {
                size_t at = headerEnd;
                while (at < text.size()) {
                    size_t end = text.find("\r\n", at);
                    if (end == std::string::npos) end = text.size();
                    std::string row = text.substr(at, end - at);
                    // _ID,category,beat,...: move the beat (the third cell).
                    size_t first = row.find(',');
                    size_t second = row.find(',', first + 1);
                    size_t third = row.find(',', second + 1);
                    int beat = std::atoi(row.substr(second + 1, third - second - 1).c_str());
                    row = row.substr(0, second + 1) + std::to_string(beat + copy * kSampleBeats) + row.substr(third);
                    chart += row + "\r\n";
                    at = end + 2;
                }
            }
        }
        writeText(dir + "TeachMap.csv", chart);
        // The segments: the sample's own, repeated (their x is within the segment).
        for (int segment = 1; segment <= copies * kSampleSegments; ++segment) {
            const int from = ((segment - 1) % kSampleSegments + 1) * 200;
            const int to = segment * 200;
            for (const char* kind : {"Map_", "Note_"}) {
                writeText(dir + kind + std::to_string(to) + ".json",
                          readText(sample + kind + std::to_string(from) + ".json"));
            }
        }
        return id;
    }

    // Every file of a level, as jsoncpp's parse beside the load reads them.
    std::vector<std::string> files(int copies) const {
        const std::string dir = root_ + "res/LevelMap" + std::to_string(900 + copies) + "/";
        std::vector<std::string> paths{dir + "TeachMap.csv"};
        for (int segment = 1; segment <= copies * kSampleSegments; ++segment) {
            paths.push_back(dir + "Note_" + std::to_string(segment * 200) + ".json");
            paths.push_back(dir + "Map_" + std::to_string(segment * 200) + ".json");
        }
        return paths;
    }

private:
    GeneratedLevels() {
        char pattern[] = "/tmp/blenvik-bench-XXXXXX";
        if (::mkdtemp(pattern)) root_ = std::string(pattern) + "/";
    }
    std::string root_;
    std::vector<std::string> dirs_;
};

void BM_LoadLevel(benchmark::State& state) {
    GeneratedLevels& levels = GeneratedLevels::get();
    const int copies = static_cast<int>(state.range(0));
    const int id = levels.level(copies);
    useAssets(levels.root());
    for (auto _ : state) {
        LevelLoader loader(id, false, eng::Size(1136, 640));
        loader.initMusic();
        loader.loadMaps();
        benchmark::DoNotOptimize(loader.mapBuckets().size());
    }
    state.counters["files"] = static_cast<double>(levels.files(copies).size());
}
BENCHMARK(BM_LoadLevel)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// Beside the load: every file of the level read, and the JSON ones parsed by jsoncpp's reader,
// as the loader reads and parses them before it makes its notes and pieces.
void BM_JsoncppParseOfTheSameFiles(benchmark::State& state) {
    GeneratedLevels& levels = GeneratedLevels::get();
    const int copies = static_cast<int>(state.range(0));
    levels.level(copies);
    const std::vector<std::string> paths = levels.files(copies);
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    for (auto _ : state) {
        size_t parsed = 0;
        for (const std::string& path : paths) {
            const std::string text = readText(path);
            if (path.compare(path.size() - 5, 5, ".json") != 0) {
                benchmark::DoNotOptimize(text.data());
                continue;
            }
            Json::Value document;
            std::string errors;
            parsed += reader->parse(text.data(), text.data() + text.size(), &document, &errors);
            benchmark::DoNotOptimize(document);
        }
        if (parsed + 1 != paths.size()) state.SkipWithError("a level file did not parse");
    }
}
BENCHMARK(BM_JsoncppParseOfTheSameFiles)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
