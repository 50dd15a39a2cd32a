/*
 * Checks how a level's chart, map and note files become buckets of records, one bucket for each
 * screen width of scrolling. In the usual order of calls, initMusic reads the beat chart, which
 * gives the note total, the last beat, the sound paths and the number of buckets, and loadMaps
 * then walks the segment files Map_200, Map_400 and so on and files their records. Buckets must
 * exist before records are filed, so a test without a chart calls initMapVects instead. Positions
 * rest on 71 px for a beat, and a record that has no screen is reported through the captured log.
 */
#include "run/LevelLoader.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/Harness.h"

namespace {

const eng::Size kScreen(1136, 640);

// Ends each line, the last one included, with CRLF, so the charts here also show that a carriage
// return does not stick to a row's last cell.
std::string csv(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

template <typename Buckets>
size_t total(const Buckets& buckets) {
    size_t n = 0;
    for (const auto& bucket : buckets) n += bucket.size();
    return n;
}

const char* const kHeader = "_ID,category,beat,end_beat,isNeedTouch,effect_name,effect_name2,effect_name3,effect_name4";

class LevelLoaderTest : public testing_support::Harness {
protected:
    eng::LogCapture log;
};

TEST_F(LevelLoaderTest, RecordsGoToTheBucketOfTheirLevelPosition) {
    // The chart's last beat 400 gives trunc(400 × 71 ÷ 1136 + 1) = 26 screens.
    writeFixture("res/LevelMap7/TeachMap.csv", csv({kHeader, "1,2,8,0,,a.mp3,,,", "2,1,400,0,,,,,"}));
    // Segment 200 begins at x 0 and segment 400 at 200 × 71 = 14,200. So x 100 in Map_400 lands at
    // 14,300, and 14,300 ÷ 1,136 = 12.6 gives bucket 12, while 15,400 becomes 29,600, which would
    // need bucket 26 when the last one is 25.
    writeFixture("res/LevelMap7/Map_200.json",
                 R"([{"type":1,"x":0},{"type":2,"x":1135.9},{"type":2,"x":1136},{"type":4,"x":-500},
                     {"type":4,"x":-1136}])");
    // Truncation goes towards zero, so a piece at -500 ÷ 1,136 = -0.44 still counts as bucket 0,
    // but -2,000 ÷ 1,136 = -1.76 gives -1 and the note is dropped.
    writeFixture("res/LevelMap7/Note_200.json", R"([{"Beat":8,"x":568},{"Beat":9,"x":-2000}])");
    writeFixture("res/LevelMap7/Map_400.json", R"([{"type":1,"x":100},{"type":1,"x":15400}])");
    writeFixture("res/LevelMap7/Note_400.json", R"([{"Beat":400,"x":14200}])");

    LevelLoader loader(7, false, kScreen);
    loader.initMusic();
    ASSERT_EQ(loader.mapBuckets().size(), 26u);
    ASSERT_EQ(loader.noteBuckets().size(), 26u);
    loader.loadMaps();

    struct Placed {
        const char* what;
        size_t bucket;
        float x;
    };
    const Placed maps[] = {
        {"x 0 of segment 200 stays at 0", 0, 0},
        {"just short of the first screen's end", 0, 1135.9f},
        {"x -500 truncates into bucket 0", 0, -500},
        {"the screen edge opens the next bucket", 1, 1136},
        {"x 100 of segment 400 lies at 14,300", 12, 14300},
    };
    for (const Placed& p : maps) {
        bool found = false;
        for (const MAPS_INFO& info : loader.mapBuckets()[p.bucket]) found = found || info.x == p.x;
        EXPECT_TRUE(found) << p.what;
    }
    EXPECT_EQ(total(loader.mapBuckets()), 5u) << "x -1136 and x 29,600 have no screen";
    EXPECT_TRUE(log.contains("map piece at x -1136.0"));
    EXPECT_TRUE(log.contains("map piece at x 29600.0"));

    ASSERT_EQ(loader.noteBuckets()[0].size(), 1u);
    EXPECT_EQ(loader.noteBuckets()[0][0].beat, 8);
    ASSERT_EQ(loader.noteBuckets()[25].size(), 1u);
    // 14,200 from the file plus the segment's start of 14,200 is 28,400, exactly 25 screens, so
    // the note opens the last bucket.
    EXPECT_EQ(loader.noteBuckets()[25][0].x, 28400);
    EXPECT_TRUE(log.contains("note at x -2000.0"));
    // Map_600.json does not exist, so reading stops there and 600 stays as the end.
    EXPECT_EQ(loader.segmentEnd(), 600);

    const LevelData level = loader.levelData();
    EXPECT_EQ(total(level.mapBuckets), 5u);
    EXPECT_EQ(total(level.noteBuckets), 2u);
    EXPECT_EQ(level.noteTotal, 2u);
    EXPECT_EQ(level.noteEndBeat, 400) << "the play layer's end beat is the chart's last beat";
}

TEST_F(LevelLoaderTest, PushBackShiftsTheRecordItWasGiven) {
    LevelLoader loader(7, false, kScreen);
    loader.initMapVects(400);
    MAPS_INFO piece;
    piece.x = 100;
    // The start of the current segment is added to x. Before any segment is read that start is 0,
    // so the piece goes in at 100 ÷ 1,136, bucket 0.
    loader.pushBackMapNode(piece);
    EXPECT_EQ(piece.x, 100) << "segment 200 starts at the level start";
    EXPECT_EQ(loader.mapBuckets()[0].size(), 1u);
}

TEST_F(LevelLoaderTest, BeatChartGivesNoteTotalLastBeatAndSounds) {
    writeFixture("res/LevelMap7/TeachMap.csv",
                 csv({kHeader,
                      "1,2,8,0,,kick.mp3,hat.mp3,,",
                      "2,1,16,0,0,kick.mp3,,,snare.mp3",  // plays itself: not counted
                      "3,1,24,0,,,,,",                   // empty cell: counted
                      "4,2,32,0,1,,,,",
                      "5,3,40,120,,pad.mp3,,kick.mp3,"}));  // a closing hold
    LevelLoader loader(7, false, kScreen);
    loader.initMusic();
    // Five rows less the one whose isNeedTouch is 0. An empty cell must not be read as 0, because
    // that would take notes the player has to hit out of the total.
    EXPECT_EQ(loader.noteTotal(), 4);
    EXPECT_EQ(loader.lastBeat(), 40) << "the hold's head, not its end";
    EXPECT_EQ(loader.mapBuckets().size(), 8u) << "sized by the hold's end: trunc(120 × 71 ÷ 1136 + 1)";
    EXPECT_EQ(loader.noteBuckets().size(), 8u);
    // Sounds come in the order they first appear, reading each row from left to right. Empty cells
    // are skipped, the repeated kick.mp3 is listed once, and the four fixed sounds come last.
    EXPECT_EQ(loader.soundPaths(),
              (std::vector<std::string>{"effect/Level7/kick.mp3", "effect/Level7/hat.mp3", "effect/Level7/snare.mp3",
                                        "effect/Level7/pad.mp3", "effect/death.mp3", "effect/map_level_complete.mp3",
                                        "effect/New_Record.mp3", "effect/revive.mp3"}));
}

TEST_F(LevelLoaderTest, BucketCount) {
    struct Case {
        int lastBeat;
        float width;
        size_t buckets;
    };
    // Worked cases of trunc(last beat × 71 ÷ width + 1). For -100 it gives trunc(-6.25 + 1) = -5,
    // which is held at 0, and for the oversized chart 100,000 × 71 ÷ 1,136 + 1 = 6,251. Width 0 is
    // answered with no buckets instead of a division by zero.
    const Case cases[] = {
        {400, 1136, 26},  // 28,400 ÷ 1,136 + 1 = 26 exactly
        {392, 1136, 25},  // 24.5 + 1
        {0, 1136, 1},
        {16, 1136, 2},    // 1,136 ÷ 1,136 + 1
        {-100, 1136, 0},
        {2000000000, 1136, 6251},  // a broken chart: cut at 100,000 beats
        {-2000000000, 1136, 0},
        {400, 0, 0},               // no screen to fill
    };
    for (const Case& c : cases) {
        LevelLoader loader(7, false, eng::Size(c.width, 640));
        loader.initMapVects(c.lastBeat);
        EXPECT_EQ(loader.mapBuckets().size(), c.buckets) << c.lastBeat;
        EXPECT_EQ(loader.noteBuckets().size(), c.buckets) << c.lastBeat;
    }
}

TEST_F(LevelLoaderTest, BrokenChartsLeaveOneEmptyBucketAndSayWhy) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no chart file
        const char* logged;
    };
    // The case with no file must come first: a chart written by an earlier case would still be
    // there when the loader looks for it.
    const Case cases[] = {
        {"missing", nullptr, "missing or holds no note"},
        {"header only", "_ID,category,beat,end_beat,effect_name,effect_name2,effect_name3,effect_name4\r\n",
         "missing or holds no note"},
        {"no end_beat column", "_ID,category,beat,effect_name,effect_name2,effect_name3,effect_name4\r\n1,1,8,,,,\r\n",
         "no column \"end_beat\""},
    };
    for (const Case& c : cases) {
        std::string name = std::string("res/LevelMap8/TeachMap.csv");
        if (c.text) writeFixture(name, c.text);
        log.clear();
        LevelLoader loader(8, false, kScreen);
        loader.initMusic();
        // A last beat of 0 still gives trunc(0 + 1) = 1 bucket, so a level without a usable chart
        // has somewhere to file records.
        EXPECT_EQ(loader.mapBuckets().size(), 1u) << c.name;
        EXPECT_EQ(loader.noteTotal(), 0) << c.name;
        EXPECT_EQ(loader.soundPaths().size(), 4u) << c.name << ": the run's own sounds stay";
        EXPECT_TRUE(log.contains(c.logged)) << c.name;
    }
}

TEST_F(LevelLoaderTest, ShortRowsReadMissingCellsAsEmpty) {
    // The first row stops after effect_name and the second after beat. The absent isNeedTouch in
    // the second counts as an empty cell, so both notes are in the total.
    writeFixture("res/LevelMap7/TeachMap.csv", csv({kHeader, "1,2,8,0,,kick.mp3", "2,1,24"}));
    LevelLoader loader(7, false, kScreen);
    loader.initMusic();
    EXPECT_EQ(loader.noteTotal(), 2);
    EXPECT_EQ(loader.lastBeat(), 24);
    EXPECT_EQ(loader.soundPaths().front(), "effect/Level7/kick.mp3");
}

TEST_F(LevelLoaderTest, SegmentsAreReadWhileTheNextMapFileExists) {
    // A last beat of 800 makes 51 buckets, enough for segment 800, which would start at 600 × 71 =
    // 42,600. Image 3 is therefore absent because its file is not read, not for want of a bucket.
    writeFixture("res/LevelMap7/TeachMap.csv", csv({kHeader, "1,1,800,0,,,,,"}));
    writeFixture("res/LevelMap7/Map_200.json", R"([{"type":1,"imageID":1,"x":10}])");
    writeFixture("res/LevelMap7/Note_200.json", R"([{"Beat":1,"x":10}])");
    // Segment 400 has no note file: it reads as no notes.
    writeFixture("res/LevelMap7/Map_400.json", R"([{"type":1,"imageID":2,"x":10}])");
    // Segment 600 is missing, so segment 800 is never read.
    writeFixture("res/LevelMap7/Map_800.json", R"([{"type":1,"imageID":3,"x":10}])");
    writeFixture("res/LevelMap7/Note_800.json", R"([{"Beat":700,"x":10}])");
    LevelLoader loader(7, false, kScreen);
    loader.initMusic();
    loader.loadMaps();
    // Each map file uses its own imageID, so this list tells which files were read and in what
    // order.
    std::vector<int> images;
    for (const auto& bucket : loader.mapBuckets()) {
        for (const MAPS_INFO& info : bucket) images.push_back(info.imageID);
    }
    EXPECT_EQ(images, (std::vector<int>{1, 2}));
    EXPECT_EQ(total(loader.noteBuckets()), 1u);
    EXPECT_EQ(loader.segmentEnd(), 600);
    EXPECT_EQ(loader.mapFileName(), "res/LevelMap7/Map_600.json");
}

TEST_F(LevelLoaderTest, TheEditorsTestPlayReadsTheWritableDirectory) {
    // The chart still comes from res, while maps and notes are taken from the writable directory.
    // The two copies of Map_200.json differ in imageID, 9 and 4, so the value read shows which one
    // was used.
    writeFixture("res/LevelMap7/TeachMap.csv", csv({kHeader, "1,1,100,0,,,,,"}));
    writeFixture("res/LevelMap7/Map_200.json", R"([{"type":2,"imageID":9,"x":10}])");
    writeWritable("LevelMap7/Map_200.json", R"([{"type":2,"imageID":4,"x":10}])");
    writeWritable("LevelMap7/Note_200.json", R"([{"Beat":3,"x":10}])");
    LevelLoader loader(7, true, kScreen);
    loader.initMusic();
    loader.loadMaps();
    ASSERT_EQ(loader.mapBuckets()[0].size(), 1u);
    EXPECT_EQ(loader.mapBuckets()[0][0].imageID, 4);
    EXPECT_EQ(loader.noteBuckets()[0].size(), 1u);
    EXPECT_EQ(loader.mapFileName(), "LevelMap7/Map_400.json");
}

TEST_F(LevelLoaderTest, MapBucketsAreSortedByTypeThenImage) {
    writeFixture("res/LevelMap7/TeachMap.csv", csv({kHeader, "1,1,10,0,,,,,"}));
    // The x values rise in file order, so a bucket left as read or sorted by position would fail
    // the check. All lie on the first screen and share bucket 0.
    writeFixture("res/LevelMap7/Map_200.json",
                 R"([{"type":4,"imageID":1,"x":5},{"type":2,"imageID":3,"x":6},{"type":1,"imageID":7,"x":7},
                     {"type":2,"imageID":1,"x":8},{"type":1,"imageID":2,"x":9}])");
    LevelLoader loader(7, false, kScreen);
    loader.initMusic();
    loader.loadMaps();
    std::vector<std::pair<int, int>> order;
    for (const MAPS_INFO& info : loader.mapBuckets()[0]) order.push_back({info.type, info.imageID});
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{1, 2}, {1, 7}, {2, 1}, {2, 3}, {4, 1}}));

    // A strict ordering has to say false for equal pieces; returning true both ways breaks what
    // std::sort requires of its comparison.
    MAPS_INFO a, b;
    a.type = b.type = 2;
    a.imageID = b.imageID = 5;
    EXPECT_FALSE(LevelLoader::sortType(a, b)) << "equal pieces are not ordered";
}

TEST_F(LevelLoaderTest, RecordsReadEveryKeyAndDefaultTheRest) {
    Json::Value note;
    Json::Reader().parse(R"({"bpm":140.5,"category":3,"way":2,"passageway":1,"endBeat":72,"fileName":"n.png",
        "x":12.5,"y":230,"Beat":64,"imageID":2,"floatNoteY":20,"longEnd":340,"needTouch":0,
        "effectNames":["pad.mp3","hat.mp3"],"touchType":1})", note);
    NOTE_INFO n = noteInfoFromJson(note);
    EXPECT_EQ(n.bpm, 140.5f);
    EXPECT_EQ(n.category, 3);
    EXPECT_EQ(n.way, 2);
    EXPECT_EQ(n.passageway, 1);
    EXPECT_EQ(n.endBeat, 72);
    EXPECT_EQ(n.fileName, "n.png");
    EXPECT_EQ(n.x, 12.5f);
    EXPECT_EQ(n.y, 230);
    EXPECT_EQ(n.beat, 64);
    EXPECT_EQ(n.imageID, 2);
    EXPECT_EQ(n.floatNoteY, 20);
    EXPECT_EQ(n.longEnd, 340);
    EXPECT_EQ(n.needTouch, 0);
    EXPECT_EQ(n.effectNames, (std::vector<std::string>{"pad.mp3", "hat.mp3"}));

    Json::Value odd;
    Json::Reader().parse(R"({"beat":5,"Beat":"7","x":"far","effectNames":"kick.mp3","needTouch":null})", odd);
    NOTE_INFO d = noteInfoFromJson(odd);
    EXPECT_EQ(d.beat, 0) << "\"beat\" is not \"Beat\", and a string is not a number";
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.needTouch, 1) << "absent or unreadable needTouch means the player must hit it";
    EXPECT_TRUE(d.effectNames.empty());

    Json::Value piece;
    Json::Reader().parse(R"({"type":2,"imageID":5,"x":99.5,"y":160,"rotate":-20,"isGround":true,"isWall":1})",
                         piece);
    // isWall given as 1 counts as true. Fields the object says nothing about, such as extraValue,
    // keep their zero defaults.
    MAPS_INFO m = mapInfoFromJson(piece);
    EXPECT_EQ(m.type, 2);
    EXPECT_EQ(m.imageID, 5);
    EXPECT_EQ(m.x, 99.5f);
    EXPECT_EQ(m.y, 160);
    EXPECT_EQ(m.rotate, -20);
    EXPECT_TRUE(m.isGround);
    EXPECT_TRUE(m.isWall);
    EXPECT_EQ(m.extraValue, 0);
    EXPECT_FALSE(m.extraFlag);
    EXPECT_EQ(m.size, eng::Size(0, 0));
    EXPECT_EQ(mapInfoFromJson(Json::Value(3)).type, 0) << "an element that is not an object";
}

TEST_F(LevelLoaderTest, AFileThatIsNotAnArrayReadsAsNothing) {
    writeFixture("res/LevelMap7/TeachMap.csv", csv({kHeader, "1,1,10,0,,,,,"}));
    writeFixture("res/LevelMap7/Map_200.json", R"([{"type":1,"x":1}])");
    // This is an object that also breaks off before its closing brace. Nothing from it is filed,
    // while the intact map file of the same segment still loads.
    writeFixture("res/LevelMap7/Note_200.json", R"({"Beat":3)");
    LevelLoader loader(7, false, kScreen);
    loader.initMusic();
    loader.loadMaps();
    EXPECT_EQ(loader.mapBuckets()[0].size(), 1u);
    EXPECT_TRUE(loader.noteBuckets()[0].empty());
    EXPECT_TRUE(log.contains("Note_200.json is not a JSON array"));
}

// A note file cut in the middle: what was read up to the cut plays (the cut record with the keys
// it got), and the log says so.
TEST_F(LevelLoaderTest, ALevelFileCutShortIsLoggedByNameAndItsFirstRecordsKept) {
    writeFixture("res/LevelMap7/TeachMap.csv", csv({kHeader, "1,1,10,0,,,,,"}));
    writeFixture("res/LevelMap7/Map_200.json", R"([{"type":1,"x":1}])");
    // The third record is cut after its x key, so it keeps Beat 3 and x 0. Position 0 belongs to
    // bucket 0, which is why the total is 3 and not 2.
    writeFixture("res/LevelMap7/Note_200.json", R"([{"Beat":1,"x":10},{"Beat":2,"x":81},{"Beat":3,"x")");
    LevelLoader loader(7, false, kScreen);
    loader.initMusic();
    loader.loadMaps();
    EXPECT_EQ(total(loader.noteBuckets()), 3u);
    EXPECT_TRUE(log.contains("level 7: res/LevelMap7/Note_200.json stops at a JSON error"));
    EXPECT_TRUE(log.contains("the 3 records read up to it are used, the rest is dropped"));
    EXPECT_FALSE(log.contains("Map_200.json")) << "a whole file is read quietly";
}

// No more than the limit of notes, and of pieces, is filed for a level; the rest is ignored
// with one line each.
TEST_F(LevelLoaderTest, ALevelFilesNoMoreThanTheLimitOfNotesAndPieces) {
    // Five past the limit, so both files have to lose records. Notes and pieces are counted apart:
    // each kind reaches the full limit.
    const size_t over = LevelLoader::kMaxRecordsPerLevel + 5;
    std::string notes = "[", pieces = "[";
    for (size_t i = 0; i < over; ++i) {
        notes += std::string(i ? "," : "") + R"({"Beat":1,"x":10})";
        pieces += std::string(i ? "," : "") + R"({"type":1,"x":10})";
    }
    writeFixture("res/LevelMap7/TeachMap.csv", csv({kHeader, "1,1,10,0,,,,,"}));
    writeFixture("res/LevelMap7/Map_200.json", pieces + "]");
    writeFixture("res/LevelMap7/Note_200.json", notes + "]");
    LevelLoader loader(7, false, kScreen);
    loader.initMusic();
    loader.loadMaps();
    EXPECT_EQ(total(loader.noteBuckets()), LevelLoader::kMaxRecordsPerLevel);
    EXPECT_EQ(total(loader.mapBuckets()), LevelLoader::kMaxRecordsPerLevel);
    EXPECT_TRUE(log.contains("level 7: more than 100000 notes: the rest, from segment 200 on, are ignored"));
    EXPECT_TRUE(log.contains("level 7: more than 100000 map pieces: the rest, from segment 200 on, are ignored"));
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(LevelLoaderTest, SampleLevelOneLoadsWhole) {
    LevelLoader loader(1, false, kScreen);
    loader.initMusic();
    loader.loadMaps();
    EXPECT_EQ(loader.lastBeat(), 392);
    EXPECT_EQ(loader.mapBuckets().size(), 25u);
    size_t notes = 0;
    size_t selfFiring = 0;
    const NOTE_INFO* last = nullptr;
    for (const auto& bucket : loader.noteBuckets()) {
        for (const NOTE_INFO& note : bucket) {
            ++notes;
            selfFiring += note.needTouch == 0;
            // After loading, x counts from the start of the level and not of the segment, so x =
            // beat × 71 holds across segments, for example 392 × 71 = 27,832 in bucket 24.
            EXPECT_EQ(note.x, note.beat * 71.0f) << "beat " << note.beat;
            // Buckets go from left to right, so this ends as the final note visited. It points
            // into the loader's buckets and holds as long as they are not changed.
            last = &note;
        }
    }
    // The chart and the note files are separate sources; their counts agree once the self-playing
    // note is taken off.
    EXPECT_EQ(static_cast<size_t>(loader.noteTotal()), notes - selfFiring);
    EXPECT_EQ(selfFiring, 1u);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->beat, loader.lastBeat());
    EXPECT_EQ(last->needTouch, 1);
    EXPECT_FALSE(log.contains("dropped"));
    EXPECT_EQ(loader.soundPaths().back(), "effect/revive.mp3");
}

TEST_F(LevelLoaderTest, TutorialLevelLoads) {
    LevelLoader loader(0, false, kScreen);
    loader.initMusic();
    loader.loadMaps();
    EXPECT_EQ(loader.lastBeat(), 112);
    EXPECT_GT(loader.noteTotal(), 0);
    EXPECT_EQ(total(loader.mapBuckets()), 5u);
    // The last log line is added to a failure; back() must not be called on an empty list, hence
    // the test before it.
    EXPECT_FALSE(log.contains("dropped")) << (log.lines().empty() ? "" : log.lines().back());
}

// The loading scene preloads every sound the chart names; each must be among the assets.
TEST_F(LevelLoaderTest, EverySoundOfTheSampleLevelsExists) {
    for (int level : {0, 1}) {
        LevelLoader loader(level, false, kScreen);
        loader.initMusic();
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(loader.soundPaths().empty());
        for (const std::string& path : loader.soundPaths()) {
            EXPECT_NE(eng::FileUtils::getInstance()->fullPathForFilename(path), "") << "level " << level << ": " << path;
        }
    }
}

}  // namespace
