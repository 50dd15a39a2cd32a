/*
 * Feeds small JSON charts to the chart reader and checks the notes, tempo segments and last beat
 * it hands back, then loads one missing and one sample chart file. A test builds its text, often
 * through chartOf, passes it to read and looks at the fixture's lists, which the reader fills by
 * reference. The last element of the note array is the closing one: it can carry the chart's
 * offset and gives no note. The fixture holds one reference to each note in the list, so a test
 * that reads several good charts releases the notes and empties the list in between.
 */
#include "run/ChartFile.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "chartmode/BeanNote.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "tests/support/Harness.h"

namespace {

class ChartFileTest : public testing_support::Harness {
protected:
    // The list's references are given up first, so that clearing the pool drops what is left of
    // the notes before the base class tears down.
    void TearDown() override {
        for (BeanNote* note : notes) note->release();
        eng::AutoreleasePool::getInstance()->clear();
        Harness::TearDown();
    }

    // Reads a chart from JSON text; the song and variant decide the lane-change merging.
    bool read(const std::string& text, int songId = 1, int variant = 2) {
        Json::Value chart;
        // Unreadable text is only recorded as a failure here; the reader still runs, and its
        // result is what the caller asserts on.
        EXPECT_TRUE(Json::Reader().parse(text, chart)) << text;
        return readChart(chart, "test chart", songId, variant, notes, tempos, lastBeat);
    }

    // A chart with one tempo segment at 120 bpm and the given entries plus the closing one.
    static std::string chartOf(const std::string& entries, const std::string& extra = "") {
        // A comma follows the entries in the text, so they must hold at least one object, while
        // extra has to bring its own leading comma.
        return R"({"time":[{"beat":[0,0,1],"bpm":120}],"note":[)" + entries + R"(,{"beat":[99,0,1]}])" +
               extra + "}";
    }

    eng::LogCapture log;
    std::vector<BeanNote*> notes;
    std::vector<BeatData> tempos;
    // -1 is a beat no chart here yields, which tells an untouched value from a last beat of 0.
    int lastBeat = -1;
};

TEST_F(ChartFileTest, BeatTriplesBecomeTicks) {
    // With divide 4 a whole beat is 4 ticks, so a triple [whole, numerator, denominator] lies at
    // whole * 4 + 4 * numerator / denominator. The note array has six elements, and the last one
    // brings only the offset.
    ASSERT_TRUE(read(R"({"time":[{"beat":[3,1,2],"bpm":150},{"beat":[8],"bpm":75.5}],
        "note":[{"beat":[3,1,2],"column":1},{"beat":[3,0,1],"endbeat":[4,0,1],"column":2},
                {"beat":[5,0,1],"endbeat":[0,0,1]},{"beat":[6,1,3]},{"beat":[7,2]},{"offset":-120.25}],
        "extra":{"test":{"divide":4}}})"));

    ASSERT_EQ(tempos.size(), 2u);
    // tick and startTick come from the same triple [3,1,2] but differ: 3 * 4 + 1 = 13 against 3 *
    // 4 + 4 * 1/2 = 14.
    EXPECT_EQ(tempos[0].tick, 13) << "the numerator is added undivided";
    EXPECT_EQ(tempos[0].startTick, 14);
    EXPECT_EQ(tempos[0].beat, 3);
    EXPECT_EQ(tempos[0].bpm, 150);
    // 60 s / (4 ticks * 150 bpm) = 0.1 s.
    EXPECT_FLOAT_EQ(tempos[0].secondsPerTick, 0.1f);
    EXPECT_EQ(tempos[0].offset, -120.25);
    EXPECT_EQ(tempos[1].beat, 8);
    // A beat of one number has no fraction: 8 * 4 = 32.
    EXPECT_EQ(tempos[1].startTick, 32);
    EXPECT_EQ(tempos[1].offset, -120.25) << "every segment carries the chart's offset";

    // beat and endBeat are whole ticks, while tickExact and endTickExact keep the fraction. The
    // last three fields are the triple as read, with a missing denominator filled in.
    struct Expected {
        int beat;
        int category;
        int endBeat;
        float tickExact;
        float endTickExact;
        int beatInt;
        float beatNum;
        float beatDen;
    };
    const Expected expected[] = {
        {14, 1, 0, 14, 0, 3, 1, 2},
        {12, 2, 16, 12, 16, 3, 0, 1},     // a hold
        {20, 1, 0, 20, 0, 5, 0, 1},       // endbeat [0,0,1]: end tick 0, so a tap
        {25, 1, 0, 25.333334f, 0, 6, 1, 3},  // 24 + 4/3 rounds to 25
        {30, 1, 0, 30, 0, 7, 2, 4},       // a missing denominator counts as divide
    };
    ASSERT_EQ(notes.size(), 5u) << "the closing element is never a note";
    for (size_t i = 0; i < notes.size(); ++i) {
        const Expected& e = expected[i];
        BeanNote* n = notes[i];
        EXPECT_EQ(n->getID(), static_cast<int>(i));
        EXPECT_EQ(n->getBeat(), e.beat) << i;
        EXPECT_EQ(n->getCategory(), e.category) << i;
        EXPECT_EQ(n->getEndBeat(), e.endBeat) << i;
        EXPECT_FLOAT_EQ(n->tickExact, e.tickExact) << i;
        EXPECT_FLOAT_EQ(n->endTickExact, e.endTickExact) << i;
        EXPECT_EQ(n->beatInt, e.beatInt) << i;
        EXPECT_EQ(n->beatNum, e.beatNum) << i;
        EXPECT_EQ(n->beatDen, e.beatDen) << i;
        // A note's own tempo stays 0, since the tempo is kept in the segments.
        EXPECT_EQ(n->getBpm(), 0) << i;
        EXPECT_EQ(n->getIsNeedTouch(), 1) << i;
    }
    EXPECT_EQ(notes[1]->endBeatInt, 4);
    EXPECT_EQ(notes[1]->endBeatDen, 1);
    EXPECT_EQ(notes[0]->getWay(), 1);
    EXPECT_EQ(notes[2]->getWay(), 0) << "a missing column counts as 0";
    EXPECT_EQ(lastBeat, 7) << "the whole beat of the last note, not its tick";
}

TEST_F(ChartFileTest, DivideAndOffsetDefaults) {
    // Divide 8 makes a beat 8 ticks long: 2 * 8 + 8 * 1/2 = 20, and a tick at 120 bpm lasts 60 /
    // 960 = 0.0625 s.
    ASSERT_TRUE(read(chartOf(R"({"beat":[2,1,2]})", R"(,"extra":{"test":{"divide":8}})")));
    EXPECT_EQ(notes[0]->getBeat(), 20);
    EXPECT_FLOAT_EQ(tempos[0].secondsPerTick, 60.0f / (8 * 120));
    EXPECT_EQ(tempos[0].offset, 0) << "no offset on the closing element";
}

TEST_F(ChartFileTest, LaneChangeEntriesGivePassagewaysByTheirPlaceInTheBeat) {
    struct Case {
        const char* beat;
        int passageway;
    };
    // The fraction of the beat picks the passageway: 0, 1/4, 2/4 and 3/4 give 1 to 4, whatever the
    // whole beat is.
    const Case cases[] = {
        {"[5,0,1]", 1}, {"[5,1,4]", 2}, {"[5,1,2]", 3}, {"[5,3,4]", 4},
        {"[5,144,288]", 3},  // brought down by 72 to 2/4
    };
    for (const Case& c : cases) {
        // Each read leaves the fixture one reference per note, so the previous case's notes are
        // given back before the list is used again.
        for (BeanNote* note : notes) note->release();
        notes.clear();
        ASSERT_TRUE(read(chartOf(std::string(R"({"beat":[1,0,1],"column":2},{"beat":)") + c.beat + R"(,"column":4})")))
            << c.beat;
        ASSERT_EQ(notes.size(), 2u) << c.beat;
        EXPECT_EQ(notes[1]->getPassageway(), c.passageway) << c.beat;
        // Column 4 only marks the entry as a lane change; it must not show up as a lane.
        EXPECT_EQ(notes[1]->getWay(), 0) << c.beat;
        EXPECT_EQ(notes[1]->getColumn(), 0) << c.beat;
        // This entry is in column 2, so its passageway comes from its place in the list and not
        // from its column.
        EXPECT_EQ(notes[0]->getPassageway(), 1) << "the first entry always opens a passage";
    }
}

TEST_F(ChartFileTest, MergingSongsFoldLaneChangesIntoThePreviousNote) {
    struct Case {
        int song;
        int variant;
        bool merges;
    };
    // The variant can decide as well as the song: 57 and 154 merge in variant 1 but not in 2,
    // while 155 does merge in 2.
    const Case cases[] = {
        {40, 1, true}, {40, 3, true}, {57, 1, true}, {57, 2, false}, {41, 1, false}, {155, 2, true}, {154, 2, false},
        {154, 1, true},
    };
    // The lane change stands at 2/4, which gives passageway 3. The entry before it stands at 1/4,
    // which would give 2, so a 3 on notes[1] can only have come from the merged entry.
    const std::string entries = R"({"beat":[1,0,1],"column":1},{"beat":[2,1,4],"column":3},{"beat":[2,1,2],"column":4})";
    for (const Case& c : cases) {
        for (BeanNote* note : notes) note->release();
        notes.clear();
        EXPECT_EQ(isLaneChangeMergingSong(c.song, c.variant), c.merges) << c.song << "/" << c.variant;
        ASSERT_TRUE(read(chartOf(entries), c.song, c.variant));
        if (c.merges) {
            ASSERT_EQ(notes.size(), 2u) << c.song;
            EXPECT_EQ(notes[1]->getPassageway(), 3) << c.song << ": takes the dropped entry's passageway";
            EXPECT_EQ(notes[1]->getWay(), 3) << c.song;
        } else {
            ASSERT_EQ(notes.size(), 3u) << c.song;
            EXPECT_EQ(notes[1]->getPassageway(), 0) << c.song;
            EXPECT_EQ(notes[2]->getPassageway(), 3) << c.song;
            EXPECT_EQ(notes[2]->getWay(), 0) << c.song;
            EXPECT_EQ(notes[2]->getID(), 2) << c.song;
        }
    }
    // A first entry in column 4 has nothing to merge into.
    for (BeanNote* note : notes) note->release();
    notes.clear();
    // The song merges, but there is no earlier note to fold into, so the entry stays a note of its
    // own with the passageway of 3/4.
    ASSERT_TRUE(read(chartOf(R"({"beat":[0,3,4],"column":4})"), 40, 1));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->getPassageway(), 4);
}

TEST_F(ChartFileTest, TheChartColumnSurvivesTheSpawnersLaneFolding) {
    ASSERT_TRUE(read(chartOf(R"({"beat":[1,0,1],"column":1},{"beat":[2,0,1],"column":3},{"beat":[3,0,1],"column":0})")));
    // Each run's spawner folds columns 1 into lane 0 and 2, 3 into lane 1, from the column.
    auto fold = [](int column) { return column == 1 ? 0 : (column == 2 || column == 3) ? 1 : column; };
    // The second run shows why the fold must start from the column. Starting from the way, column
    // 3 would become 1 in the first run and then 0 in the second, so notes[1] would change lanes.
    for (int run = 0; run < 2; ++run) {
        for (BeanNote* note : notes) note->setWay(fold(note->getColumn()));
        EXPECT_EQ(notes[0]->getWay(), 0) << "run " << run;
        EXPECT_EQ(notes[1]->getWay(), 1) << "run " << run;
        EXPECT_EQ(notes[2]->getWay(), 0) << "run " << run;
    }
    EXPECT_EQ(notes[0]->getColumn(), 1);
    EXPECT_EQ(notes[1]->getColumn(), 3);
}

TEST_F(ChartFileTest, EachNoteIsHeldOnceByTheList) {
    ASSERT_TRUE(read(chartOf(R"({"beat":[1,0,1]},{"beat":[2,0,1]})")));
    // Clearing the pool drops autoreleased references, so the count that remains is the list's
    // own.
    eng::AutoreleasePool::getInstance()->clear();
    for (BeanNote* note : notes) EXPECT_EQ(note->getReferenceCount(), 1u);
}

TEST_F(ChartFileTest, BrokenChartsAreRejectedAndChangeNothing) {
    struct Case {
        const char* name;
        const char* text;
        const char* logged;
    };
    // The last element of a note array is taken as the closing one, so the first case, with a
    // single entry, has no note. The other charts add an empty {} to keep their one real note.
    const Case cases[] = {
        {"no note besides the closing one", R"({"time":[{"beat":[0,0,1],"bpm":120}],"note":[{"beat":[1,0,1]}]})",
         "no note"},
        {"no tempo", R"({"time":[],"note":[{"beat":[1,0,1]},{}]})", "no tempo segment"},
        {"zero tempo", R"({"time":[{"beat":[0,0,1],"bpm":0}],"note":[{"beat":[1,0,1]},{}]})", "tempo not positive"},
        {"tempo missing", R"({"time":[{"beat":[0,0,1]}],"note":[{"beat":[1,0,1]},{}]})", "tempo not positive"},
        {"zero denominator", R"({"time":[{"beat":[0,0,1],"bpm":90}],"note":[{"beat":[1,1,0]},{}]})",
         "zero beat denominator"},
        {"zero end denominator",
         R"({"time":[{"beat":[0,0,1],"bpm":90}],"note":[{"beat":[1,0,1],"endbeat":[2,1,0]},{}]})",
         "zero beat denominator"},
        {"zero tempo denominator", R"({"time":[{"beat":[0,1,0],"bpm":90}],"note":[{"beat":[1,0,1]},{}]})",
         "zero beat denominator"},
        {"zero divide",
         R"({"time":[{"beat":[0,0,1],"bpm":90}],"note":[{"beat":[1,0,1]},{}],"extra":{"test":{"divide":0}}})",
         "divide"},
        {"not a chart", "[1,2,3]", "no note"},
    };
    for (const Case& c : cases) {
        // A line logged by an earlier case would satisfy the check below, so the log starts empty
        // each time. The lists need no reset, because a rejected chart must leave them empty.
        log.clear();
        lastBeat = -1;
        EXPECT_FALSE(read(c.text)) << c.name;
        EXPECT_TRUE(notes.empty()) << c.name;
        EXPECT_TRUE(tempos.empty()) << c.name;
        EXPECT_EQ(lastBeat, -1) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name << " logs " << (log.lines().empty() ? "" : log.lines().back());
    }
}

TEST_F(ChartFileTest, MissingChartFileIsRejected) {
    EXPECT_FALSE(loadNewMusicMap("res/Levels/Level999/MusicMap1.json", 999, 1, notes, tempos, lastBeat));
    // The message has to contain the folder's name, so that the log tells which chart was missing.
    EXPECT_TRUE(log.contains("Level999"));
}

TEST_F(ChartFileTest, SampleChartLoads) {
    ASSERT_TRUE(loadNewMusicMap("res/Levels/Level1/MusicMap1.json", 1, 1, notes, tempos, lastBeat));
    ASSERT_EQ(tempos.size(), 2u);
    EXPECT_EQ(tempos[1].beat, 32);
    EXPECT_EQ(tempos[1].bpm, 150);
    EXPECT_EQ(tempos[0].offset, -120);
    int holds = 0;
    // An end tick of 1 or more marks a hold; a tap has 0.
    for (BeanNote* note : notes) holds += note->getEndBeat() >= 1;
    EXPECT_EQ(holds, 1);
    EXPECT_EQ(lastBeat, notes.back()->beatInt);
}

}  // namespace
