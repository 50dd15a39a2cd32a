// Parsing a large table against the floor: a plain scan that reads every byte of the same text
// once. The ratio of the two says how much the parser adds on top of touching the bytes. The
// text is handed over by move, as the loaders do; making its copy is not timed.
#include <benchmark/benchmark.h>

#include <optional>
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

void checkParsed(benchmark::State& state, const Csv& csv) {
    if (csv.size() != 10001 || !csv.error.empty()) state.SkipWithError("table did not parse");
}

// Parsing alone: the table is freed outside the timing.
void BM_CsvParse(benchmark::State& state) {
    const std::string& text = table();
    std::optional<Csv> csv;
    for (auto _ : state) {
        state.PauseTiming();
        csv.reset();
        std::string source = text;
        csv.emplace();
        state.ResumeTiming();
        csv->parse(std::move(source));
        benchmark::DoNotOptimize(csv->size());
    }
    checkParsed(state, *csv);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}
// A fixed count: the untimed part would otherwise make the run take minutes.
constexpr int kSplitIterations = 300;
BENCHMARK(BM_CsvParse)->Iterations(kSplitIterations)->Unit(benchmark::kMicrosecond);

// Freeing a parsed table alone.
void BM_CsvFree(benchmark::State& state) {
    const std::string& text = table();
    std::optional<Csv> csv;
    for (auto _ : state) {
        state.PauseTiming();
        csv.emplace();
        csv->parse(text);
        checkParsed(state, *csv);
        state.ResumeTiming();
        csv.reset();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_CsvFree)->Iterations(kSplitIterations)->Unit(benchmark::kMicrosecond);

// What a loader pays for a table it reads and drops: parsing and freeing together.
void BM_CsvParseAndFree(benchmark::State& state) {
    const std::string& text = table();
    for (auto _ : state) {
        state.PauseTiming();
        std::string source = text;
        state.ResumeTiming();
        {
            Csv csv;
            csv.parse(std::move(source));
            benchmark::DoNotOptimize(csv.size());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_CsvParseAndFree)->Iterations(kSplitIterations)->Unit(benchmark::kMicrosecond);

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

// The same cells as the table readers take them: where the table holds them, no string made.
void BM_CsvReadFields(benchmark::State& state) {
    Csv csv;
    csv.parse(table());
    for (auto _ : state) {
        size_t total = 0;
        for (unsigned i = 1; i < csv.size(); ++i) {
            const Row& row = csv[i];
            total += row.field("ID").size() + row.field("LevelID").size() + row.field("EN").size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * (csv.size() - 1));
}
BENCHMARK(BM_CsvReadFields)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
