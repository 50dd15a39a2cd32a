// Parsing a large table against the floor: a plain scan that reads every byte of the same text
// once. The ratio of the two says how much the parser adds on top of touching the bytes.
#include <benchmark/benchmark.h>

#include <string>

#include "core/data/Csv.h"

namespace {

// A table shaped like the game's: an id, short numbers, a few texts, some of them quoted with
// commas, doubled quotes or line breaks inside.
std::string makeTable(int rows) {
    std::string text = "ID,RoleID,TasksType,LevelID,CommonNums,JumpNums,CN,EN,RewardRes\r\n";
    for (int i = 1; i <= rows; ++i) {
        std::string n = std::to_string(i);
        text += "TASK_" + n + "," + std::to_string(i % 10) + ",complete," + std::to_string(i % 24) +
                "," + std::to_string(i * 3) + "," + std::to_string(i % 7) + ",";
        text += (i % 4 == 0) ? "\"完成关卡 " + n + "，获得\"\"金币\"\"\"" : "完成关卡" + n;
        text += ",";
        text += (i % 5 == 0) ? "\"Finish level " + n + ",\r\nthen collect\"" : "Finish level " + n;
        text += ",res/common/reward_" + n + ".png\r\n";
    }
    return text;
}

const std::string& table() {
    static const std::string text = makeTable(10000);
    return text;
}

void BM_CsvParse(benchmark::State& state) {
    const std::string& text = table();
    for (auto _ : state) {
        Csv csv;
        csv.parse(text);
        benchmark::DoNotOptimize(csv.rows.data());
        if (csv.rows.size() != 10001 || !csv.error.empty()) state.SkipWithError("table did not parse");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_CsvParse)->Unit(benchmark::kMicrosecond);

// The floor: every byte read once and a cheap decision taken on it (counting separators).
void BM_ByteScanBaseline(benchmark::State& state) {
    const std::string& text = table();
    for (auto _ : state) {
        size_t separators = 0;
        for (char c : text) separators += (c == ',') | (c == '\n');
        benchmark::DoNotOptimize(separators);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_ByteScanBaseline)->Unit(benchmark::kMicrosecond);

// The lookups readers make after parsing: every row, three columns by name.
void BM_CsvReadColumns(benchmark::State& state) {
    Csv csv;
    csv.parse(table());
    for (auto _ : state) {
        size_t total = 0;
        for (unsigned i = 1; i < csv.size(); ++i) {
            total += csv[i]["ID"].size() + csv[i]["LevelID"].size() + csv[i]["EN"].size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * (csv.size() - 1));
}
BENCHMARK(BM_CsvReadColumns)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
