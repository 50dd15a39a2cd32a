/*
 * Checks the lookup of barrier outlines read from a CSV table, keyed by image and level. Most
 * cases write their own table first and then ask for the singleton, because the rows it loaded
 * stay with it until it is destroyed. Good, sparse and malformed cells are compared with the
 * points they yield, broken tables with the message they log, and the sample table is checked
 * last.
 */
#include "run/obstacleVertexMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "tests/support/Harness.h"

namespace {

using Points = std::vector<eng::Vec2>;

class ObstacleVertexMgrTest : public testing_support::Harness {
protected:
    // Ends each line with CRLF, so the reader must cope with the carriage return. An empty list
    // writes an empty file.
    void table(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        writeFixture("csv/obstacleVertex.csv", text);
    }
    // A member, so it is already capturing when a test first loads the table.
    eng::LogCapture log;
};

// Doubled quotes are the CSV escape for one quote inside a quoted cell. An empty cell adds no
// point, but a filled cell always adds one, with unreadable parts as 0: "not json" gives (0, 0).
// Image 1 has two rows for level 0 to show which one wins.
TEST_F(ObstacleVertexMgrTest, OutlinesByImageAndLevel) {
    table({"ID,LevelID,point1,point2,point3,point4",
           R"(1,0,"{""x"":6,""y"":0}","{""x"":30,""y"":76}",,)",
           R"(2,0,"{""x"":1,""y"":2}","{""x"":3,""y"":4}",,"{""x"":5,""y"":6}")",
           R"(3,0,"{""x"": 10}",,,)",
           R"(1,0,"{""x"":99,""y"":99}",,,)",
           R"(7,3,"{""x"":12.5,""y"":40}",,,)",
           R"(4,0,not json,"{""y"":8}",,)",
           R"(9,0,,,,)"});
    obstacleVertexMgr* mgr = obstacleVertexMgr::getInstance();
    struct Case {
        const char* name;
        int id;
        int level;
        Points points;
    };
    const Case cases[] = {
        {"two filled cells, two empty", 1, 0, {{6, 0}, {30, 76}}},
        {"an empty cell is skipped, later ones still read", 2, 0, {{1, 2}, {3, 4}, {5, 6}}},
        {"a missing y is 0", 3, 0, {{10, 0}}},
        {"a cell that is not JSON is the origin", 4, 0, {{0, 0}, {0, 8}}},
        {"an ornament drawn for its level", 7, 3, {{12.5f, 40}}},
        {"an ornament is no barrier", 7, 0, {}},
        {"a row without points", 9, 0, {}},
        {"no row", 42, 0, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(mgr->getObstacleVertex(c.id, c.level), c.points) << c.name;
    // Image 7 has a row only for level 3, so the two-argument call with level 0 finds nothing
    // while this one finds it.
    EXPECT_EQ(mgr->getObstacleVertex(7), (Points{{12.5f, 40}})) << "the one-argument lookup ignores the level";
    EXPECT_EQ(mgr->getObstacleVertex(1), (Points{{6, 0}, {30, 76}})) << "the first row answers";

    // Editing the returned list must not reach the stored table, or one caller could change the
    // outline for all later ones.
    Points copy = mgr->getObstacleVertex(1, 0);
    copy[0].x = -1;
    copy.push_back({1, 1});
    EXPECT_EQ(mgr->getObstacleVertex(1, 0), (Points{{6, 0}, {30, 76}})) << "answers are copies";
    EXPECT_EQ(obstacleVertexMgr::getInstance(), mgr);
}

// Without the ID column no record is kept. A missing point column or a short row still leaves a
// record, but its outline is empty even though point1 holds a valid point, so a partial outline is
// never returned.
TEST_F(ObstacleVertexMgrTest, BrokenTablesGiveNoOutlineAndALogLine) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;  // empty: an empty file
        const char* logged;
        size_t records;
    };
    const Case cases[] = {
        {"empty file", {}, "missing or empty", 0},
        {"no ID column", {"Image,LevelID,point1,point2,point3,point4", R"(1,0,"{""x"":1,""y"":1}",,,)"},
         "no column \"ID\"", 0},
        {"no point4 column", {"ID,LevelID,point1,point2,point3", R"(1,0,"{""x"":1,""y"":1}",,)"},
         "no column \"point4\"", 1},
        {"a short row", {"ID,LevelID,point1,point2,point3,point4", R"(1,0,"{""x"":1,""y"":1}")"},
         "row 1 (image 1, level 0) is shorter than the header", 1},
    };
    for (const Case& c : cases) {
        // Without this the instance from the previous row would answer from its old table.
        obstacleVertexMgr::destroyInstance();
        // Old messages must go too, or a line logged for an earlier row could satisfy this row's
        // check.
        log.clear();
        table(c.lines);
        obstacleVertexMgr* mgr = obstacleVertexMgr::getInstance();
        EXPECT_TRUE(mgr->getObstacleVertex(1, 0).empty()) << c.name;
        EXPECT_EQ(mgr->records().size(), c.records) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name;
    }
}

// Writes no table of its own, so the sample file is what gets loaded; it must also load without a
// complaint in the log.
TEST_F(ObstacleVertexMgrTest, SampleTableOutlinesTheSampleBarriers) {
    obstacleVertexMgr* mgr = obstacleVertexMgr::getInstance();
    EXPECT_EQ(mgr->getObstacleVertex(1, 0), (Points{{6, 0}, {30, 76}, {54, 0}}));
    EXPECT_EQ(mgr->getObstacleVertex(5, 0).size(), 4u);
    EXPECT_EQ(mgr->getObstacleVertex(2, 1).size(), 4u);
    EXPECT_FALSE(log.contains("obstacleVertex"));
}

}  // namespace
