// The play layer's track streaming, pieces, taps, the jump solver, motion and collisions, and a
// whole fixture run under autoplay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "run/GameMapsLayer.h"
#include "run/GameMusicNote.h"
#include "run/GameRole.h"
#include "run/JumpSolver.h"
#include "run/MapObj.h"
#include "run/NoteObj.h"
#include "tests/support/Harness.h"
#include "tests/support/RunFixture.h"
#include "tests/support/TrackDriver.h"

namespace {

using testing_support::Harness;
using testing_support::RunFixture;

// The streaming test expects bucket k once k × 1136 px have scrolled by, so bucket 2 is due at
// 2272.
constexpr float kW = 1136;
// 0.3 × 1136 = 340.8: the x where the landing test puts its ground under the character, and near
// which the tap test waits for a note.
constexpr float kHitLine = 0.3f * kW;

// The tests build a RunFixture, take its layer and advance it by whole frames with step, then read
// or set the layer's own members. Tests of a single rule start from emptyLevel and place pieces by
// hand; tests of the stream or of a whole run bring a track. Collisions are off by default, so a
// piece in the way cannot end a test that is about something else.
class GameMapsLayerRunTest : public Harness {
protected:
    // The flag is written after the base set-up, so this value is the one in force when a test
    // body starts. The tests about death switch it back on themselves.
    void SetUp() override {
        Harness::SetUp();
        UserData::getInstance()->setIsCrash(false);
    }
    // Past the delayed start and the character's 4 s entrance.
    void startRun() { step(241); }
    // A run of one empty screen: nothing scrolls in, so a test places what it needs.
    static LevelData emptyLevel() { return LevelData{{{}}, {{}}, 1, 16}; }

    // This only hangs the piece under bgRoot. A piece that the character must stand on or hit is
    // also passed to keep, which enters it in one of the layer's lists. The null check is an
    // EXPECT because googletest's ASSERT macros need a function that returns void.
    MapObj* place(GameMapsLayer* layer, const char* frame, int type, int imageId, int tag, float x, float y) {
        MapObj* piece = MapObj::create(frame, type, imageId, 1);
        EXPECT_NE(piece, nullptr) << frame;
        piece->setTag(tag);
        piece->setPosition(x, y);
        layer->bgRoot->addChild(piece, 11);
        return piece;
    }
    // The retain gives the list a reference of its own, so the pointer in it stays valid whatever
    // happens to the piece's place in the scene.
    static void keep(std::vector<MapObj*>& list, MapObj* piece) {
        piece->retain();
        list.push_back(piece);
    }
};

// Follows the fixture level across its bucket boundaries. At each one it checks the frame on which
// the bucket was taken, then that its pieces and notes stand where they would if the whole level
// had been laid out at the start.
TEST_F(GameMapsLayerRunTest, BucketsStreamWhereTheWholeLevelWouldStand) {
    LevelData level = testing_support::fixtureLevel();
    // The expected positions come from a copy made before the run receives the level, so nothing
    // the run does can change them.
    const LevelData records = level;
    RunFixture run(level);
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    step(121);
    ASSERT_NE(layer->musicNote, nullptr);
    for (int k = 1; k <= 4; ++k) {
        float before = layer->moveLength;
        while (layer->mapIndex < k) {
            before = layer->moveLength;
            step(1);
        }
        // The step tests the distance scrolled up to the frame before.
        EXPECT_GE(before, k * kW) << "bucket " << k;
        // One frame step earlier the distance was still short, so the bucket came on the first
        // frame possible. With a step of 5 px, bucket 1 has to be taken with before at 1136 or
        // more and under 1141.
        EXPECT_LT(before - layer->musicNote->getFrameStep(), k * kW) << "bucket " << k;
        // Index 4 lies past the last bucket, so this pass looks only at the scrolling and leaves
        // the loop before k is used to index the records.
        if (k == 4) {
            EXPECT_EQ(layer->moveLength, before) << "the frame past the last bucket does not scroll";
            step(1);
            EXPECT_GT(layer->moveLength, before);
            break;
        }
        step(1);  // the bucket's first batch is built
        for (const MAPS_INFO& record : records.mapBuckets[static_cast<size_t>(k)]) {
            // The layer spreads its pieces over three lists; joining them lets one search serve
            // every record.
            std::vector<MapObj*> all = layer->groundObjs;
            all.insert(all.end(), layer->barrierObjs.begin(), layer->barrierObjs.end());
            all.insert(all.end(), layer->ornamentObjs.begin(), layer->ornamentObjs.end());
            // The match leaves x out because x is what is being tested. It uses the initial y,
            // since an entry action may have moved the current one. Two records alike in type,
            // image and y would both find the first such piece.
            auto piece = std::find_if(all.begin(), all.end(), [&](MapObj* p) {
                return p->getType() == record.type && p->getImageID() == record.imageID &&
                       std::fabs(p->getInitialPosY() - record.y) < 0.01f;
            });
            ASSERT_NE(piece, all.end()) << "bucket " << k;
            // A record's x counts from the start of the level, not of its bucket, which is why k
            // has no part in the sum. A record at x 2000 with 1200 px scrolled stands at 2000 +
            // 1704 - 1200 = 2504.
            EXPECT_NEAR((*piece)->getPositionX(), record.x + 1.5f * kW - layer->moveLength, 0.05f) << "bucket " << k;
        }
        for (const NOTE_INFO& record : records.noteBuckets[static_cast<size_t>(k)]) {
            for (NoteObj* note : layer->musicNote->getNotes()) {
                // The beat ties a live note to its record, so a bucket's notes can be told apart
                // from others still on screen.
                if (note->getBeat() != record.beat) continue;
                EXPECT_NEAR(note->getPositionX(), record.x + 1.5f * kW - layer->moveLength, 0.05f)
                    << "note at beat " << record.beat;
            }
        }
    }
}

// Follows one barrier through its life: hidden on the right, shown at the container's edge,
// flagged at x 100 on its way out, and dropped once it is a full width past the left side. The
// second piece is there to show that the tag depends on the image id.
TEST_F(GameMapsLayerRunTest, APieceEntersLeavesAndGoes) {
    LevelData level = testing_support::bucketLevel(
        {testing_support::pieceRecord(2, 5, 200, 182), testing_support::pieceRecord(2, 1, 600, 182)}, {testing_support::leadInRecord(120)}, 16);
    RunFixture run(level);
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    step(121);
    ASSERT_EQ(layer->barrierObjs.size(), 2u);
    MapObj* breakable = layer->barrierObjs[0];
    // The layer gives up the piece near the end of the test. This reference keeps it readable for
    // the last checks and is released on the last line.
    breakable->retain();
    EXPECT_EQ(breakable->getTag(), 3) << "a barrier of image id 5 can be broken";
    EXPECT_EQ(layer->barrierObjs[1]->getTag(), 2);
    // The mode is fixed before the piece comes into view, because the scale checked on entry
    // belongs to mode 3.
    layer->mapObjActionMode = 3;
    // 1136 / 0.8 = 1420, plus half the piece, so that it appears as its left edge arrives: a piece
    // 100 px wide is due below x 1470.
    const float containerEdge = kW / 0.8f + breakable->getContentSize().width / 2;
    bool entered = false;
    bool left = false;
    for (int frame = 0; frame < 400 && !left; ++frame) {
        // The layer decides on the position a piece has at the start of a frame, and the step then
        // moves it. Reading x after the step would put each threshold one frame off.
        const float x0 = breakable->getPositionX();
        step(1);
        if (x0 >= containerEdge) {
            EXPECT_FALSE(breakable->isVisible()) << "still right of the container at " << x0;
        } else if (!entered) {
            entered = true;
            EXPECT_TRUE(breakable->isVisible());
            EXPECT_FALSE(breakable->getIsUpdate());
            EXPECT_NEAR(breakable->getScale(), 0.2f, 0.15f) << "mode 3 grows it from 0.2";
        }
        // The flag has to change on the first frame that starts at or left of 100. One scroll step
        // earlier the piece was still right of it, hence the lower bound of 100 minus the speed.
        if (x0 <= 100 && breakable->getIsActionOut() == false && !left) {
            left = true;
            EXPECT_GT(x0, 100 - layer->musicNote->getSpeed());
        }
    }
    EXPECT_TRUE(entered);
    EXPECT_TRUE(left);
    // The loop below stops after the step that carried x under minus the width. That step still
    // judged the older x, so the piece survives it and goes on the next one.
    const float width = breakable->getContentSize().width;
    while (breakable->getPositionX() >= -width) step(1);
    EXPECT_NE(breakable->getParent(), nullptr) << "x0 is not yet below minus its width";
    step(1);
    EXPECT_EQ(breakable->getParent(), nullptr) << "removed at the end of the step";
    EXPECT_EQ(std::count(layer->barrierObjs.begin(), layer->barrierObjs.end(), breakable), 0);
    // Pieces to be dropped wait in removeObjs during the step; an empty list shows that the same
    // step also cleared it.
    EXPECT_TRUE(layer->removeObjs.empty());
    breakable->release();
}

// Each reroll is compared with the values just before it. With three modes, a draw that ignored
// the current one would repeat it about one time in three, so 200 rounds leave practically no room
// for luck.
TEST_F(GameMapsLayerRunTest, TheRerollNeverRepeatsAMode) {
    RunFixture run(emptyLevel());
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    for (int i = 0; i < 200; ++i) {
        const int colour = layer->colorBgMode;
        const int mode = layer->mapObjActionMode;
        layer->randMapObjAction(0);
        EXPECT_NE(layer->colorBgMode, colour);
        EXPECT_NE(layer->mapObjActionMode, mode);
        EXPECT_GE(layer->mapObjActionMode, 1);
        EXPECT_LE(layer->mapObjActionMode, 3);
    }
}

TEST_F(GameMapsLayerRunTest, TapsByState) {
    // Refused means that onTouchBegan returns false. The other three return true and differ in the
    // events they raise: one verdict, one jump, or neither.
    enum Outcome { Refused, Judged, Jumps, EffectOnly };
    struct Case {
        const char* what;
        Outcome outcome;
        bool resumes;
    } cases[] = {
        {"SOS on", Refused, false},        {"a tutorial stop", Jumps, true},   {"autoplay", EffectOnly, false},
        {"no track yet", EffectOnly, false}, {"jumping", EffectOnly, false},  {"falling", EffectOnly, false},
        {"holding", EffectOnly, false},    {"sprinting", EffectOnly, false}, {"a note in the window", Judged, false},
        {"running", Jumps, false},
    };
    for (const Case& c : cases) {
        const std::string what = c.what;
        // One playable note after the lead-in, at beat 8 and 71 px a beat, so x 568. In the other
        // cases it has not been brought near the hit line when the tap comes.
        std::vector<NOTE_INFO> notes = {testing_support::leadInRecord(120), testing_support::noteRecord(8, 8 * 71, 200)};
        RunFixture run(testing_support::bucketLevel({}, notes, 8));
        GameMapsLayer* layer = run.layer();
        ASSERT_NE(layer, nullptr);
        UserData* data = UserData::getInstance();
        // The track object does not exist until the delayed start is over; leaving out these
        // frames is what makes the case.
        if (what != "no track yet") step(121);
        if (what == "a note in the window") {
            NoteObj* note = nullptr;
            // The note is looked up again after each frame, so no pointer is carried over a step
            // that may have changed the list. The loop ends once it stands no more than 30 px
            // right of the hit line, at x 370.8 or less.
            while (!note || note->getPositionX() > kHitLine + 30) {
                step(1);
                note = nullptr;
                for (NoteObj* n : layer->musicNote->getNotes()) {
                    if (n->getBeat() == 8) note = n;
                }
            }
        }
        if (what == "SOS on") data->setIsSos(true);
        if (what == "a tutorial stop") layer->isPause = true;
        if (what == "autoplay") data->setIsTest(true);
        if (what == "jumping") layer->role->setRoleState(10);
        // The fall is entered by way of state 10, the one the jumping case uses, and not straight
        // from the run.
        if (what == "falling") {
            layer->role->setRoleState(10);
            layer->role->setRoleState(15);
        }
        if (what == "holding") layer->isLongNote = true;
        if (what == "sprinting") layer->isSprint = true;
        // Events raised while the run was being brought into position must not count for the tap.
        run.events().clear();
        const bool taken = layer->onTouchBegan(eng::Vec2(500, 300));
        EXPECT_EQ(taken, c.outcome != Refused) << c.what;
        EXPECT_EQ(run.events().count(kEventRoleJump), c.outcome == Jumps ? 1 : 0) << c.what;
        // Which verdict the tap earns depends on the distance left, so the three are added up and
        // only their sum is fixed.
        const int judged = run.events().count(kEventPerfect) + run.events().count(kEventCool) + run.events().count(kEventPass);
        EXPECT_EQ(judged, c.outcome == Judged ? 1 : 0) << c.what;
        if (c.resumes) {
            EXPECT_FALSE(layer->isPause) << c.what;
        }
        // UserData is shared by all the cases, so a flag left on would decide the next one.
        data->setIsSos(false);
        data->setIsTest(false);
    }
}

// The first row rises to 30.224163² / (2 × 1.5) = 304.5 px, just over the 300 asked for, and peaks
// after about 20 frames: the capped gravity cannot make it in 12. In the second, 0.5025 × 20 =
// 10.05, which peaks at about 100.5 px.
TEST_F(GameMapsLayerRunTest, TheApexSearchAsATable) {
    struct Case {
        float g, frames;
        bool below;
        float gravity;  // expected
        float speed;
    } cases[] = {
        // High and soon: capped at 1.5.
        {300, 12, false, -1.5f, 30.224163f},
        // Level ground in 40 frames: the apex rises past 100 px (the search's bound) and the
        // jump is 20 frames up and 20 down.
        {0, 40, true, -0.5025f, 10.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.g << " px in " << c.frames << " frames");
        const ApexJump jump = searchApex(c.g, c.frames, c.below, c.g);
        EXPECT_TRUE(jump.finite);
        EXPECT_NEAR(jump.gravity, c.gravity, 1e-4f);
        EXPECT_NEAR(jump.speed, c.speed, 1e-3f);
    }
    const ApexJump level = searchApex(0, 40, true, 0);
    // Up and down take the same time, so the flight lasts twice the speed over the gravity: 20.1 /
    // 0.5025 = 40.
    EXPECT_NEAR(2 * level.speed / -level.gravity, 40, 0.01f) << "lands after its 40 frames";

    // Frames that give no time to fly: the capped gravity; not a number: flagged, so that the
    // caller takes the standard jump; endless: no jump at all.
    struct Odd {
        float frames;
        bool finite;
    } odd[] = {{0, true}, {-5, true}, {NAN, false}, {INFINITY, true}};
    for (const Odd& c : odd) {
        SCOPED_TRACE(c.frames);
        const ApexJump jump = searchApex(50, c.frames, true, 50);
        EXPECT_EQ(jump.finite, c.finite);
        // A result flagged as not finite carries no usable numbers, so its gravity and speed are
        // not looked at.
        if (!c.finite) continue;
        EXPECT_TRUE(std::isfinite(jump.gravity));
        EXPECT_TRUE(std::isfinite(jump.speed));
        EXPECT_LE(jump.gravity, 0);
        EXPECT_GE(jump.gravity, -1.5f);
        EXPECT_GE(jump.speed, 0);
        // For an endless wait only the speed is pinned to 0; the gravity just has to stay within
        // the range checked above.
        if (std::isinf(c.frames)) {
            EXPECT_EQ(jump.speed, 0);
        } else {
            EXPECT_EQ(jump.gravity, -1.5f);
        }
    }
}

// Calls roleJumpData with notes at chosen offsets from the character, and reads back the speed and
// gravity it leaves in the layer.
TEST_F(GameMapsLayerRunTest, TheJumpTowardTheNextNote) {
    RunFixture run(emptyLevel());
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    startRun();
    const eng::Vec2 box = layer->role->getRolePos();
    // Offsets count from where the character stands after its entrance. The image id chooses the
    // aim: 1 makes a pillar note, 2 a plain one.
    auto noteAt = [&](float dx, float dy, int imageId) {
        NoteObj* note = NoteObj::create(imageId == 1 ? "note_1_1.png" : "note_2_1.png", 8, 1);
        note->setImageID(imageId);
        note->setPosition(box.x + dx, box.y + dy);
        layer->musicNote->addChild(note);
        return note;
    };
    // At 3000 px the note is too far off to aim at, so the standard jump is taken: 21 up against
    // 1.2 a frame, about 2 × 21 / 1.2 = 35 frames in the air.
    layer->roleJumpData(noteAt(3000, 0, 2));
    EXPECT_EQ(layer->jumpSpeed, 21);
    EXPECT_EQ(layer->gravity, -1.2f);
    EXPECT_EQ(layer->tally().jumpCount, 1) << "the standard jump counts too";

    layer->roleJumpData(noteAt(100, 300, 2));
    EXPECT_EQ(layer->gravity, -1.5f) << "300 px up in a few frames";
    EXPECT_EQ(layer->tally().jumpCount, 2);

    // A pillar note is aimed at its bottom, from the character's feet.
    NoteObj* pillar = noteAt(200, 120, 1);
    layer->roleJumpData(pillar);
    const float pillarGravity = layer->gravity;
    // Positive when the pillar's bottom lies below the character's position. A note 120 px up and
    // 300 px tall has its bottom 30 px below, so dy is 30 and the solver is told that the target
    // is below.
    const float dy = box.y - (pillar->getPositionY() - 0.5f * pillar->getContentSize().height);
    // The 200 px to the note divided by the scroll speed gives the frames left until it arrives.
    // The height goes in without its sign, which the third argument carries.
    const ApexJump expected = searchApex(std::fabs(dy), 200 / layer->musicNote->getSpeed(), dy > 0, std::fabs(dy));
    EXPECT_FLOAT_EQ(pillarGravity, expected.gravity);
    EXPECT_FLOAT_EQ(layer->jumpSpeed, expected.speed);

    // Called directly, the solver must return a finite speed and leave the layer's gravity between
    // -1.5 and 0.
    EXPECT_TRUE(std::isfinite(layer->getStartSpeed(120, 30, true)));
    EXPECT_LE(layer->gravity, 0);
    EXPECT_GE(layer->gravity, -1.5f);
}

TEST_F(GameMapsLayerRunTest, TheCharacterStandsAndLandsExactly) {
    RunFixture run(emptyLevel());
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    startRun();
    // With no pieces in the lists, the floor at 142 has to hold to the last bit: any drift in the
    // height or a leftover speed would show within these frames.
    for (int i = 0; i < 30; ++i) {
        step(1);
        EXPECT_EQ(layer->role->getRolePos().y, 142);
        EXPECT_EQ(layer->jumpSpeed, 0);
    }
    MapObj* raised = place(layer, "ground_6_1.png", 1, 6, 1, kHitLine, 200);
    keep(layer->standObjs, raised);
    // The standing height is 2 px under the upper edge of the image.
    const float top = 200 + 0.5f * raised->getContentSize().height - 2;
    layer->role->setRolePosY(top + 11);
    layer->jumpSpeed = -7;
    layer->updateRolePos();
    // Gravity is added before the move, so the first update falls 7 + 1.2 = 8.2 px and ends 2.8 px
    // above the top.
    EXPECT_FLOAT_EQ(layer->role->getRolePos().y, top + 11 - 7 - 1.2f);
    layer->updateRolePos();
    // The second update would fall 9.4 px, to 6.6 px below the top. Testing only the end point
    // would miss the ground; the sub-steps catch the crossing and set the height to the top
    // itself.
    EXPECT_EQ(layer->role->getRolePos().y, top) << "each 1.5 px sub-step is tested against the top";
    EXPECT_EQ(layer->jumpSpeed, 0);

    struct Case {
        float dx;
        bool holds;
    } cases[] = {{99, true}, {100, false}, {-99.5f, true}, {-100, false}};
    // A fixed width makes the reach independent of the image. The piece holds at less than 100 px
    // to either side: 50 px are half its width, the rest lies beyond its edge, and exactly 100 no
    // longer counts.
    raised->setContentSize(eng::Size(100, raised->getContentSize().height));
    const float top100 = 200 + 0.5f * raised->getContentSize().height - 2;
    for (const Case& c : cases) {
        raised->setPositionX(kHitLine + c.dx);
        layer->role->setRolePosY(top100);
        EXPECT_EQ(layer->getGroundTopY(), c.holds ? top100 : 142) << c.dx;
    }
    // 1.5 px under the top is too deep to be lifted back onto it, so the floor at 142 is the
    // answer even with the piece right at the hit line.
    layer->role->setRolePosY(top100 - 1.5f);
    raised->setPositionX(kHitLine);
    EXPECT_EQ(layer->getGroundTopY(), 142) << "more than a pixel below the top";
}

// One lift is 8 px, as -20 becoming -12 shows. From -3 it would reach 5, past zero, so that lift
// is left out altogether and not cut short at 0.
TEST_F(GameMapsLayerRunTest, TheCameraNeverLiftsRootToZero) {
    RunFixture run(emptyLevel());
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    startRun();
    layer->isLongNote = true;  // the camera only
    layer->role->setRolePosY(50);
    layer->root->setPositionY(-3);
    layer->updateRolePos();
    EXPECT_EQ(layer->root->getPositionY(), -3);
    layer->root->setPositionY(-20);
    layer->updateRolePos();
    EXPECT_EQ(layer->root->getPositionY(), -12);
}

TEST_F(GameMapsLayerRunTest, CollisionsKillBreakOrSpare) {
    enum Piece { Barrier, Breakable, Wall, GroundWall };
    // The last three fields are the expected outcome. Only the plain barrier turns red; a
    // breakable barrier or a wall kills without a tint. A breakable one gives way only in a
    // sprint, and a wall that is also ground does no harm.
    struct Case {
        const char* what;
        Piece piece;
        bool sprint, sos, assist, crashOff;
        bool dies, red, broken;
    } cases[] = {
        {"a barrier", Barrier, false, false, false, false, true, true, false},
        {"a breakable barrier in a sprint", Breakable, true, false, false, false, false, false, true},
        {"a breakable barrier", Breakable, false, false, false, false, true, false, false},
        {"a wall", Wall, false, false, false, false, true, false, false},
        {"a wall one can stand on", GroundWall, false, false, false, false, false, false, false},
        {"a barrier under SOS", Barrier, false, true, false, false, false, false, false},
        {"a barrier in the assist", Barrier, false, false, true, false, false, false, false},
        {"a barrier with collisions off", Barrier, false, false, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        // A death in one case must not carry over, so each starts from a new harness. These are
        // the base versions, which is why the collision flag is set again below.
        Harness::TearDown();
        Harness::SetUp();
        RunFixture run(emptyLevel());
        GameMapsLayer* layer = run.layer();
        ASSERT_NE(layer, nullptr);
        startRun();
        UserData* data = UserData::getInstance();
        data->setIsCrash(!c.crashOff);
        data->setIsSos(c.sos);
        layer->isAutoPlay = c.assist;
        layer->isSprint = c.sprint;
        // 20 px above the character's position puts the piece inside the space its body takes up.
        const eng::Vec2 at = layer->role->getRolePos() + eng::Vec2(0, 20);
        MapObj* piece = nullptr;
        if (c.piece == Barrier || c.piece == Breakable) {
            piece = place(layer, c.piece == Barrier ? "barrier_1_2.png" : "barrier_5_2.png", 2, c.piece == Barrier ? 1 : 5,
                          c.piece == Barrier ? 2 : 3, at.x, at.y);
            // Called once the piece has its place and before the collision check.
            layer->setBarrierObb(piece);
            keep(layer->barrierObjs, piece);
        } else {
            piece = place(layer, "ground_7_1.png", 1, 7, 1, at.x, at.y);
            piece->setIsWall(true);
            piece->setIsGround(c.piece == GroundWall);
            keep(layer->wallObjs, piece);
        }
        // A broken piece loses its parent and its place in the list. This reference lets its
        // parent and colour be read afterwards.
        piece->retain();
        MapObj* after = nullptr;
        if (c.broken) {
            // The scan goes on with the barrier that followed the broken one.
            after = place(layer, "barrier_1_2.png", 2, 1, 2, at.x, at.y);
            layer->setBarrierObb(after);
            keep(layer->barrierObjs, after);
        }
        layer->logonCollisionCheck();
        if (after) {
            EXPECT_EQ(piece->getParent(), nullptr) << c.what << ": broken";
            EXPECT_TRUE(layer->isDead) << c.what << ": by the barrier after it";
            EXPECT_EQ(after->getColor(), eng::Color3B(255, 0, 0)) << c.what;
            EXPECT_EQ(layer->barrierObjs.size(), 1u) << c.what;
            piece->release();
            // The second barrier kills, while the row describes only the first, so the general
            // checks below do not apply here.
            continue;
        }
        EXPECT_EQ(layer->isDead, c.dies) << c.what;
        EXPECT_EQ(piece->getColor() == eng::Color3B(255, 0, 0), c.red) << c.what;
        EXPECT_EQ(piece->getParent() == nullptr, c.broken) << c.what;
        if (c.broken) {
            EXPECT_TRUE(layer->barrierObjs.empty()) << c.what;
        }
        piece->release();
        data->setIsSos(false);
    }
}

// The lead-in is part of noteTotal but is not judged, hence the minus one. The jump, flight and
// glide counts belong to the fixture track and change with it.
TEST_F(GameMapsLayerRunTest, AnAutoplayRunCountsEveryNote) {
    UserData::getInstance()->setIsTest(true);
    const LevelData level = testing_support::fixtureLevel();
    RunFixture run(level);
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(advanceUntil([&] { return layer->tally().progressPercent == 100; }, 30));
    // Two more frames let what the last frame set off reach the tally before it is read.
    step(2);
    EXPECT_EQ(static_cast<uint64_t>(layer->tally().perfectCount), level.noteTotal - 1) << "all but the lead-in";
    EXPECT_EQ(layer->tally().coolCount, 0);
    EXPECT_EQ(layer->tally().passCount, 0);
    EXPECT_EQ(layer->tally().missCount, 0);
    EXPECT_EQ(layer->tally().jumpCount, 2);
    EXPECT_EQ(layer->tally().flightCount, 1);
    EXPECT_EQ(layer->tally().glideCount, 1);
    EXPECT_FALSE(layer->isDead);
}

TEST_F(GameMapsLayerRunTest, ADeathFreezesTheRun) {
    UserData::getInstance()->setIsCrash(true);
    RunFixture run(testing_support::fixtureLevel());
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(advanceUntil([&] { return layer->isDead; }, 30)) << "the first barrier stands in the way";
    const float length = layer->moveLength;
    ASSERT_FALSE(layer->musicNote->getNotes().empty());
    // The last note in the list is the one to watch: if the track still scrolled, its x would
    // change within the 30 frames.
    NoteObj* next = layer->musicNote->getNotes().back();
    const float x = next->getPositionX();
    step(30);
    EXPECT_EQ(layer->moveLength, length);
    EXPECT_EQ(next->getPositionX(), x);
    EXPECT_FALSE(layer->isSprint);
}

// Arithmetic on a NaN stays NaN and comparisons with it are false, so the update has to replace
// it. At 1.5 px a sub-step, a speed of 1e9 would mean some 667 million sub-steps in one frame
// without a bound.
TEST_F(GameMapsLayerRunTest, ABadSpeedNeverHangsTheFrame) {
    RunFixture run(emptyLevel());
    GameMapsLayer* layer = run.layer();
    startRun();
    layer->jumpSpeed = NAN;
    layer->updateRolePos();
    EXPECT_TRUE(std::isfinite(layer->jumpSpeed));
    layer->jumpSpeed = 1e9f;
    layer->updateRolePos();  // bounded sub-steps
    EXPECT_TRUE(std::isfinite(layer->role->getRolePos().y));
}

TEST_F(GameMapsLayerRunTest, TheCityMovesFasterInAFlight) {
    RunFixture run(emptyLevel());
    GameMapsLayer* layer = run.layer();
    startRun();
    // The smallest x of all the tiles, so the check does not depend on which tile is in front.
    auto leftmost = [&] {
        float x = layer->farBgs[0]->getPositionX();
        for (eng::Sprite* tile : layer->farBgs) x = std::min(x, tile->getPositionX());
        return x;
    };
    float x = leftmost();
    step(1);
    EXPECT_FLOAT_EQ(leftmost(), x - 1);
    EXPECT_FALSE(layer->speedBgs[0]->isVisible());
    // A held note speeds the city up from 1 to 5 px a frame and brings the speed layer into view.
    layer->isLongNote = true;
    x = leftmost();
    step(1);
    EXPECT_FLOAT_EQ(leftmost(), x - 5);
    EXPECT_TRUE(layer->speedBgs[0]->isVisible());
}

TEST_F(GameMapsLayerRunTest, ATapDuringTheTutorialsSprintStretchIsRefused) {
    // The note at beat 8 opens the sprint and the one at beat 12 closes it; the stretch between
    // them is where taps are refused.
    std::vector<NOTE_INFO> notes = {testing_support::leadInRecord(120), testing_support::noteRecord(8, 8 * 71, 200, 4, 4),
                                    testing_support::noteRecord(12, 12 * 71, 200, 5, 5)};
    testing_support::RunOptions options;
    options.tutorialDone = false;
    RunFixture run(testing_support::bucketLevel({}, notes, 12), options);
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    layer->startGame(0);  // the tutorial's tips start it
    ASSERT_TRUE(advanceUntil([&] { return layer->isPause; }, 10)) << "the sprint note stops the run";
    ASSERT_TRUE(layer->musicNote->getIsSprintTip());
    EXPECT_TRUE(layer->onTouchBegan(eng::Vec2(500, 300))) << "the tap resumes";
    EXPECT_FALSE(layer->isPause);
    EXPECT_FALSE(layer->onTouchBegan(eng::Vec2(500, 300))) << "and the stretch refuses the next";
}

// Each mode has its own starting pose: 1 starts at y 448, 2 at y 100, and 3 at the resting y but
// at a fifth of the size. All three must end at y 182 and full scale.
TEST_F(GameMapsLayerRunTest, APieceEntersByTheMode) {
    struct Case {
        int mode;
        float entryY;      // y on the frame it enters (mode 3 keeps its resting y)
        float entryScale;
    } cases[] = {{1, 0.7f * 640, 1}, {2, 100, 1}, {3, 182, 0.2f}};
    for (const Case& c : cases) {
        LevelData level = testing_support::bucketLevel({testing_support::pieceRecord(2, 1, 600, 182)},
                                                       {testing_support::leadInRecord(120)}, 16);
        RunFixture run(level);
        GameMapsLayer* layer = run.layer();
        ASSERT_NE(layer, nullptr);
        step(121);
        ASSERT_EQ(layer->barrierObjs.size(), 1u);
        MapObj* piece = layer->barrierObjs[0];
        // Set while the piece is built but still hidden, since the mode is applied as it enters.
        layer->mapObjActionMode = c.mode;
        while (!piece->isVisible()) step(1);
        EXPECT_FLOAT_EQ(piece->getPositionY(), c.entryY) << "mode " << c.mode;
        EXPECT_FLOAT_EQ(piece->getScale(), c.entryScale) << "mode " << c.mode;
        // At 120 beats a minute this is 0.2133 s or 12.8 frames, so the thirteenth frame completes
        // the move.
        step(13);  // 128 / bpm × 0.2 s at the tempo in force
        EXPECT_FLOAT_EQ(piece->getPositionY(), 182) << "mode " << c.mode;
        EXPECT_FLOAT_EQ(piece->getScale(), 1) << "mode " << c.mode;
        EXPECT_TRUE(piece->getIsActionOver()) << "mode " << c.mode;
    }
}

}  // namespace
