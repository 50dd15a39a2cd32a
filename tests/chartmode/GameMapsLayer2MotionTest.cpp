// The chart layer's role and camera: the jump's first frame, falls and landings in 1.5 px
// steps, the ground under the hit line, the camera's limits, the jump shaped to meet a note,
// the deadly contacts, and touch input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/ui/GameHelper.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "run/GameRole.h"
#include "run/MapObj.h"
#include "engine/spine/SkeletonAnimation.h"
#include "tests/support/ChartRunFixture.h"

namespace {

using testing_support::ChartRunTest;

// The lead note and one far beyond the tests' frames: the run goes on and never finishes.
constexpr const char* kLeadOnly = R"({"beat":[0,0,1]},{"beat":[400,0,1]})";

class ChartMotionTest : public ChartRunTest {
protected:
    // Past the opening with the lead note only: the role stands on the ground at the hit line.
    void startStill() {
        // The second note, at beat 400, comes 200 s in at 120 bpm, so the chart cannot end while a
        // test steps. The helper returns nothing because ASSERT_ macros need a void function.
        start(kLeadOnly);
        stepPastOpening();
        ASSERT_FLOAT_EQ(role()->getRolePos().y, kGround);
    }
    GameRole* role() const { return layer->getRole(); }

    // A piece of the track at (x, y), still (speed 0) and already slid in.
    MapObj* piece(int type, int image, float x, float y, bool isGround, bool isWall) {
        const MAPS_INFO record = GameMapsLayer2::pieceRecord(type, image, 0, x, y, isGround, isWall, 0);
        // The type decides which list receives the piece, so the sizes are added: one load must
        // grow the sum by exactly one. The new piece is then read from the end of its list.
        const size_t before = layer->getGrounds().size() + layer->getBarriers().size();
        layer->loadMapNext({record}, 0, false);
        EXPECT_EQ(layer->getGrounds().size() + layer->getBarriers().size(), before + 1);
        MapObj* made = type == 1 ? layer->getGrounds().back() : layer->getBarriers().back();
        made->setIsUpdate(false);
        return made;
    }
};

// Gravity is added to the speed before the role moves: 21 - 1.2 = 19.8 is both the new speed and
// the first rise. With the move first, the role would rise 21.
TEST_F(ChartMotionTest, TheFirstJumpFrameRises19_8) {
    startStill();
    post(kEventRoleJump);
    EXPECT_FLOAT_EQ(layer->vy, 21);
    step();
    EXPECT_NEAR(role()->getRolePos().y, kGround + 19.8f, 1e-4);
    EXPECT_NEAR(layer->vy, 19.8f, 1e-4);
    EXPECT_EQ(role()->getRoleState(), 1);
}

// With gravity -1.2, a role at 143.4 and speed 0 gets speed -1.2 and comes to 142.2, still falling
// (state 3). The next step, at -2.4, would reach 139.8, so the role is put on kGround, its speed
// cleared and its state set to 4. The row at -10 would end at 138.8 and lands the same way.
TEST_F(ChartMotionTest, FallsLandOnTheFirstStepBelowTheGroundTop) {
    startStill();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float y;
        float vy;
        float yAfter;
        float vyAfter;
        int state;
    } cases[] = {
        {"still above after the step", 143.4f, 0, 142.2f, -1.2f, 3},
        {"the step below lands", 142.2f, -1.2f, kGround, 0, 4},
        {"a fall that passes the top lands on it", 150, -10, kGround, 0, 4},
        {"a speed that is not a number counts as 0", 150, nan, 150, 0, 1},
    };
    // The last row gets no gravity either: a NaN speed becomes 0 and the role stays at 150 for
    // that step, with the jump's state 1 instead of the fall's 3.
    for (const Case& c : cases) {
        role()->setRoleState(10);  // in the air
        role()->setRolePosY(c.y);
        layer->vy = c.vy;
        layer->gravity = GameMapsLayer2::kGravity;
        // The 0 passed in does not shorten the move: the expected values are those of a whole
        // frame's step.
        layer->updateRolePos(0);
        EXPECT_NEAR(role()->getRolePos().y, c.yAfter, 1e-4) << c.what;
        EXPECT_NEAR(layer->vy, c.vyAfter, 1e-4) << c.what;
        EXPECT_EQ(role()->getRoleState(), c.state) << c.what;
    }
}

// A piece replaces kGround as the floor when it is under the hit line and its top is not above the
// role. The top is 200 + 40 - 2 = 238. Half of 213 is 106.5, so a centre 106 px left of the line
// still covers it by half a pixel, and one 107 px right misses it by as much.
TEST_F(ChartMotionTest, AStandingPieceCountsWhileTheHitLineIsOnItAndTheRoleAbove) {
    startStill();
    // ground_6_1.png is 213 × 80: its top is y + 40, less 2.
    MapObj* ground = piece(1, 6, kHitLine, 200, true, false);
    struct Case {
        const char* what;
        float x;
        float roleY;
        float top;
    } cases[] = {
        {"on it", kHitLine, 240, 238},
        {"just inside its right edge", kHitLine - 106, 240, 238},
        {"just past its left edge", kHitLine + 107, 240, kGround},
        {"the role below its top", kHitLine, 237, kGround},
    };
    for (const Case& c : cases) {
        ground->setPositionX(c.x);
        role()->setRolePosY(c.roleY);
        EXPECT_FLOAT_EQ(layer->getGroundTopY(), c.top) << c.what;
    }
    ground->setPosition(kHitLine, 100);
    role()->setRolePosY(240);
    EXPECT_FLOAT_EQ(layer->getGroundTopY(), kGround) << "a piece below the base ground does not count";

    // In one frame the speed becomes about -81.2, which would take the role from 300 to 218.8,
    // through the piece's top. The floor cannot be looked up at the end of the move alone: at
    // 218.8 the piece no longer counts and the role would fall on towards kGround.
    ground->setPosition(kHitLine, 200);
    role()->setRolePosY(300);
    layer->vy = -80;
    step();
    EXPECT_FLOAT_EQ(role()->getRolePos().y, 238) << "a fall lands on the piece";
}

// The centre at kGround - 28 plus half the height, 30, puts the top at kGround + 2. Moved to
// kGround + 200, the piece has its bottom at kGround + 170, well over the role's box, and the next
// step must turn the glow white again.
TEST_F(ChartMotionTest, AGroundsGlowTakesTheLevelColourWhileTheRoleTouchesIt) {
    startStill();
    // ground_1_2.png is 284 × 60; image 4 glows. Its top 2 px into the role's box.
    MapObj* ground = piece(1, 4, kHitLine, kGround - 28, true, false);
    eng::Node* glow = ground->getChildByTag(GameMapsLayer2::kGlowTag);
    ASSERT_NE(glow, nullptr);
    step();
    EXPECT_EQ(glow->getColor(), GameHelper::getLevelBgColor(0));
    ground->setPositionY(kGround + 200);
    step();
    EXPECT_EQ(glow->getColor(), eng::Color3B(255, 255, 255));
}

TEST_F(ChartMotionTest, TheCameraMovesAtMost2DownAnd8UpAndNeverAbove0) {
    startStill();
    layer->isFlying = true;  // holds the role where the test puts it
    eng::Node* camera = layer->getRoot();
    role()->setRolePosY(600);  // 480 in the world, above 0.6 of the height
    step();
    EXPECT_FLOAT_EQ(camera->getPositionY(), -2);
    step();
    EXPECT_FLOAT_EQ(camera->getPositionY(), -4);
    role()->setRolePosY(200);  // between the ground top and 0.6 of the height
    step();
    EXPECT_FLOAT_EQ(camera->getPositionY(), -4);
    // -20 is no multiple of 8, which shows the form of the limit: -20, -12, -4, and then a step to
    // +4 is refused whole. The root stays at -4 and is not clamped to 0.
    camera->setPositionY(-20);
    role()->setRolePosY(100);  // below the ground top in the world
    step();
    EXPECT_FLOAT_EQ(camera->getPositionY(), -12);
    step();
    EXPECT_FLOAT_EQ(camera->getPositionY(), -4);
    step();
    EXPECT_FLOAT_EQ(camera->getPositionY(), -4) << "one more step would pass 0";
}

// A standard jump (speed 21, gravity -1.2) is in the air for about 2 * 21 / 1.2 = 35 frames. A
// note 60 frames away comes after that and keeps the standard figures; one 20 frames away gets a
// speed and gravity of its own. With 5 frames left the gravity stops at its limit of -1.5. The
// last two rows have no usable travel time, with a scroll or a distance of 0, and fall back to the
// standard jump.
TEST_F(ChartMotionTest, TheJumpIsShapedToMeetTheNote) {
    startStill();
    MpsMangeUi* spawner = layer->getSpawner();
    const float v = 1136.0f / 120;  // the scroll at 120 bpm, px per frame
    const float roleCentre = kGround + 35;
    struct Case {
        const char* what;
        float roleY;
        float framesAway;  // the note's distance in frames of scroll
        float noteY;
        float scroll;
        bool standard;
        float minHeight;  // of the jump's apex above its start
        float gravity;    // 0: not checked
    } cases[] = {
        {"a far note", kGround, 60, kGround + 60, v, true, 0, 0},
        {"a near note", kGround, 20, kGround + 60, v, false, 30, 0},
        {"a very near note caps gravity", kGround, 5, kGround + 60, v, false, 0, -1.5f},
        {"a note at the grounded role's height", kGround, 20, roleCentre, v, false, 30, 0},
        {"no scroll", kGround, 20, kGround + 60, 0, true, 0, 0},
        {"the note level with the role", kGround, 0, kGround + 60, v, true, 0, 0},
    };
    int jumps = layer->tally().jumpCount;
    for (const Case& c : cases) {
        role()->setRolePosY(c.roleY);
        eng::Sprite* note = eng::Sprite::create();
        note->setPosition(kHitLine + c.framesAway * v, c.noteY);
        spawner->addChild(note);
        spawner->frameScroll = c.scroll;
        // Neither value is a standard one, so the standard rows pass only if roleJumpData writes
        // both.
        layer->vy = 0;
        layer->gravity = -0.5f;
        layer->roleJumpData(note);
        EXPECT_EQ(layer->tally().jumpCount, ++jumps) << c.what;
        ASSERT_TRUE(std::isfinite(layer->vy) && std::isfinite(layer->gravity)) << c.what;
        if (c.standard) {
            EXPECT_FLOAT_EQ(layer->vy, 21) << c.what;
            EXPECT_FLOAT_EQ(layer->gravity, -1.2f) << c.what;
            continue;
        }
        EXPECT_LT(layer->gravity, 0) << c.what;
        EXPECT_GE(layer->gravity, -1.5f) << c.what;
        EXPECT_NE(layer->vy, 21) << c.what;
        // The apex is vy² / (2g) above the start; the standard jump reaches 441 / 2.4 = 183.75 px.
        // The 30 px minimum also holds for a note level with the grounded role's centre, so that
        // jump is not flat.
        EXPECT_GE(layer->vy * layer->vy / (2 * -layer->gravity), c.minHeight) << c.what;
        if (c.gravity != 0) {
            EXPECT_FLOAT_EQ(layer->gravity, c.gravity) << c.what;
        }
        note->removeFromParent();
    }
}

// ---- Deadly contacts

TEST_F(ChartMotionTest, ABarrierKillsUnlessSosAutoplayOrCollisionsOffLetThrough) {
    struct Case {
        const char* what;
        bool crash, sos, revived, sprint;
        bool dies;
    } cases[] = {
        {"running", true, false, false, false, true},
        {"sprinting", true, false, false, true, true},
        {"SOS help", true, true, false, false, false},
        {"autoplay after a revive", true, false, true, false, false},
        {"collisions off", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest has already run SetUp once and will run TearDown after the body, so each row
        // closes the current run and opens a new one. A death would otherwise carry over to the
        // next row.
        TearDown();
        SetUp();
        UserData::getInstance()->setIsCrash(c.crash);
        UserData::getInstance()->setIsSos(c.sos);
        startStill();
        // The revive's autoplay is a flag of the layer itself, set once the run has started; the
        // autoplay switch in UserData is a separate one.
        layer->isAutoPlay = c.revived;
        if (c.sprint) post(kEventRoleDoubleHit);
        MapObj* barrier = piece(2, 1, kHitLine, kGround + 18, false, true);
        const int pausesBefore = audioCalls("pauseAll");
        step();
        EXPECT_EQ(layer->isDead, c.dies);
        if (!c.dies) continue;
        EXPECT_EQ(layer->getSpawner()->getSpawnState(), 2) << "the spawner stops";
        EXPECT_FALSE(layer->isSprinting);
        EXPECT_EQ(audioCalls("pauseAll"), pausesBefore + 1) << "the sounds pause";
        if (eng::spine::SkeletonAnimation* skeleton = role()->getSkeleton()) {
            EXPECT_FALSE(skeleton->isVisible()) << "the role freezes";
        }
        EXPECT_EQ(barrier->getColor(), eng::Color3B(255, 0, 0));
        const float y = role()->getRolePos().y;
        step(10);
        EXPECT_FLOAT_EQ(role()->getRolePos().y, y) << "nothing moves after the death";
    }
}

// The wall's bottom is at kGround + 80 and the role's box ends at kGround + 70. While the role
// runs, 10 px remain between them; lowered by 20 in a jump, the wall reaches 10 px into the box
// and kills. A wall that is also ground is exempt.
TEST_F(ChartMotionTest, AWallsBoxIs20LowerWhileJumping) {
    struct Case {
        const char* what;
        int command;  // 10 jump, 11 run
        bool standing;
        bool dies;
    } cases[] = {
        {"running under it", 11, false, false},
        {"jumping under it", 10, false, true},
        {"jumping under a wall one can stand on", 10, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        startStill();
        layer->isFlying = true;  // the role holds still
        // The command changes the state but not the height, so a death here comes from the lowered
        // box and not from a rise into the wall.
        role()->setRoleState(c.command);
        // ground_6_1.png is 80 high: its bottom 10 px above the role's box (70 high).
        piece(1, 6, kHitLine, kGround + 70 + 10 + 40, c.standing, true);
        step();
        EXPECT_EQ(layer->isDead, c.dies);
    }
}

// ---- Touch

TEST_F(ChartMotionTest, NothingIsJudgedBeforeTheSpawner) {
    start(R"({"beat":[0,0,1]},{"beat":[1,0,1]})");
    stepTo(60);
    tap(eng::Vec2(500, 300));
    stepTo(kSpawnerFrame - 1);
    tap(eng::Vec2(500, 300));
    for (const char* event : {kEventPerfect, kEventCool, kEventPass, kEventRoleJump}) {
        EXPECT_EQ(count(event), 0) << event;
    }
}

TEST_F(ChartMotionTest, AMissedTapJumpsOnlyFromTheGround) {
    struct Case {
        const char* what;
        int command;  // the role's state before: 11 running, 10 jump, 15 falling
        bool flying, sprinting, sos, autoplay;
        int jumps;
    } cases[] = {
        {"two fingers on the ground", 11, false, false, false, false, 1},
        {"in a jump", 10, false, false, false, false, 0},
        {"falling", 15, false, false, false, false, 0},
        {"flying", 11, true, false, false, false, 0},
        {"sprinting", 11, false, true, false, false, 0},
        {"SOS help", 11, false, false, true, false, 0},
        {"autoplay", 11, false, false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        startStill();
        layer->isFlying = c.flying;
        layer->isSprinting = c.sprinting;
        role()->setRoleState(10);
        role()->setRoleState(c.command);
        UserData::getInstance()->setIsSos(c.sos);
        UserData::getInstance()->setIsTest(c.autoplay);
        events->clear();
        press({{1, eng::Vec2(400, 300)}, {2, eng::Vec2(700, 300)}});
        EXPECT_EQ(count(kEventRoleJump), c.jumps);
        if (c.jumps) {
            EXPECT_EQ(role()->getRoleState(), 1);
        }
        release({{1, eng::Vec2(400, 300)}, {2, eng::Vec2(700, 300)}});
    }
}

// The hold runs from beat 2 to beat 4, which is 1 s or 60 frames at 120 bpm. The ten frames before
// the releases leave it well short of its end, so kEventLongOver can come from the finger alone.
TEST_F(ChartMotionTest, AHoldIsReleasedOnlyByItsOwnFinger) {
    start(R"({"beat":[0,0,1]},{"beat":[2,0,1],"endbeat":[4,0,1]})");
    stepTo(kSpawnerFrame + 1);
    press(eng::Vec2(900, 300), 2);  // nothing to judge yet: a jump
    ASSERT_TRUE(advanceUntil(
        [&] {
            // Waits for the head, not for another piece of the hold. getUserData gives an untyped
            // pointer, so the cast is right only while the spawner stores a BeanNote there.
            for (eng::Sprite* sprite : layer->getSpawner()->getLiveNotes()) {
                const auto* note = static_cast<BeanNote*>(sprite->getUserData());
                if (note->isHoldHead && sprite->getPositionX() - kHitLine < 20) return true;
            }
            return false;
        },
        5));
    press(eng::Vec2(400, 300), 1);
    EXPECT_EQ(count(kEventLongStart), 1);
    EXPECT_TRUE(layer->isFlying);
    step(10);
    release(2);
    EXPECT_EQ(count(kEventLongOver), 0) << "another finger releases nothing";
    EXPECT_TRUE(layer->isFlying);
    release(1);
    EXPECT_EQ(count(kEventLongOver), 1);
    EXPECT_FALSE(layer->isFlying);
}

TEST_F(ChartMotionTest, UnderAutoplayATapJudgesNothing) {
    start(R"({"beat":[0,0,1]},{"beat":[4,0,1]})");
    UserData::getInstance()->setIsTest(true);
    ASSERT_TRUE(advanceUntil(
        [&] {
            // Before the spawner exists, an empty list takes the place of its notes. The
            // conditional yields a temporary, which the const reference keeps alive to the end of
            // the lambda.
            const auto& live = layer->getSpawner() ? layer->getSpawner()->getLiveNotes() : std::vector<eng::Sprite*>{};
            return !live.empty() && live[0]->getPositionX() - kHitLine < 30;
        },
        6));
    // The note is still some three frames short of the hit line, so a judgement now would be the
    // tap's; autoplay must then find the note unjudged.
    press(eng::Vec2(400, 300), 1);
    EXPECT_EQ(count(kEventPerfect), 0) << "the tap judged the note";
    release(1);
    ASSERT_TRUE(advanceUntil([&] { return count(kEventPerfect) == 1; }, 1)) << "autoplay judges it at the hit line";
}

TEST_F(ChartMotionTest, ATapEndsTheTutorialsStop) {
    startStill();
    post(kEventPause);
    EXPECT_TRUE(layer->isPause);
    tap(eng::Vec2(400, 300));
    EXPECT_FALSE(layer->isPause);
    EXPECT_EQ(count(kEventRoleJump), 1) << "and is a tap of its own";
}

}  // namespace

namespace {

// ---- The names nothing calls, as the song level has them

// The start speed of a jump that comes down `distance` below (rising: the role stands above
// the target) or above its start after `frames`, and the gravity it keeps.
TEST_F(ChartMotionTest, TheStartSpeedSearchLandsTheJumpAfterItsFrames) {
    startStill();
    const struct {
        float distance, frames;
        bool rising;
    } cases[] = {{50, 40, true}, {80, 60, true}, {30, 45, false}, {60, 70, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " px, " << c.frames << " frames, rising " << c.rising);
        const float v = layer->getStartSpeed(c.distance, c.frames, c.rising);
        const float g = -layer->gravity;
        ASSERT_GT(g, 0);
        EXPECT_LE(g, 1.5f);
        const float apex = v * v / (2 * g);
        const float fall = c.rising ? apex + c.distance : apex - c.distance;
        // Below 0 the apex would not reach the target's height, and the square root would be NaN.
        ASSERT_GE(fall, 0);
        EXPECT_NEAR(v / g + std::sqrt(2 * fall / g), c.frames, 1.0f);
    }
    eng::LogCapture log;
    EXPECT_FLOAT_EQ(layer->getStartSpeed(std::numeric_limits<float>::quiet_NaN(), 40, true), 21);
    EXPECT_FLOAT_EQ(layer->gravity, -1.2f) << "figures that are no numbers: the standard jump";
    EXPECT_TRUE(log.contains("no jump solves"));
}

TEST_F(ChartMotionTest, TheRedBackgroundsAndTheEffectStyleDraw) {
    startStill();
    MapObj* barrier = piece(2, 1, 600, kGround + 40, false, false);
    MapObj* ground = piece(1, 3, 800, kGround, true, false);
    for (MapObj* target : {barrier, ground}) {
        const size_t before = target->getChildrenCount();
        if (target == barrier) {
            layer->addBarrierBackground(1, target);
        } else {
            layer->addGroundBackground(3, target);
        }
        ASSERT_EQ(target->getChildrenCount(), before + 1);
        eng::Node* back = target->getChildren().back();
        EXPECT_EQ(back->getColor(), eng::Color3B(255, 0, 0));
        EXPECT_EQ(back->getPosition(), eng::Vec2(target->getContentSize().width / 2, target->getContentSize().height / 2));
    }
    // The style is drawn at random, hence the repeats: if a draw could return the current one of
    // three styles, twenty rounds would miss it about 3 times in 10,000.
    for (int i = 0; i < 20; ++i) {
        const int before = layer->getEffectStyle();
        layer->randMapObjColor();
        EXPECT_NE(layer->getEffectStyle(), before);
        EXPECT_GE(layer->getEffectStyle(), 1);
        EXPECT_LE(layer->getEffectStyle(), 3);
    }
}

}  // namespace
