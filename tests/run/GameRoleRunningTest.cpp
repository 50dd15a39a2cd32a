/*
 * Runs a GameRoleRunning frame by frame on a scene and compares its state number, box height,
 * speed, actions and collision outline with worked values. makeRole sets up the role, lift puts
 * its box in the air, step and advance let frames or seconds pass, and look takes a snapshot to
 * compare with a later one. The box's position is in the role node's space and both move, so
 * screen positions are converted to world space first. An accepted command number becomes the
 * state number, and a death gives state 0. Tests with several cases call freshCase before building
 * the next role.
 */
#include "run/GameRoleRunning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/save/UserData.h"
#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "run/OBB2d.h"
#include "run/RoleShapes.h"
#include "tests/support/Harness.h"

namespace {

class GameRoleRunningTest : public testing_support::Harness {
protected:
    // Role 1 (pet 1) with its sheet loaded, on a running scene, entered.
    GameRoleRunning* makeRole(bool loadFrames = true) {
        // The sheet has to be in the cache before the role gathers its frames; without it the
        // frame lists stay empty and the missing names are logged.
        if (loadFrames) eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/Player/Player1.plist");
        eng::Scene* scene = eng::Scene::create();
        GameRoleRunning* role = GameRoleRunning::create();
        // ASSERT_NE returns without a value, so it cannot stand in a function that returns a
        // pointer.
        EXPECT_NE(role, nullptr);
        scene->addChild(role);
        runScene(scene);
        return role;
    }
    // The collision outline the state selects is `expected`'s, not another (RoleShapes built
    // from the same box and brought to the same place).
    static void expectOutline(GameRoleRunning* role, RoleShape expected) {
        role->refreshCollionPoints();
        RoleShapes shapes(role->getRoleBox()->getContentSize());
        shapes.refresh(*role->getRoleBox());
        ASSERT_NE(role->getCollidRoleOBB2d(), nullptr);
        // A running role selects the normal outline itself, so this helper suits only states with
        // a shape of their own. The two checks against the normal outline catch a state that never
        // switched, by pointer here and by corner values at the end.
        EXPECT_NE(role->getCollidRoleOBB2d(), role->getNormalRoleOBB2d());
        EXPECT_EQ(role->getCollidRoleOBB2d()->getStartObbVects(), shapes.get(expected)->getStartObbVects());
        EXPECT_NE(role->getCollidRoleOBB2d()->getStartObbVects(), shapes.normal()->getStartObbVects());
    }
    // Up in the air at `y`, off the ground, with `speed`.
    static void lift(GameRoleRunning* role, float y, float speed) {
        // Moves the box alone, not the role node. Call it after a command that may set the height
        // itself, such as a flight at once, or that command overwrites the value.
        role->getRoleBox()->setPositionY(y);
        role->setRoleSpeed(speed);
    }

    // What a command may change: the state, the inner node's and the sprite's actions, the
    // box's moves and the inner node's pose.
    struct Look {
        // The state number alone would miss a jump given during a jump: it stays 10 while the spin
        // starts again. The action pointers and the pose show that change.
        int state;
        const eng::Action* idle;
        const eng::Action* spin;
        size_t innerActions, boxActions;
        float innerY, rotation;
        // The floats are compared exactly. That works because no frame runs between the two
        // snapshots, so an ignored command leaves the very same values.
        bool operator==(const Look& o) const {
            return state == o.state && idle == o.idle && spin == o.spin && innerActions == o.innerActions &&
                   boxActions == o.boxActions && innerY == o.innerY && rotation == o.rotation;
        }
    };
    static Look look(GameRoleRunning* role) {
        // The values fill Look by position, so their order must follow its fields. Swapping the
        // two action counts would still compile, as both are size_t.
        return {role->getRoleState(),
                role->getRoleSprite()->getActionByTag(GameRoleRunning::kIdleActionTag),
                role->getInnerNode()->getActionByTag(GameRoleRunning::kSpinTag),
                role->getInnerNode()->getNumberOfRunningActions(),
                role->getRoleBox()->getNumberOfRunningActions(),
                role->getInnerNode()->getPositionY(),
                role->getInnerNode()->getRotation()};
    }
};

TEST_F(GameRoleRunningTest, ItStartsRunningWithItsFramesStreakAndOutlines) {
    GameRoleRunning* role = makeRole();
    EXPECT_EQ(role->getAssetId(), 1);
    EXPECT_EQ(role->getRoleState(), 11);
    EXPECT_FLOAT_EQ(role->getRoleJumpTime(), GameRoleRunning::kDefaultJumpTime);
    EXPECT_NEAR(GameRoleRunning::kDefaultJumpTime, 35.0f / 60, 1e-6f);
    const size_t sizes[4] = {8, 16, 8, 11};
    // The loops are numbered from 1 and the array from 0, so loop 2 is checked against sizes[1],
    // which is 16.
    for (int loop = 1; loop <= 4; ++loop) EXPECT_EQ(role->getNormalFrames(loop).size(), sizes[loop - 1]) << loop;
    EXPECT_EQ(role->getEatFrames().size(), 2u);
    EXPECT_NE(role->getRoleSprite()->getActionByTag(GameRoleRunning::kIdleActionTag), nullptr);
    EXPECT_NE(role->getRoleStreak()->getTexture(), nullptr);
    EXPECT_FLOAT_EQ(role->getRoleBox()->getPositionY(), 142);
    EXPECT_EQ(role->getCollidRoleOBB2d(), role->getNormalRoleOBB2d());
    advance(4.0);
    // The role node goes 5 left a frame and the box 5 right, so the box stands where the
    // entrance took it.
    EXPECT_NEAR(role->convertToWorldSpace(role->getRoleBox()->getPosition()).x, 1136 * 0.3f, 0.01f);
    // 241 is one frame more than the 240 in four seconds at 60 a second. The role node is then at
    // -1205, so the box has to be near 1545.8 in its space to show at 340.8.
    EXPECT_FLOAT_EQ(role->getPositionX(), -5.0f * 241);
}

TEST_F(GameRoleRunningTest, CommandsByState) {
    const struct {
        const char* name;
        // The setup runs before the snapshot, so the changes column judges the second command
        // alone.
        int setup;  // 0: none; else a command, or -1 for a death
        int command;
        int state;   // after the command
        bool changes;
    } cases[] = {
        {"jump from run", 0, 10, 10, true},
        {"jump while jumping restarts the spin", 10, 10, 10, true},
        {"run while running", 0, 11, 11, false},
        {"run from a jump", 10, 11, 11, true},
        {"sprint from run", 0, 12, 12, true},
        {"sprint while sprinting", 12, 12, 12, false},
        {"fly from run", 0, 13, 13, true},
        {"fly while flying", 13, 13, 13, false},
        {"14 does nothing", 0, 14, 11, false},
        {"15 does nothing", 10, 15, 10, false},
        {"run after a death", -1, 11, 11, true},
    };
    for (const auto& c : cases) {
        // Each row gets a new role, so a state or action left by the row before cannot decide the
        // result.
        freshCase();
        GameRoleRunning* role = makeRole();
        // The height is set before the command because command 13 flies to it. The half second
        // makes that flight a timed move that is still running after the five frames below.
        role->setRoleFlyPosY(300, 0.5f);
        // Landing would turn state 10 back into 11 and spoil the jump rows. With the speed
        // dropping by 1.2 a frame, five frames take the box down 18, to 382, far above the ground
        // at 142.
        lift(role, 400, 0);  // a jump in the air for a while
        if (c.setup == -1) role->roleDeath();
        else if (c.setup != 0) role->setRoleState(c.setup);
        // The spin needs some rotation by now, or its restart from 0 would be harder to tell from
        // no change.
        step(5);  // a spin or a move under way
        const Look before = look(role);
        role->setRoleState(c.command);
        EXPECT_EQ(role->getRoleState(), c.state) << c.name;
        EXPECT_EQ(!(look(role) == before), c.changes) << c.name;
    }
    // The spin starts again from 0 in state 10.
    freshCase();
    GameRoleRunning* role = makeRole();
    lift(role, 400, 0);
    role->setRoleState(10);
    step(10);
    EXPECT_GT(role->getInnerNode()->getRotation(), 0);
    role->setRoleState(10);
    EXPECT_FLOAT_EQ(role->getInnerNode()->getRotation(), 0);
    EXPECT_NE(role->getInnerNode()->getActionByTag(GameRoleRunning::kSpinTag), nullptr);
    expectOutline(role, RoleShape::Jump);
}

TEST_F(GameRoleRunningTest, GravityWalksInStepsAndLandsExactly) {
    GameRoleRunning* role = makeRole();
    // Gravity is taken off the speed before the move, so the box rises by 2.8 and not by 4. The
    // walk goes in steps of 1.5 with a shorter last one: 300, 301.5, 302.8.
    lift(role, 300, 4);
    step(1);
    EXPECT_FLOAT_EQ(role->getRoleBox()->getPositionY(), 302.8f) << "4 - 1.2: past 301.5 to 302.8";
    EXPECT_FLOAT_EQ(role->getRoleSpeed(), 2.8f);

    role->setRoleState(10);
    // Half a unit above the ground, the first frame's fall of 1.2 would end at 141.3. The landing
    // puts the box on 142 exactly and clears the speed.
    lift(role, 142.5f, 0);
    step(1);
    EXPECT_FLOAT_EQ(role->getRoleBox()->getPositionY(), 142);
    EXPECT_FLOAT_EQ(role->getRoleSpeed(), 0);
    EXPECT_EQ(role->getRoleState(), 11) << "landing returns to running";
    EXPECT_FLOAT_EQ(role->getInnerNode()->getRotation(), 0);

    role->setGroundHeight(200);
    // The new speed would be -31.2 and carry the box from 220 to 188.8, through the raised ground
    // at 200.
    lift(role, 220, -30);
    step(1);
    EXPECT_FLOAT_EQ(role->getRoleBox()->getPositionY(), 200) << "a fast fall stops on the ground, not below";
}

TEST_F(GameRoleRunningTest, NoGravityInSprintFlyOrDeathWhileTheShiftAndStreakGoOn) {
    // 0 is no command here; it stands for roleDeath, which leaves the role in that state.
    for (int command : {12, 13, 0}) {
        freshCase();
        GameRoleRunning* role = makeRole();
        if (command == 0) {
            role->roleDeath();
        } else {
            role->setRoleFlyPosY(335, 0);
            role->setRoleState(command);
        }
        // The lift follows the command because a flight with duration 0 sets the box height at
        // once. The speed of 4 must survive the three frames untouched, which shows that gravity
        // did not run at all.
        lift(role, 300, 4);
        const float x = role->getPositionX();
        const float boxX = role->getRoleBox()->getPositionX();
        step(3);
        EXPECT_FLOAT_EQ(role->getRoleBox()->getPositionY(), 300) << command;
        EXPECT_FLOAT_EQ(role->getRoleSpeed(), 4) << command;
        EXPECT_FLOAT_EQ(role->getPositionX(), x - 15) << command;
        EXPECT_NEAR(role->getRoleBox()->getPositionX(), boxX + 15, 30) << command;  // the entrance moves it too
        eng::Node* inner = role->getInnerNode();
        const eng::Vec2 innerWorld = inner->getParent()->convertToWorldSpace(inner->getPosition());
        const eng::Vec2 streakWorld = role->convertToWorldSpace(role->getRoleStreak()->getPosition());
        EXPECT_NEAR(streakWorld.x, innerWorld.x, 6) << command;  // placed before this frame's actions ran
        EXPECT_NEAR(streakWorld.y, innerWorld.y, 21) << command;
    }
}

TEST_F(GameRoleRunningTest, AFlightAtOnceKeepsTheSprintTrail) {
    GameRoleRunning* role = makeRole();
    role->setRoleState(12);
    ASSERT_NE(role->getInnerNode()->getChildByTag(GameRoleRunning::kSlideTag), nullptr);
    // A duration of 0 places the box in the same call, 35 below the given height: 335 - 35 = 300.
    role->setRoleFlyPosY(335, 0);
    role->setRoleState(13);
    EXPECT_FLOAT_EQ(role->getRoleBox()->getPositionY(), 300);
    EXPECT_NE(role->getInnerNode()->getChildByTag(GameRoleRunning::kSlideTag), nullptr);
    expectOutline(role, RoleShape::Fly);

    // Command 13 is ignored during a flight, so the role goes back through run and sprint to start
    // a new one, this time with a duration.
    role->setRoleState(11);
    role->setRoleFlyPosY(335, 0.5f);
    role->setRoleState(12);
    role->setRoleState(13);
    EXPECT_EQ(role->getInnerNode()->getChildByTag(GameRoleRunning::kSlideTag), nullptr) << "a timed flight drops it";
    advance(0.5);
    EXPECT_NEAR(role->getRoleBox()->getPositionY(), 300, 0.01f);
}

TEST_F(GameRoleRunningTest, ARevivedFlightWithABadSpeedFliesAtOnce) {
    // These speeds give no usable flight time: a division by 0, a negative time, not a number, and
    // an infinite speed. Each has to end as time 0, with the box at its height in the same call.
    const float speeds[] = {0, -3, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    for (float speed : speeds) {
        freshCase();
        GameRoleRunning* role = makeRole();
        role->setRoleFlyPosY(335, 0);
        role->resurgence(true, speed, 400, 1);
        EXPECT_EQ(role->getFlyTime(), 0) << speed;
        EXPECT_EQ(role->getRoleState(), 13);
        EXPECT_FLOAT_EQ(role->getRoleBox()->getPositionY(), 300) << speed;
    }
    freshCase();
    GameRoleRunning* role = makeRole();
    role->setRoleFlyPosY(300, 0);
    role->resurgence(true, 5, 400, 1);
    // The height of 300 at 5 a frame takes 60 frames, which is 1 second. The bad speeds above give
    // 0 with the same last argument, so the time comes from the speed.
    EXPECT_FLOAT_EQ(role->getFlyTime(), 1.0f);
    // The box starts 35 below the third argument: 400 - 35 = 365.
    EXPECT_FLOAT_EQ(role->getRoleBox()->getPositionY(), 365) << "first at the hold's height";
}

TEST_F(GameRoleRunningTest, ASpeedThatIsNoNumberOrHugeNeverHangsTheFrame) {
    GameRoleRunning* role = makeRole();
    role->setRoleState(10);
    lift(role, 300, std::numeric_limits<float>::quiet_NaN());
    {
        eng::LogCapture log;
        step(1);
        EXPECT_TRUE(log.contains("not a number"));
    }
    EXPECT_TRUE(std::isfinite(role->getRoleBox()->getPositionY()));
    // In steps of 1.5 this speed would need over 600 million steps in one frame. The walk stops
    // after 10000 of them, which is 15000 up from 300.
    lift(role, 300, 1e9f);
    step(1);
    EXPECT_FLOAT_EQ(role->getRoleBox()->getPositionY(), 300 + 10000 * 1.5f) << "the walk stops at its bound";
}

TEST_F(GameRoleRunningTest, ARoleWithoutFramesStillMovesAndCollides) {
    // The capture and the saved id come before makeRole, since the missing frames are logged and
    // the pet is chosen while the role is set up.
    eng::LogCapture log;
    UserData::getInstance()->setUserRoleID(99);  // outside the role order: the first role's pet
    GameRoleRunning* role = makeRole(false);
    EXPECT_EQ(role->getAssetId(), 1);
    EXPECT_TRUE(log.contains("player1_normal1_101.png"));
    EXPECT_TRUE(log.contains("player1_eat_102.png"));
    for (int loop = 1; loop <= 4; ++loop) EXPECT_TRUE(role->getNormalFrames(loop).empty());
    EXPECT_EQ(role->getRoleSprite()->getActionByTag(GameRoleRunning::kIdleActionTag), nullptr);
    role->setRoleState(10);
    lift(role, 200, 3);
    // A sprint and a run are given in the air so that both commands are tried without frames;
    // gravity then works again in state 11 and brings the box down.
    role->setRoleState(12);
    role->setRoleState(11);
    advance(1.0);
    EXPECT_FLOAT_EQ(role->getRoleBox()->getPositionY(), 142) << "it fell and landed";
    role->refreshCollionPoints();
    OBB2d* outline = role->getCollidRoleOBB2d();
    const eng::Vec2 boxWorld = role->convertToWorldSpace(role->getRoleBox()->getPosition());
    // Vertex 0 of the running outline lies 5 above the box's own position.
    EXPECT_NEAR(outline->getVertex(0).y, boxWorld.y + 5, 0.01f) << "its outline follows the box";
}

TEST_F(GameRoleRunningTest, DeathSpinsItOutAndTheFinishMovesTheRoleNode) {
    GameRoleRunning* role = makeRole();
    role->roleDeath();
    EXPECT_TRUE(role->getIsDead());
    EXPECT_EQ(role->getRoleState(), 0);
    EXPECT_FALSE(role->getRoleStreak()->isVisible());
    advance(0.5);
    EXPECT_NEAR(role->getRoleSprite()->getScale(), 0.1f, 1e-4f);
    EXPECT_EQ(role->getRoleSprite()->getOpacity(), 0);
    // The resurrection brings the sprite and streak back into view but leaves the dead flag and
    // state 0; the flag is cleared by gameFinish further down.
    role->roleResurrection();
    advance(0.5);
    EXPECT_TRUE(role->getRoleStreak()->isVisible());
    EXPECT_NEAR(role->getRoleSprite()->getScale(), 1.0f, 1e-4f);
    EXPECT_TRUE(role->getIsDead()) << "a resurrection leaves the flag";
    EXPECT_EQ(role->getRoleState(), 0);

    const float x = role->getPositionX();
    role->gameFinish();
    EXPECT_FALSE(role->getIsDead());
    advance(2.5);
    // Two moves add up on the role node: the shift of 5 a frame takes 750 off in 150 frames, and
    // the finish adds 1136 / 0.8 + 50 = 1470. The net result is 720 to the right.
    EXPECT_NEAR(role->getPositionX(), x - 5 * 150 + 1136 / 0.8f + 50, 0.5f);
}

}  // namespace
