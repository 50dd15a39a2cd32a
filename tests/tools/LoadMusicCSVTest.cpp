// The beat-chart reader of the level editor: cell conversions as a table, the columns it needs
// and those it does without, NUL bytes and short rows, and the effect preloader's paths, its
// count and its hold on the reader.
#include "tools/LoadMusicCSV.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"
#include "tests/support/Harness.h"

namespace {

// Thirteen columns, in the order the row strings below follow: cell 6 is end_beat, 7 bpm, 8
// touchType, 9 isNeedTouch and 10 to 13 the effect names. A row with a cell too many or too few
// shifts what its case tests.
const char* const kHeader =
    "_ID,beat,category,way,passageway,end_beat,bpm,touchType,isNeedTouch,effect_name,effect_name2,effect_name3,"
    "effect_name4";
const char* const kChart = "charts/TeachMap.csv";

// Each line, the last included, ends in CRLF, so csv({kHeader}) is a header with its line end and
// no row after it.
std::string csv(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

class LoadMusicCSVTest : public testing_support::Harness {
protected:
    // The chart's rows, read by a reader made for the fixture; the reader lives to the frame's end.
    const std::vector<GameBarrierData*>& read(const std::string& text) {
        // The chart is written first, since the reader is given only its path. The returned
        // reference points into the reader, so a test must finish with it before step() or
        // freshCase().
        writeFixture(kChart, text);
        LoadMusicCSV* reader = LoadMusicCSV::create(kChart);
        EXPECT_NE(reader, nullptr);
        reader->loadBarrierNote();
        return reader->rows;
    }

    static std::string fixture(const std::string& name) {
        return readFile(std::string(BLENVIK_SOURCE_DIR) + "/tests/tools/fixtures/" + name);
    }

    // Collects lines across the whole test, so a test that loops over charts has to clear it
    // between them for a line to count for one chart.
    eng::LogCapture log;
};

TEST_F(LoadMusicCSVTest, CellsConvertAsTheChartDefines) {
    struct Case {
        const char* what;
        const char* row;  // under kHeader
        // Gets the single row the case produced. The bpm cases show the number's limits:
        // 0.00000009 has its 9 in the eighth fraction digit, past the seven taken, and reads 0,
        // while " -1.5e2x" skips the space, applies the exponent, stops at x and gives -150.
        std::function<void(const GameBarrierData&)> check;
    } cases[] = {
        {"a long press ends on its end beat", "1,8,3,0,0,16,128,1,,,,,",
         [](const GameBarrierData& r) { EXPECT_EQ(r.getEndBeat(), 16); }},
        {"a sprint start ends on its end beat", "1,8,4,0,0,16,128,1,,,,,",
         [](const GameBarrierData& r) { EXPECT_EQ(r.getEndBeat(), 16); }},
        {"a jump keeps end beat 0 whatever its cell", "1,8,1,0,0,16,128,1,,,,,",
         [](const GameBarrierData& r) { EXPECT_EQ(r.getEndBeat(), 0); }},
        {"an empty first effect and one name second", "1,8,2,0,0,0,0,1,,,kick.mp3,,",
         [](const GameBarrierData& r) { EXPECT_EQ(r.getEffectNames(), std::vector<std::string>{"kick.mp3"}); }},
        {"four empty effects", "1,8,2,0,0,0,0,1,,,,,",
         [](const GameBarrierData& r) { EXPECT_TRUE(r.getEffectNames().empty()); }},
        {"effect names verbatim, in column order", "1,8,2,0,0,0,0,1,, a.mp3,b.mp3 ,,c.mp3",
         [](const GameBarrierData& r) {
             // Cells 10 to 13 hold " a.mp3", "b.mp3 ", nothing and "c.mp3". The spaces stay in the
             // names, and the empty third cell is left out instead of giving an empty name.
             EXPECT_EQ(r.getEffectNames(), (std::vector<std::string>{" a.mp3", "b.mp3 ", "c.mp3"}));
         }},
        {"needs touch \"0\"", "1,8,2,0,0,0,0,1,0,,,,", [](const GameBarrierData& r) { EXPECT_EQ(r.isNeedTouch, 0); }},
        {"needs touch \"abc\" reads 0", "1,8,2,0,0,0,0,1,abc,,,,",
         [](const GameBarrierData& r) { EXPECT_EQ(r.isNeedTouch, 0); }},
        {"needs touch \"\"", "1,8,2,0,0,0,0,1,,,,,", [](const GameBarrierData& r) { EXPECT_EQ(r.isNeedTouch, 1); }},
        {"needs touch \"1\"", "1,8,2,0,0,0,0,1,1,,,,", [](const GameBarrierData& r) { EXPECT_EQ(r.isNeedTouch, 1); }},
        {"needs touch \"2\"", "1,8,2,0,0,0,0,1,2,,,,", [](const GameBarrierData& r) { EXPECT_EQ(r.isNeedTouch, 1); }},
        {"bpm 128.5", "1,8,2,0,0,0,128.5,1,,,,,", [](const GameBarrierData& r) { EXPECT_EQ(r.getBpm(), 128.5f); }},
        {"bpm empty", "1,8,2,0,0,0,,1,,,,,", [](const GameBarrierData& r) { EXPECT_EQ(r.getBpm(), 0.0f); }},
        {"bpm 12abc", "1,8,2,0,0,0,12abc,1,,,,,", [](const GameBarrierData& r) { EXPECT_EQ(r.getBpm(), 12.0f); }},
        {"bpm with seven fraction digits taken", "1,8,2,0,0,0,0.00000009,1,,,,,",
         [](const GameBarrierData& r) { EXPECT_EQ(r.getBpm(), 0.0f); }},
        {"bpm with an exponent", "1,8,2,0,0,0, -1.5e2x,1,,,,,",
         [](const GameBarrierData& r) { EXPECT_EQ(r.getBpm(), -150.0f); }},
        {"bpm far past float's range", "1,8,2,0,0,0,1e60,1,,,,,",
         [](const GameBarrierData& r) { EXPECT_TRUE(std::isinf(r.getBpm())); }},
        {"integers read as atoi: 12abc and 0.5", "7,12abc,2,0.5, -3,0,0,9,,,,,",
         [](const GameBarrierData& r) {
             // An integer cell is read up to the first character that cannot belong to it: "12abc"
             // gives 12, "0.5" stops at the point and gives 0, and " -3" skips its space and gives
             // -3.
             EXPECT_EQ(r.getID(), 7);
             EXPECT_EQ(r.getBeat(), 12);
             EXPECT_EQ(r.getWay(), 0);
             EXPECT_EQ(r.getPassageway(), -3);
             EXPECT_EQ(r.getTouchType(), 9);
             // kHeader has no column for this value, so it stays 0.
             EXPECT_EQ(r.getEndWay(), 0);
         }},
        {"a short row reads its missing cells as empty", "4,30,3",
         [](const GameBarrierData& r) {
             // The row ends after category. Category 3 takes its end beat from the cell, so the 0
             // here comes from the missing cell and not from the category.
             EXPECT_EQ(r.getBeat(), 30);
             EXPECT_EQ(r.getCategory(), 3);
             EXPECT_EQ(r.getEndBeat(), 0);
             EXPECT_EQ(r.getBpm(), 0.0f);
             // Missing counts as empty here, and an empty cell means a touch is needed. Only a
             // cell that reads as 0 turns it off.
             EXPECT_EQ(r.isNeedTouch, 1);
             EXPECT_TRUE(r.getEffectNames().empty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto& rows = read(csv({kHeader, c.row}));
        // Guards rows[0] below. A failed ASSERT returns from the test, so the cases after it do
        // not run.
        ASSERT_EQ(rows.size(), 1u);
        c.check(*rows[0]);
        // Comes after the check because the row belongs to the reader made for this case.
        freshCase();
    }
}

TEST_F(LoadMusicCSVTest, WithoutTheNeedTouchColumnEveryRowNeedsATouchSilently) {
    // The chart comes from the fixtures directory and is written again under kChart, so it takes
    // the same path as the charts built in code.
    const auto& rows = read(fixture("chart_no_need_touch.csv"));
    ASSERT_EQ(rows.size(), 2u);
    for (GameBarrierData* row : rows) EXPECT_EQ(row->isNeedTouch, 1);
    EXPECT_EQ(rows[1]->getEndBeat(), 20);
    EXPECT_EQ(rows[1]->getWay(), 1);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(LoadMusicCSVTest, AMissingEditorColumnReadsZeroWithOneLogLine) {
    // Only three columns, with beat in the first cell instead of the second: the reader has to
    // find cells by the header's names and not by position.
    const auto& rows = read(csv({"beat,category,end_beat", "8,2,0", "16,3,20"}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]->getEndBeat(), 20);
    EXPECT_EQ(rows[1]->getBpm(), 0.0f);
    EXPECT_EQ(rows[1]->getTouchType(), 0);
    // The quotes are part of the search. Without them "way" would also match a line about
    // "passageway" and the count would be wrong.
    for (const char* column : {"\"_ID\"", "\"way\"", "\"bpm\"", "\"effect_name4\""}) {
        size_t lines = 0;
        // The comparison adds 1 for a line that names the column and 0 otherwise, so a column
        // reported once per row would give 2 here.
        for (const std::string& line : log.lines()) lines += line.find(column) != std::string::npos;
        EXPECT_EQ(lines, 1u) << column;
    }
    // This column may be absent without a word, unlike the four searched for above.
    EXPECT_FALSE(log.contains("isNeedTouch"));
}

TEST_F(LoadMusicCSVTest, ChartsThatGiveNoRows) {
    struct Case {
        const char* what;
        std::string text;
        // Null when the case makes no claim about the log, as with a header alone.
        const char* logged;  // a fragment of the line that says why
    } cases[] = {
        {"a header alone", csv({kHeader}), nullptr},
        {"no \"beat\" column", fixture("chart_no_beat.csv"), "\"beat\""},
        {"no \"category\" column", csv({"_ID,beat", "1,8"}), "\"category\""},
        {"an empty file", "", "missing or empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(read(c.text).empty());
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged));
        }
        freshCase();
        // Without this, a line left by one case could satisfy the search of the next.
        log.clear();
    }
    // No fixture is written at this path. The reader is still made, and loading leaves it with no
    // rows.
    LoadMusicCSV* missing = LoadMusicCSV::create("charts/none.csv");
    missing->loadBarrierNote();
    EXPECT_TRUE(missing->rows.empty());
}

TEST_F(LoadMusicCSVTest, ANulByteEndsTheText) {
    const auto& rows = read(fixture("chart_nul.csv"));
    // The exact count carries the test: text past the NUL must not add a third row, and the second
    // row must still be whole.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]->getBeat(), 16);
}

TEST_F(LoadMusicCSVTest, RowsOutliveTheReaderWhenTaken) {
    GameBarrierData* kept = nullptr;
    {
        const auto& rows = read(csv({kHeader, "1,8,2,0,0,0,0,1,,,,,"}));
        ASSERT_EQ(rows.size(), 1u);
        kept = rows[0];
        // Taken while the reader still holds the row. After the block only this pointer is left,
        // so the reference to the reader's list cannot be used once the reader is gone.
        kept->retain();
    }
    step();  // the reader goes with the frame's pool
    // One reference is the test's own, which shows that the reader gave up its hold when it was
    // freed. The release below then frees the row.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_EQ(kept->getBeat(), 8);
    kept->release();
}

TEST_F(LoadMusicCSVTest, ThePreloaderAsksForEachEffectPathOnce) {
    // Four filled effect cells give three paths: kick.mp3 comes twice and is asked for once, while
    // Kick.mp3 differs in case and counts as another file. The order is that of first use.
    writeFixture(kChart, csv({kHeader, "1,8,2,0,0,0,0,1,,kick.mp3,hat.mp3,,", "2,9,2,0,0,0,0,1,,,kick.mp3,,",
                              "3,10,2,0,0,0,0,1,,Kick.mp3,,,"}));
    // The call log belongs to the engine and not to a reader, so earlier calls are dropped before
    // this one starts.
    eng::AudioEngine::clearCallLog();
    LoadMusicCSV* reader = LoadMusicCSV::create(kChart);
    // Loads the rows itself: loadBarrierNote is not called here, yet the row count below is 3.
    reader->initMusic();
    const std::vector<std::string> paths = {"effect/Level2/kick.mp3", "effect/Level2/hat.mp3",
                                            "effect/Level2/Kick.mp3"};
    EXPECT_EQ(reader->getMusicPaths(), paths);
    EXPECT_EQ(reader->getRowCount(), 3u);
    std::vector<std::string> preloaded;
    for (const auto& call : eng::AudioEngine::getCallLog()) {
        if (call.op == "preload") preloaded.push_back(call.path);
    }
    EXPECT_EQ(preloaded, paths);
    // The count starts at the distinct paths and each callback takes one off.
    std::vector<std::string> counts;
    for (const std::string& line : log.lines()) {
        // Cuts off whatever the log puts before the fragment, so that the counts compare as plain
        // text.
        if (line.find("_musics num") != std::string::npos) counts.push_back(line.substr(line.find("_musics num")));
    }
    EXPECT_EQ(counts, (std::vector<std::string>{"_musics num 3", "_musics num 2", "_musics num 1", "_musics num 0"}));
    // No step() has run since initMusic, so the callbacks have all come by the time it returns.
    EXPECT_EQ(reader->getOutstandingPreloads(), 0u);
    step();  // the last callback gave the reader's hold back: the pool frees it (sanitizer suite)
}

TEST_F(LoadMusicCSVTest, AnEmptyChartPreloadsNothingAndFreesTheReaderOnce) {
    // One chart has no text at all and the other has a header only; both must end in the same
    // state.
    for (const std::string& text : {std::string(), csv({kHeader})}) {
        writeFixture(kChart, text);
        eng::AudioEngine::clearCallLog();
        LoadMusicCSV* reader = LoadMusicCSV::create(kChart);
        reader->initMusic();
        EXPECT_EQ(reader->getRowCount(), 0u);
        EXPECT_TRUE(reader->getMusicPaths().empty());
        EXPECT_EQ(reader->getOutstandingPreloads(), 0u);
        // With nothing to preload there is no last callback to give a hold back, so initMusic must
        // leave none behind. An extra reference here would keep the reader alive past the step()
        // below.
        EXPECT_EQ(reader->getReferenceCount(), 1u) << "only the pool's reference";
        EXPECT_TRUE(eng::AudioEngine::getCallLog().empty());
        EXPECT_TRUE(log.contains("_musics num 0"));
        step();
        log.clear();
    }
}

TEST_F(LoadMusicCSVTest, TheSampleChartOfLevelSeven) {
    // Read from the game's own resources, so changing that chart can break the numbers below.
    LoadMusicCSV* reader = LoadMusicCSV::create("res/LevelMap7/TeachMap.csv");
    reader->loadBarrierNote();
    const auto& rows = reader->rows;
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    struct Expected {
        // Counted from 0, without the header. The table skips some rows, so a change to rows 0, 1,
        // 7 or 9 shows up only in the row count or the bpm checks.
        size_t row;
        int beat, category, endBeat, needTouch;
    } expected[] = {
        {2, 10, 3, 12, 1},   // a long note from beat 10 to 12
        {3, 16, 4, 24, 1},   // a sprint: start, jump, plain, end
        {4, 18, 1, 0, 1},   {5, 20, 0, 0, 1}, {6, 24, 5, 0, 1},
        {8, 36, 3, 40, 1},   // a long note inside the second sprint
        {10, 52, 1, 0, 0},   // a jump and a long note that play by themselves
        {11, 60, 3, 64, 0},
        {12, 72, 2, 0, 1},  {13, 72, 2, 0, 1},  // two rows on one beat
        {14, 205, 2, 0, 1}, {15, 450, 2, 0, 1},
    };
    // Only categories 3 and 4 have an end beat in the table; the others expect 0, by the same rule
    // as in the conversion cases.
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.row);
        EXPECT_EQ(rows[e.row]->getBeat(), e.beat);
        EXPECT_EQ(rows[e.row]->getCategory(), e.category);
        EXPECT_EQ(rows[e.row]->getEndBeat(), e.endBeat);
        EXPECT_EQ(rows[e.row]->isNeedTouch, e.needTouch);
    }
    EXPECT_EQ(rows[0]->getBpm(), 128.0f);
    // The bpm is held by each row, so it can change within a chart: 128 at row 0 and 140 at row
    // 12.
    EXPECT_EQ(rows[12]->getBpm(), 140.0f);

    // Runs on a reader whose rows are already loaded. The paths must still come out once each.
    reader->initMusic();
    EXPECT_EQ(reader->getMusicPaths(), (std::vector<std::string>{"effect/Level2/kick.mp3", "effect/Level2/snare.mp3",
                                                                  "effect/Level2/pad.mp3", "effect/Level2/crash.mp3",
                                                                  "effect/Level2/hat.mp3"}));
    // Asks the engine and not the reader, so it shows that the files were preloaded and not merely
    // listed.
    for (const std::string& path : reader->getMusicPaths()) EXPECT_TRUE(eng::AudioEngine::isPreloaded(path)) << path;
}

}  // namespace
