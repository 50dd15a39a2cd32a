// Saving the player's document, as every saving setter does: a document shaped like a long-time
// player's (every level and role with its counters), written enciphered and atomically, beside
// the floor of serialising the same document to text in memory.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include <json/value.h>

#include "core/save/UserData.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

namespace {

std::string& temporaryDir() {
    static std::string dir;
    return dir;
}

void useTemporaryWritableDir() {
    std::string& dir = temporaryDir();
    if (dir.empty()) {
        char pattern[] = "/tmp/blenvik-bench-XXXXXX";
        dir = ::mkdtemp(pattern);
        auto* files = eng::FileUtils::getInstance();
        files->setDefaultResourceRootPath(BLENVIK_ASSETS_DIR);
        files->setSearchPaths({"csv", "json", "fonts", "sound", "res", "res/common", "res/scene"});
        files->setWritablePath(dir);
    }
}

UserData* seasonedPlayer() {
    useTemporaryWritableDir();
    UserData* data = UserData::getInstance();
    for (int level = 1; level <= 24; ++level) {
        data->setSongHighSocore(level, 90000 + level);
        data->setMusicCollection(level, level % 5);
        data->setLevelIsUnlock(true, level, false, false);
        for (const char* counter : {"complete", "perfect", "good", "jump", "glide", "flight"}) {
            data->setLevelDate(level, counter, level * 17);
            for (int role = 1; role <= 10; ++role) data->setRoleLevelDate(role, level, counter, level + role);
        }
    }
    data->record();
    return data;
}

void BM_SaveDocument(benchmark::State& state) {
    UserData* data = seasonedPlayer();
    int gold = 0;
    for (auto _ : state) data->setUserGoldNumber(++gold);  // rewrites the whole file
    state.counters["bytes"] = static_cast<double>(
        eng::FileUtils::getInstance()->getFileSize(eng::FileUtils::getInstance()->getWritablePath() +
                                                   "userdataVelvo.dt"));
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMicrosecond);

// The floor without cipher and disk: the styled text of a document of the same size.
void BM_StyledTextBaseline(benchmark::State& state) {
    Json::Value doc(Json::objectValue);
    for (int level = 1; level <= 24; ++level) {
        Json::Value& entry = doc["music"][std::to_string(level)];
        entry["score"] = 90000 + level;
        for (const char* counter : {"complete", "perfect", "good", "jump", "glide", "flight"}) {
            entry[counter] = level * 17;
            for (int role = 1; role <= 10; ++role) doc["role"][std::to_string(role)][std::to_string(level)][counter] = level + role;
        }
    }
    for (auto _ : state) benchmark::DoNotOptimize(doc.toStyledString());
}
BENCHMARK(BM_StyledTextBaseline)->Unit(benchmark::kMicrosecond);

// The writable folder with the save and the stored settings in it.
void removeTemporaryDir() {
    const std::string& dir = temporaryDir();
    if (dir.empty()) return;
    auto* files = eng::FileUtils::getInstance();
    for (const std::string& name : files->listFiles(dir)) files->removeFile(dir + "/" + name);
    ::rmdir(dir.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    removeTemporaryDir();
    return 0;
}
