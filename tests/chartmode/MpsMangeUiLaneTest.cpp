// The spawner before play: the fold and thinning that leave one lane, the shapes, the rebuild
// of a restart, and refused tempo data.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "tests/chartmode/SpawnerFixture.h"

namespace spawner_test {
namespace {

// One chart entry at divide 1, so a tick is a whole beat. endTick 0: a tap.
struct Entry {
    // As the cases below show, columns 0 and 1 end up in lane 0, columns 2 and 3 are dropped, and
    // column 4 makes a passageway note in lane 0.
    int column;
    int tick;
    int endTick = 0;
};

// Joins the entries with commas and adds no outer brackets, which is the form read() gets
// throughout these tests. {0, 4, 8} becomes a beat of [4,0,1], column 0 and an endbeat of [8,0,1].
std::string entriesOf(const std::vector<Entry>& entries) {
    std::string text;
    for (const Entry& e : entries) {
        if (!text.empty()) text += ",";
        text += R"({"beat":[)" + std::to_string(e.tick) + R"(,0,1],"column":)" + std::to_string(e.column);
        // A tap gets no endbeat at all, so a hold in these tables must end later than tick 0.
        if (e.endTick > 0) text += R"(,"endbeat":[)" + std::to_string(e.endTick) + ",0,1]";
        text += "}";
    }
    return text;
}

using LaneTest = SpawnerTest;

TEST_F(LaneTest, FoldAndThinLeaveOneLane) {
    struct Case {
        const char* name;
        std::vector<Entry> entries;  // after a lead tap (id 0) at tick 0
        // An id is the entry's place in the chart. The lead tap takes 0, so a case's own entries
        // count from 1.
        std::vector<int> kept;       // ids of the lane-0 notes left
    };
    // For a hold over ticks 4 to 8, lane-0 notes at 3, 6, 8 and 9 go, while those at 2 and 10
    // stay. On a shared tick a hold or a passageway note beats a tap, and of several taps the last
    // one wins. The lane-1 entries check that dropped notes neither thin lane 0 nor hide its
    // previous note from a hold.
    const Case cases[] = {
        {"columns 2 and 3 are never played", {{2, 4}, {3, 8}, {0, 12}}, {0, 3}},
        {"column 1 plays like column 0", {{1, 4}, {0, 8}}, {0, 1, 2}},
        {"a column-1 note inside a lane-0 hold goes", {{0, 4, 8}, {1, 6}}, {0, 1}},
        {"notes inside a hold go, up to its end tick", {{0, 4, 8}, {0, 6}, {0, 8}}, {0, 1}},
        {"a lane-0 note one tick after a hold is set aside", {{0, 4, 8}, {0, 9}}, {0, 1}},
        {"a note two ticks after a hold is kept", {{0, 4, 8}, {0, 10}}, {0, 1, 2}},
        {"the last lane-0 note one tick before a hold is set aside", {{0, 3}, {0, 4, 8}}, {0, 2}},
        {"a lane-0 note two ticks before a hold stays", {{0, 2}, {2, 3}, {0, 4, 8}}, {0, 1, 3}},
        {"a lane-1 hold does not thin lane 0", {{2, 4, 8}, {0, 6}}, {0, 2}},
        {"with no hold open, a note one tick after the start stays", {{0, 1}}, {0, 1}},
        {"same tick: a hold wins over an earlier tap", {{0, 4}, {0, 4, 8}}, {0, 2}},
        {"same tick: a hold wins over a later tap", {{0, 4, 8}, {0, 4}}, {0, 1}},
        {"same tick: a passageway note wins over a later tap", {{4, 4}, {0, 4}}, {0, 1}},
        {"same tick: a passageway note wins over an earlier tap", {{0, 4}, {4, 4}}, {0, 2}},
        {"same tick: between taps the later one", {{0, 4}, {1, 4}}, {0, 2}},
        {"three taps on one tick: the last", {{0, 4}, {0, 4}, {1, 4}}, {0, 3}},
        {"two same-tick pairs in a row: the later of each", {{0, 4}, {0, 4}, {0, 8}, {0, 8}}, {0, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Entry> entries{{0, 0}};
        entries.insert(entries.end(), c.entries.begin(), c.entries.end());
        read(entriesOf(entries), 1);
        MpsMangeUi* spawner = makeSpawner();
        // Neither perInitNoteMap() nor start() has been called: the fold and the thinning are
        // complete once the spawner is constructed.
        EXPECT_EQ(idsOf(spawner->getPendingNotes()), c.kept);
        for (const BeanNote* note : spawner->getPendingNotes()) EXPECT_EQ(note->getWay(), 0);
        // The spawner goes before its notes are released, and the lists are emptied so that the
        // next case's ids start at 0 again.
        spawner->removeFromParent();
        for (BeanNote* note : notes) note->release();
        notes.clear();
        tempos.clear();
    }
}

TEST_F(LaneTest, ShapesFollowTheSpacing) {
    struct Shape {
        // The cases pair the numbers with forms: 1 is a pillar, 2 a small ring, 3 a big ring, 4 a
        // double hit and 5 a hold.
        int shape;
        float height;  // above the ground
    };
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        std::vector<Shape> shapes;
        std::vector<size_t> segmentStarts;  // indices
    };
    // No lead tap is added here, so index 0 is a case's first entry. In the joining case, tick 8
    // lies one before the group 9 to 12: it becomes a double hit on the ground and starts a
    // segment, giving starts at 0, 1 and 2. With the group moved to 10 to 13 the gap is two, so
    // tick 8 turns into a small ring inside the first segment and the next start is index 2.
    const Case cases[] = {
        {"ticks 0, 1, 2, 3: double hits, the chart's last a small ring",
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, {{4, 0}, {4, 0}, {4, 0}, {2, 40}}, {0}},
        {"spacing 2: small rings", {{0, 2}, {0, 4}, {0, 6}, {0, 8}}, {{2, 40}, {2, 40}, {2, 40}, {2, 40}}, {0}},
        {"spacing 3: pillars", {{0, 3}, {0, 6}, {0, 9}}, {{1, 0}, {1, 0}, {1, 0}}, {0}},
        {"spacing 4: big rings", {{0, 4}, {0, 8}, {0, 12}}, {{3, 60}, {3, 60}, {3, 60}}, {0}},
        {"a hold floats", {{0, 4}, {0, 8, 10}}, {{3, 60}, {5, 86}}, {0}},
        {"a group with a hold: its later taps are small rings",
         {{0, 4}, {0, 8, 10}, {0, 12}, {0, 16}, {0, 20}}, {{3, 60}, {5, 86}, {2, 40}, {2, 40}, {3, 60}}, {0}},
        {"a tap one tick before a double-hit group joins it and starts a segment",
         {{0, 4}, {0, 8}, {0, 9}, {0, 10}, {0, 11}, {0, 12}},
         {{3, 60}, {4, 0}, {4, 0}, {4, 0}, {4, 0}, {2, 40}}, {0, 1, 2}},
        {"a tap two ticks before a double-hit group becomes a small ring",
         {{0, 4}, {0, 8}, {0, 10}, {0, 11}, {0, 12}, {0, 13}},
         {{3, 60}, {2, 40}, {4, 0}, {4, 0}, {4, 0}, {2, 40}}, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        read(entriesOf(c.entries), 1);
        MpsMangeUi* spawner = makeSpawner();
        // Shapes, heights and segments are read after this call; construction alone settles just
        // which notes remain.
        spawner->perInitNoteMap();
        const std::vector<BeanNote*>& lane = spawner->getPendingNotes();
        // Fatal on a mismatch, because the loop below indexes both lists with the same i.
        ASSERT_EQ(lane.size(), c.shapes.size());
        for (size_t i = 0; i < lane.size(); ++i) {
            SCOPED_TRACE("note " + std::to_string(i));
            EXPECT_EQ(lane[i]->shape, c.shapes[i].shape);
            EXPECT_FLOAT_EQ(lane[i]->startPos.y, kGround + c.shapes[i].height);
            // Notes start 200 px right of the 1136 px wide screen and end 200 px left of it, at an
            // unchanged height.
            EXPECT_EQ(lane[i]->startPos.x, 1336);
            EXPECT_EQ(lane[i]->endPos, eng::Vec2(-200, kGround + c.shapes[i].height));
            EXPECT_EQ(lane[i]->yOffset, 0);
            const bool starts = std::find(c.segmentStarts.begin(), c.segmentStarts.end(), i) != c.segmentStarts.end();
            EXPECT_EQ(lane[i]->isSegmentStart, starts);
        }
        spawner->removeFromParent();
        for (BeanNote* note : notes) note->release();
        notes.clear();
        tempos.clear();
    }
}

TEST_F(LaneTest, GroupsAreLinked) {
    read(entriesOf({{0, 4}, {0, 8}, {0, 9}, {0, 10}, {0, 11}, {0, 12}}), 1);
    MpsMangeUi* spawner = makeSpawner();
    spawner->perInitNoteMap();
    const std::vector<BeanNote*>& lane = spawner->getPendingNotes();
    ASSERT_EQ(lane.size(), 6u);
    // The links form a chain: a group's first note points to its last, and that one to the first
    // note of the next group. The note at tick 8 stays the last of its own group although it takes
    // the double-hit shape of the group after it.
    EXPECT_EQ(lane[0]->groupLast, lane[1]) << "groups [4, 8] and [9 .. 12]";
    EXPECT_EQ(lane[1]->nextGroupFirst, lane[2]);
    EXPECT_EQ(lane[2]->groupLast, lane[5]);
    // A group's last note carries no groupLast, and the chain ends in null after the final group.
    EXPECT_EQ(lane[1]->groupLast, nullptr);
    EXPECT_EQ(lane[5]->nextGroupFirst, nullptr);
}

// A restart builds a new spawner from the same note objects after the layer's reset.
TEST_F(LaneTest, ARebuiltSpawnerPlaysTheSameNotes) {
    read(R"({"beat":[0,0,1]},{"beat":[1,0,1],"column":2},{"beat":[1,0,1]},{"beat":[2,0,1],"column":3},
            {"beat":[3,0,1],"column":1},{"beat":[4,0,1],"endbeat":[5,0,1]},{"beat":[6,0,1]},
            {"beat":[6,2,4],"column":2})");
    // Compares ids together with shapes, since a rebuild could keep the same notes and still shape
    // them differently.
    auto lane = [](const MpsMangeUi* s) {
        std::vector<std::pair<int, int>> idAndShape;
        for (const BeanNote* note : s->getPendingNotes()) idAndShape.emplace_back(note->getID(), note->shape);
        return idAndShape;
    };
    MpsMangeUi* first = makeSpawner();
    first->perInitNoteMap();
    const auto firstLane = lane(first);
    EXPECT_EQ(idsOf(first->getPendingNotes()), (std::vector<int>{0, 2, 4, 5, 6}));
    // With autoplay on, the first run really judges the notes and so leaves state behind in the
    // shared objects.
    UserData::getInstance()->setIsTest(true);
    first->start();
    ASSERT_TRUE(stepUntil([&] { return wins->count(kNotificationGameWin) == 1; }, 60 * 10));
    first->removeFromParent();
    step();

    for (BeanNote* note : notes) note->resetRunState();
    notes[2]->noteState = 2;  // a state no reset cleared: the spawner resets it itself
    notes[2]->touchId = 4;
    MpsMangeUi* second = makeSpawner();
    // Checked before perInitNoteMap(), which shows that construction itself clears the state; a
    // touchId of -1 means that no finger holds the note.
    EXPECT_EQ(notes[2]->noteState, 0);
    EXPECT_EQ(notes[2]->touchId, -1);
    second->perInitNoteMap();
    EXPECT_EQ(lane(second), firstLane);
}

TEST_F(LaneTest, BadTempoDataIsRefusedAtConstruction) {
    read(R"({"beat":[0,0,1]},{"beat":[1,0,1]},{"beat":[2,0,1],"endbeat":[3,0,1]},{"beat":[4,0,1]})");
    // A zero denominator gives the note no position in the chart. Note 2 has a valid start and is
    // refused for its end alone.
    notes[1]->beatDen = 0;
    notes[2]->endBeatDen = 0;
    BeatData stopped = tempos[0];
    stopped.bpm = 0;
    // Placed ahead of the good segment, which must survive as the sole entry and keep its 120 bpm.
    tempos.insert(tempos.begin(), stopped);
    // Set up before the spawner is made, because the refusals are logged during construction.
    eng::LogCapture captured;
    MpsMangeUi* spawner = makeSpawner();
    EXPECT_EQ(idsOf(spawner->getPendingNotes()), (std::vector<int>{0, 3}));
    ASSERT_EQ(spawner->getTempoList().size(), 1u);
    EXPECT_EQ(spawner->getTempoList()[0].bpm, 120);
    EXPECT_TRUE(captured.contains("tempo segment at beat 0 refused"));
    EXPECT_TRUE(captured.contains("note 1 refused"));
    EXPECT_TRUE(captured.contains("note 2 refused"));
}

TEST_F(LaneTest, WithoutATempoTheChartEndsAtOnce) {
    read(R"({"beat":[0,0,1]},{"beat":[1,0,1]})");
    for (BeatData& tempo : tempos) tempo.bpm = -5;
    eng::LogCapture captured;
    MpsMangeUi* spawner = makeSpawner();
    spawner->start();
    // No step has run yet: the win is posted inside start() itself, so a chart without a tempo
    // cannot leave the player waiting.
    ASSERT_EQ(wins->count(kNotificationGameWin), 1);
    EXPECT_EQ(wins->records()[0].object, spawner);
    // Both notes are valid in themselves, but without a tempo they have no time to appear and are
    // not kept.
    EXPECT_TRUE(spawner->getPendingNotes().empty());
    EXPECT_TRUE(captured.contains("no usable tempo segment"));
    step(200);
    EXPECT_EQ(wins->count(kNotificationGameWin), 1);
    EXPECT_TRUE(spawner->getLiveNotes().empty());
}

}  // namespace
}  // namespace spawner_test
