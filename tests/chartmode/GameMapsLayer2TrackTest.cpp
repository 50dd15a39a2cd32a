// The track the chart layer builds under spawned notes: which pieces each note gets and where,
// their looks and outlines, their move at the note's speed, their coming and going, and the
// styles that choose how they come and go.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/nodes/Sprite.h"
#include "run/MapObj.h"
#include "tests/support/ChartRunFixture.h"

namespace {

using testing_support::ChartRunTest;

// The lead note and one far beyond the tests' frames: the spawner runs, no note of its own
// builds anything, and the run never finishes.
constexpr const char* kLeadOnly = R"({"beat":[0,0,1]},{"beat":[400,0,1]})";

// What a test expects of one built piece. Positions are offsets from the note and the ground, so a
// row stays valid if the start x or the ground height changes.
struct Piece {
    int type;
    int image;
    int rotation;
    float dx;  // from the note's start x
    float dy;  // above the ground top
    bool standing;
};

// The offsets are compared exactly, without a tolerance; the rows use whole pixels, which floats
// of this size hold exactly.
bool operator==(const Piece& a, const Piece& b) {
    return a.type == b.type && a.image == b.image && a.rotation == b.rotation && a.dx == b.dx && a.dy == b.dy &&
           a.standing == b.standing;
}

// GoogleTest prints a failed comparison through this operator. It is found because it sits in the
// same namespace as Piece, and without it a mismatch would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Piece& p) {
    return out << "{type " << p.type << ", image " << p.image << ", " << p.rotation << "°, x0+" << p.dx << ", ground+"
               << p.dy << (p.standing ? ", standing}" : "}");
}

// Hands made-up notes straight to the layer's noteCallBack() instead of waiting for the chart to
// spawn them, then works out what was built by comparing the layer's lists before and after.
class ChartTrackTest : public ChartRunTest {
protected:
    void SetUp() override {
        ChartRunTest::SetUp();
        UserData::getInstance()->setIsCrash(false);  // the pieces pass the role
        start(kLeadOnly);
        // The run is taken one frame past the spawner's start, so the layer is fully going before
        // a test hands it a note.
        stepTo(kSpawnerFrame + 1);
        ASSERT_NE(layer->getSpawner(), nullptr);
    }

    void TearDown() override {
        // Balances the retain() in note(), and comes before the base teardown takes the run apart.
        for (BeanNote* note : made) note->release();
        ChartRunTest::TearDown();
    }

    // A spawned note of `shape` on beat 0, moving at `speed` px/s from `x0`.
    BeanNote* note(int shape, float speed, float x0 = 2000) {
        BeanNote* n = BeanNote::create(50, 0, 1, 0, 0, 0, 0);
        // Keeps the note alive across frames, since the test and the layer may use it long after
        // the call that made it; TearDown() gives the reference back.
        n->retain();
        made.push_back(n);
        n->beatDen = 1;
        n->shape = shape;
        n->speedX = speed;
        n->startPos = eng::Vec2(x0, kGround + 40);
        return n;
    }
    // The first note of the next group, `beats` after beat 0.
    BeanNote* nextGroup(float beats) {
        BeanNote* n = note(3, 0);
        // The beat is split into a whole part and a fraction. As beatDen is 1, the fraction goes
        // in as it is: 2.5 becomes 2 and 0.5.
        n->beatInt = static_cast<int>(beats);
        n->beatNum = beats - static_cast<float>(n->beatInt);
        return n;
    }

    // The pieces `n` builds, in the order built.
    std::vector<Piece> build(BeanNote* n) {
        // Copies, not references: noteCallBack() adds to the live lists, and a reference would
        // already hold the new pieces.
        const std::vector<MapObj*> grounds = layer->getGrounds();
        const std::vector<MapObj*> barriers = layer->getBarriers();
        layer->noteCallBack(nullptr, n);
        std::vector<Piece> built;
        auto collect = [&](const std::vector<MapObj*>& now, const std::vector<MapObj*>& before) {
            for (MapObj* piece : now) {
                // Whatever was on the list before the call belongs to an earlier note and is
                // skipped, so one test can build several notes in a row.
                if (std::find(before.begin(), before.end(), piece) != before.end()) continue;
                const std::vector<MapObj*>& stand = layer->getStandGrounds();
                // Standing is no property of the piece itself; it means that the layer also keeps
                // the piece on its stand list.
                built.push_back({piece->getType(), piece->getImageID(), static_cast<int>(piece->getRotation()),
                                 piece->getPositionX() - n->startPos.x, piece->getPositionY() - kGround,
                                 std::find(stand.begin(), stand.end(), piece) != stand.end()});
                pieces.push_back(piece);
            }
        };
        // Barriers are gathered before grounds, so a double hit's spike is the first entry and its
        // two grounds follow. The expected rows and the indexes into the pieces rely on this.
        collect(layer->getBarriers(), barriers);
        collect(layer->getGrounds(), grounds);
        return built;
    }

    std::vector<BeanNote*> made;
    // A test that steps until a piece leaves the layer has to retain it first.
    std::vector<MapObj*> pieces;  // every piece built, non-owning
};

TEST_F(ChartTrackTest, EachShapeGetsItsPieces) {
    // At 120 bpm a beat is 0.5 s: a next group one beat on is speed / 2 px away.
    struct Case {
        const char* what;
        int shape;
        // Chosen to land on either side of a limit. With the next group one beat on, speed 98
        // leaves 49 px and nothing is built, while 100 leaves 50 px and the pillar gets its
        // barrier; for the big ring the limit is 60 px.
        float speed;
        float nextBeats;  // < 0: no next group
        bool segmentStart;
        bool head, tail;
        std::vector<Piece> pieces;
    } cases[] = {
        {"pillar, next group 49 px on", 1, 98, 1, false, false, false, {}},
        {"pillar, next group 50 px on", 1, 100, 1, false, false, false, {{2, 1, 0, 50, 18, false}}},
        {"pillar, no next group", 1, 10, -1, false, false, false, {{2, 1, 0, 50, 18, false}}},
        {"big ring, next group 59 px on", 3, 118, 1, false, false, false, {}},
        {"big ring, next group 60 px on", 3, 120, 1, false, false, false, {{2, 1, 0, 60, 18, false}}},
        {"small ring", 2, 600, -1, false, false, false, {}},
        {"double hit starting its segment", 4, 600, -1, true, false, false, {}},
        {"double hit after the first",
         4,
         600,
         -1,
         false,
         false,
         false,
         {{2, 1, 180, 0, 90, false}, {1, 4, 0, 0, 126, true}, {1, 20, 0, 0, 183, true}}},
        {"hold head", 5, 600, -1, false, true, false, {}},
        {"hold tail", 5, 600, -1, false, false, true, {}},
        {"one-piece hold", 5, 600, -1, false, true, true, {}},
        {"hold middle piece", 5, 600, -1, false, false, false, {{2, 1, 0, 0, 18, false}}},
    };
    for (const Case& c : cases) {
        BeanNote* n = note(c.shape, c.speed);
        // Without a next group the pointer stays unset and there is no distance to check: the
        // pillar at speed 10 gets its barrier although one beat would be only 5 px.
        if (c.nextBeats >= 0) n->nextGroupFirst = nextGroup(c.nextBeats);
        n->isSegmentStart = c.segmentStart;
        n->isHoldHead = c.head;
        n->isHoldTail = c.tail;
        EXPECT_EQ(build(n), c.pieces) << c.what;
    }
}

TEST_F(ChartTrackTest, PiecesTakeTheNotesSpeedTheirLooksAndOutlines) {
    // The double hit is used because it alone builds three pieces, both a barrier and grounds,
    // with and without a glow.
    BeanNote* n = note(4, 600);
    build(n);
    ASSERT_EQ(pieces.size(), 3u);
    for (MapObj* piece : pieces) {
        SCOPED_TRACE("image " + std::to_string(piece->getImageID()));
        EXPECT_FLOAT_EQ(piece->getMoveScale(), 600);
        // The piece is built at its resting height, and the same height is stored as the initial
        // one.
        EXPECT_FLOAT_EQ(piece->getInitialPosY(), piece->getPositionY());
        EXPECT_EQ(piece->getParent(), layer->getBgRoot());
        EXPECT_EQ(piece->getLocalZOrder(), 11);
        EXPECT_TRUE(piece->getIsUpdate()) << "the slide-in is still to come";
        EXPECT_NE(piece->getCollidOOBB2d(), nullptr);
    }
    MapObj* spike = pieces[0];
    MapObj* ceiling = pieces[1];
    MapObj* upper = pieces[2];
    EXPECT_EQ(spike->getFileName(), "barrier_1_2.png");
    ASSERT_NE(spike->getChildByTag(GameMapsLayer2::kGlowTag), nullptr);
    EXPECT_EQ(spike->getChildByTag(GameMapsLayer2::kGlowTag)->getOpacity(), 220);
    EXPECT_EQ(spike->getOpacity(), 0) << "the glow child is the visible art";
    EXPECT_EQ(ceiling->getFileName(), "ground_1_2.png") << "image 4 is drawn on the base frame";
    EXPECT_NE(ceiling->getChildByTag(GameMapsLayer2::kGlowTag), nullptr);
    EXPECT_EQ(upper->getFileName(), "ground_20_1.png");
    EXPECT_EQ(upper->getChildByTag(GameMapsLayer2::kGlowTag), nullptr) << "image 20 has no glow";
    EXPECT_EQ(ceiling->getCollidOOBB2d()->startVertices().size(), 4u) << "a ground's outline is its rectangle";
    const std::vector<MapObj*>& stand = layer->getStandGrounds();
    // Exactly one entry: a piece listed twice would still be found but fail here.
    EXPECT_EQ(std::count(stand.begin(), stand.end(), ceiling), 1);
    EXPECT_TRUE(layer->getWalls().empty()) << "no chart piece is a wall";
}

TEST_F(ChartTrackTest, APieceMovesHiddenUntilNearThenSlidesInAndOutAndGoes) {
    // 3000 px/s: 50 px a frame; the barrier 50 px behind the note starts at x 1600.
    BeanNote* n = note(1, 3000, 1550);
    build(n);
    ASSERT_EQ(pieces.size(), 1u);
    MapObj* barrier = pieces[0];
    // The layer drops the piece when it has gone off the left side; this reference keeps it
    // readable for the loop condition and the checks after the loop.
    barrier->retain();
    const float mapWidth = layer->getBgRoot()->getContentSize().width;  // 1420
    const float halfWidth = barrier->getContentSize().width / 2;
    bool slidIn = false;
    bool slidOut = false;
    // The limit of 60 frames only stops a piece that never goes: at 50 px a frame it would be at x
    // -1400 by then, far past the point of removal.
    for (int i = 0; i < 60 && barrier->getParent(); ++i) {
        // The layer's choices are checked against the x before the step, as a frame decides on the
        // old position and the piece then stands 50 px further on.
        const float before = barrier->getPositionX();
        step();
        if (!barrier->getParent()) break;
        EXPECT_NEAR(barrier->getPositionX(), before - 50, 0.01f);
        // The piece stays hidden while it is 100 px or more beyond the point where its left edge
        // meets the map's right side, which is x 1520 plus half its width.
        if (before >= mapWidth + halfWidth + 100) {
            EXPECT_FALSE(barrier->isVisible()) << "at x " << before;
            EXPECT_TRUE(barrier->getIsUpdate());
        } else if (!slidIn) {
            // The first frame inside that distance shows the piece and clears its update flag; the
            // local flag makes sure this is checked once.
            slidIn = true;
            EXPECT_TRUE(barrier->isVisible());
            EXPECT_FALSE(barrier->getIsUpdate());
        }
        // The way out begins once the whole piece has passed the map's left edge, that is, when
        // its centre is more than half a width below 0.
        if (before < -halfWidth && !slidOut) {
            slidOut = true;
            EXPECT_FALSE(barrier->getIsActionOut());
        }
        if (before < mapWidth) {
            const std::vector<MapObj*>& glow = layer->getGlowPieces();
            EXPECT_EQ(std::count(glow.begin(), glow.end(), barrier), 1) << "near the screen it joins the glow list";
        }
    }
    EXPECT_TRUE(slidIn);
    EXPECT_TRUE(slidOut);
    EXPECT_EQ(barrier->getParent(), nullptr);
    EXPECT_LT(barrier->getPositionX(), -2 * halfWidth) << "gone once left of minus its width";
    const std::vector<MapObj*>& barriers = layer->getBarriers();
    const std::vector<MapObj*>& glow = layer->getGlowPieces();
    // Leaving the screen has to clear both lists along with the parent, or later frames would
    // still work on a piece that is gone.
    EXPECT_EQ(std::count(barriers.begin(), barriers.end(), barrier), 0);
    EXPECT_EQ(std::count(glow.begin(), glow.end(), barrier), 0);
    barrier->release();
}

TEST_F(ChartTrackTest, TheStyleChoosesHowPiecesComeIn) {
    const float resting = kGround + 18;
    struct Case {
        int style;
        // Style 1 starts at y 448, style 2 at y 100, and style 3 starts at its resting height but
        // at a fifth of its size.
        float firstY;  // y as the slide-in starts
        float firstScale;
    } cases[] = {
        {1, 640 * 0.7f, 1},
        {2, 100, 1},
        {3, resting, 0.2f},
    };
    for (const Case& c : cases) {
        while (layer->getActionStyle() != c.style) layer->randMapObjAction(0);
        // With speed 0 the piece keeps its x, so the style's action is all that changes it.
        BeanNote* n = note(1, 0, 500);
        build(n);
        // Pieces from the earlier styles are still on the list, so the newest is the last one.
        MapObj* barrier = pieces.back();
        layer->mapObjPosAction(barrier, 0);
        EXPECT_FALSE(barrier->getIsActionOver()) << "style " << c.style;
        EXPECT_FLOAT_EQ(barrier->getPositionY(), c.firstY) << "style " << c.style;
        EXPECT_FLOAT_EQ(barrier->getScale(), c.firstScale) << "style " << c.style;
        // Two frames are about 33 ms, well beyond either duration, so the piece must have reached
        // its resting height and full size.
        step(2);  // at 120 bpm the actions last 1.8 and 3.6 ms
        EXPECT_TRUE(barrier->getIsActionOver()) << "style " << c.style;
        EXPECT_FLOAT_EQ(barrier->getPositionY(), resting) << "style " << c.style;
        EXPECT_FLOAT_EQ(barrier->getScale(), 1) << "style " << c.style;
    }
}

TEST_F(ChartTrackTest, EveryStyleDrawChangesThePieceStyle) {
    EXPECT_NE(layer->getActionStyle(), 1) << "the start draws new styles";
    // One draw could differ by luck, so the rule is checked over 50 in a row.
    for (int i = 0; i < 50; ++i) {
        const int action = layer->getActionStyle();
        layer->randMapObjAction(0);
        // Only the piece style has to change with each draw. The effect style is held to the range
        // 1 to 3 and may repeat.
        ASSERT_NE(layer->getActionStyle(), action);
        ASSERT_GE(layer->getActionStyle(), 1);
        ASSERT_LE(layer->getActionStyle(), 3);
        ASSERT_GE(layer->getEffectStyle(), 1);
        ASSERT_LE(layer->getEffectStyle(), 3);
    }
}

}  // namespace
