/*
 * Checks a GameRole by its state number, the name of its current animation, the height of its box
 * node and the calls its skeleton receives. A table pairs start states with commands and is run by
 * one test; the other tests take the entrance, flight heights, revives, deaths, effects and roles
 * without a skeleton. Command and state numbers are two separate series here, so command 10 leads
 * to state 1. State, animation name and outline are kept by the role itself, which is why they can
 * still be checked when there is no skeleton.
 */
#include "run/GameRole.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core/data/FormatString.h"
#include "core/save/UserData.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/spine/SkeletonAnimation.h"
#include "run/OBB2d.h"
#include "run/RoleShapes.h"
#include "tests/support/Harness.h"

namespace {

// A null animation name marks a row whose command must leave the animation alone. The test
// compares the pointer with it before any formatting, so null never reaches formatString.
constexpr const char* kRefused = nullptr;

class GameRoleTest : public testing_support::Harness {
protected:
    // A role of the saved role id on a running scene, entered.
    GameRole* makeRole() {
        eng::Scene* scene = eng::Scene::create();
        GameRole* role = GameRole::create();
        scene->addChild(role);
        runScene(scene);
        return role;
    }
};

// One row of the command table. The commands lead to these states when accepted: 10 to 1, 11 to 4,
// 12 to 5, 13 to 2, 14 to 6, 15 to 3, 19 to 7, and the other numbers used here to 0.
struct CommandCase {
    const char* name;
    // Empty means the role stays in state 4, where it starts. A fall needs two commands, {10, 15},
    // because 15 is refused outside a jump.
    std::vector<int> setup;  // commands that bring the role to its start state
    int startState;
    int command;
    int expectedState;
    const char* animation;  // "%d" is the jump variant after the command; kRefused: unchanged
    bool loop;
    // Checked for refused commands as well, since the time scale follows the command and not the
    // state kept: 13 in state 4 is refused, yet sets 1.5.
    float timeScale;
};

// The role starts in state 4 (tempo run) with "run" playing. The tempo is 64 bpm, so a tempo
// run plays at 0.75.
const CommandCase kCommands[] = {
    {"jump from tempo run", {}, 4, 10, 1, "jump%d", false, 1.5f},
    {"jump while jumping", {10}, 1, 10, 1, kRefused, false, 1.5f},
    {"jump while falling", {10, 15}, 3, 10, 1, "jump%d", false, 1.5f},
    {"tempo run from run", {16}, 0, 11, 4, "run", true, 0.75f},
    {"tempo run in tempo run", {}, 4, 11, 4, kRefused, false, 0.75f},
    {"fly from run", {16}, 0, 12, 5, "fly1", true, 1.5f},
    {"fly while flying", {12}, 5, 12, 5, kRefused, false, 1.5f},
    {"second jump from run", {16}, 0, 13, 0, kRefused, false, 1.5f},
    {"second jump from tempo run", {}, 4, 13, 4, kRefused, false, 1.5f},
    {"second jump from fly", {12}, 5, 13, 5, kRefused, false, 1.5f},
    {"second jump while jumping", {10}, 1, 13, 2, "jump?", false, 1.5f},
    {"second jump while falling", {10, 15}, 3, 13, 2, "jump?", false, 1.5f},
    {"sprint from run", {16}, 0, 14, 6, "Sprint1", true, 1.5f},
    {"sprint while sprinting", {14}, 6, 14, 6, kRefused, false, 1.5f},
    {"fall from jump", {10}, 1, 15, 3, "jump%d_2", false, 1.5f},
    {"fall while falling", {10, 15}, 3, 15, 3, kRefused, false, 1.5f},
    {"fall from tempo run", {}, 4, 15, 4, kRefused, false, 1.5f},
    {"16 acts as run", {}, 4, 16, 0, "run", true, 1.5f},
    {"17 acts as run", {12}, 5, 17, 0, "run", true, 1.5f},
    {"18 acts as run", {14}, 6, 18, 0, "run", true, 1.5f},
    {"a number without a row acts as run", {19}, 7, 99, 0, "run", true, 1.5f},
    {"run while running", {16}, 0, 16, 0, kRefused, false, 1.5f},
    {"take-off from run", {16}, 0, 19, 7, "fly0", false, 1.5f},
    {"take-off during take-off", {19}, 7, 19, 7, kRefused, false, 1.5f},
};

TEST_F(GameRoleTest, EachCommandInEachStateGivesItsStateAnimationLoopAndTimeScale) {
    for (const CommandCase& c : kCommands) {
        SCOPED_TRACE(c.name);
        GameRole* role = makeRole();
        eng::spine::SkeletonAnimation* skeleton = role->getSkeleton();
        ASSERT_NE(skeleton, nullptr);
        // The tempo goes in before the setup commands, so that a tempo run in any row plays at
        // 0.75 instead of the default 1.5.
        role->setActionTimeScale(64);
        for (int command : c.setup) role->setRoleState(command);
        // A setup that ends in the wrong state would make the rest of the row meaningless, so the
        // test stops here.
        ASSERT_EQ(role->getRoleState(), c.startState);
        const std::string before = role->getCurAnimationName();
        const int jumpBefore = role->getJumpIndex();
        // The creation and the setup made calls of their own; clearing the log leaves just those
        // of the command under test.
        skeleton->clearCallLog();

        role->setRoleState(c.command);
        EXPECT_EQ(role->getRoleState(), c.expectedState);
        EXPECT_FLOAT_EQ(skeleton->getTimeScale(), c.timeScale);
        const auto& calls = skeleton->getCallLog();
        if (c.animation == kRefused) {
            EXPECT_EQ(role->getCurAnimationName(), before);
            ASSERT_EQ(calls.size(), 1u) << "a refusal changes only the time scale";
            EXPECT_EQ(calls[0].op, "setTimeScale");
            continue;
        }
        // The variant is read after the command, because a first jump may choose a new one. Names
        // without %d, such as "run" and "jump?", come through unchanged.
        std::string expected = formatString(c.animation, role->getJumpIndex());
        // A second jump may play any of the three jump animations, whatever the stored variant is.
        // The name is checked against the pattern and then taken as the expected one for the
        // skeleton checks below.
        if (expected == "jump?") {
            EXPECT_TRUE(std::regex_match(role->getCurAnimationName(), std::regex("jump[123]")));
            EXPECT_EQ(role->getJumpIndex(), jumpBefore) << "a second jump keeps the variant";
            expected = role->getCurAnimationName();
        }
        EXPECT_EQ(role->getCurAnimationName(), expected);
        ASSERT_NE(skeleton->getCurrent(0), nullptr);
        EXPECT_EQ(skeleton->getCurrent(0)->getAnimationName(), expected);
        EXPECT_EQ(skeleton->getCurrent(0)->loop, c.loop);
        // The skeleton's calls: the time scale, the setup pose, track 0, the mix from before.
        ASSERT_EQ(calls.size(), 4u);
        EXPECT_EQ(calls[0].op, "setTimeScale");
        EXPECT_EQ(calls[1].op, "setToSetupPose");
        EXPECT_EQ(calls[2].op, "setAnimation");
        EXPECT_EQ(calls[2].track, 0);
        EXPECT_EQ(calls[2].name, expected);
        EXPECT_EQ(calls[2].loop, c.loop);
        EXPECT_EQ(calls[3].op, "setMix");
        // The mix goes from the animation that played before the command to the new one, over 0.2
        // seconds, so the old name had to be saved before the command.
        EXPECT_EQ(calls[3].name, before);
        EXPECT_EQ(calls[3].to, expected);
        EXPECT_FLOAT_EQ(calls[3].value, 0.2f);
        // The collision outline follows the state (RoleShapes is its one home).
        RoleShapes shapes(eng::Size(30, 70));
        // The shapes are built for a box of the same 30 by 70 size, so the corner values must
        // agree although the objects differ.
        EXPECT_EQ(role->getCollidRoleOBB2d()->getStartObbVects(),
                  shapes.get(roleShapeForState(c.expectedState))->getStartObbVects());
        EXPECT_EQ(role->getDrawRoleOBB2d(), role->getCollidRoleOBB2d());
    }
}

TEST_F(GameRoleTest, TheFallReusesTheJumpsVariant) {
    GameRole* role = makeRole();
    role->setRoleState(10);
    const int variant = role->getJumpIndex();
    ASSERT_GE(variant, 1);
    ASSERT_LE(variant, 3);
    // The second jump may play another number than the first, and the fall must still follow the
    // first. With variant 2, the fall is "jump2_2" even if the second jump played "jump3".
    role->setRoleState(13);
    role->setRoleState(15);
    EXPECT_EQ(role->getCurAnimationName(), formatString("jump%d_2", variant));
}

TEST_F(GameRoleTest, ASprintStandsTheBoxAt147WithItsEffects) {
    GameRole* role = makeRole();
    role->setRoleState(14);
    eng::Node* box = role->getRoleBoxNode();
    // The sprint height is 5 above the 142 at which the role otherwise stands.
    EXPECT_FLOAT_EQ(box->getPositionY(), 147);
    EXPECT_NE(box->getChildByTag(GameRole::kSlideTag), nullptr);
    EXPECT_NE(box->getChildByTag(GameRole::kSprintImageTag), nullptr);
    // The effects are children of the box found by tag, so their removal shows as a null lookup.
    role->removeSprintEffect();
    EXPECT_EQ(box->getChildByTag(GameRole::kSlideTag), nullptr);
    EXPECT_EQ(box->getChildByTag(GameRole::kSprintImageTag), nullptr);
}

TEST_F(GameRoleTest, TheTempoScalesTheTempoRun) {
    GameRole* role = makeRole();
    EXPECT_FLOAT_EQ(role->getActionTimeScale(), 1.5f);
    // The scale is 1.5 * tempo / 128: a tempo of 128 gives the default 1.5, and 64 gives 0.75.
    role->setActionTimeScale(128);
    EXPECT_FLOAT_EQ(role->getActionTimeScale(), 1.5f);
    role->setActionTimeScale(64);
    EXPECT_FLOAT_EQ(role->getActionTimeScale(), 0.75f);
    // A plain run first takes the role out of state 4, so command 11 is a real change of state and
    // not a refused repeat.
    role->setRoleState(16);
    role->setRoleState(11);
    EXPECT_FLOAT_EQ(role->getSkeleton()->getTimeScale(), 0.75f);
}

TEST_F(GameRoleTest, ItComesOnStageInFourSecondsAndThenRunsAtFullSpeed) {
    GameRole* role = makeRole();
    eng::Node* box = role->getRoleBoxNode();
    EXPECT_EQ(box->getTag(), GameRole::kBoxTag);
    EXPECT_EQ(box->getContentSize(), eng::Size(30, 70));
    EXPECT_FLOAT_EQ(role->getFlyPosY(), 142);
    EXPECT_EQ(role->getRoleState(), 4);
    EXPECT_EQ(role->getRunAnimationName(), "run");
    EXPECT_EQ(role->getSkeleton()->getCurrent(0)->getAnimationName(), "run");
    EXPECT_FLOAT_EQ(role->getSkeleton()->getScale(), 0.3f);
    // The skeleton plays at 1.0 during the entrance and at 1.5 once the box has arrived.
    EXPECT_FLOAT_EQ(role->getSkeleton()->getTimeScale(), 1.0f);
    advance(4);
    EXPECT_FLOAT_EQ(box->getPositionX(), 1136 * 0.3f);
    EXPECT_FLOAT_EQ(box->getPositionY(), 142);
    EXPECT_FLOAT_EQ(role->getSkeleton()->getTimeScale(), 1.5f);
    // The finish moves the box itself, to an absolute x of 1136 / 0.8 + 50 = 1470, in 2.5 seconds.
    role->gameFinish();
    advance(2.5);
    EXPECT_FLOAT_EQ(box->getPositionX(), 1136 / 0.8f + 50);
}

TEST_F(GameRoleTest, FlyHeights) {
    GameRole* role = makeRole();
    eng::Node* box = role->getRoleBoxNode();
    const float y = box->getPositionY();
    // A height of 0 is ignored: neither the stored height nor the box changes, and no move starts.
    role->setFlyPosY(0, 0.5f);
    EXPECT_FLOAT_EQ(role->getFlyPosY(), 142) << "0 is no height";
    EXPECT_FLOAT_EQ(box->getPositionY(), y);
    // The box flies 60 below the stored height, so 200 gives 140 and the 300 below gives 240.
    role->setFlyPosY(200, 0);
    EXPECT_FLOAT_EQ(box->getPositionY(), 140) << "at once, 60 below the height";
    role->setFlyPosY(300, 0.5f);
    EXPECT_FLOAT_EQ(role->getFlyPosY(), 300);
    advance(0.5);
    EXPECT_FLOAT_EQ(box->getPositionY(), 240);
    // This setter stores the height and leaves the box where it is, unlike setFlyPosY with a
    // height above 0.
    role->setRoleFlyPosY(100);
    EXPECT_FLOAT_EQ(role->getFlyPosY(), 100);
    EXPECT_FLOAT_EQ(box->getPositionY(), 240);
}

TEST_F(GameRoleTest, ARevivePlacesTheBoxAtOnceOverHalfASecondOrNotAtAll) {
    struct Case {
        const char* name;
        float boxY, duration;
        float afterHalfASecond;
        // The half second is 30 frames at 60 a second. A box that is already above the target does
        // not sink to it, and its revive is over in the same call.
        int framesResurging;  // frames until isResurgence clears (0: at once)
    } cases[] = {
        {"at once", 100, 1.0f, 142, 0},
        {"over half a second", 100, 0.5f, 142, 30},
        {"already above", 200, 0.5f, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRole* role = makeRole();
        role->setRolePosY(c.boxY);
        role->resurgence(false, 9.4667f, 142, c.duration);
        int frames = 0;
        // The limit of 120 frames ends the loop if the flag never clears, so the count below fails
        // instead of the test hanging.
        while (role->getIsResurgence() && frames < 120) {
            step();
            ++frames;
            if (role->getIsResurgence()) {
                EXPECT_LT(role->getRoleBoxNode()->getPositionY(), 142);
            }
        }
        EXPECT_EQ(frames, c.framesResurging);
        advance(0.5);
        EXPECT_FLOAT_EQ(role->getRoleBoxNode()->getPositionY(), c.afterHalfASecond);
    }
}

TEST_F(GameRoleTest, AReviveOverALongNoteFliesAtTheHoldsHeight) {
    struct Case {
        const char* name;
        float speed;
        int framesToHeight;
    } cases[] = {
        {"moving track", 142.0f / 15, 15},  // |142| / speed / 60 s = 0.25 s
        {"standing track: at once", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRole* role = makeRole();
        // The sprint gives the role effects on its box, so the check that the flight removes them
        // has something to find.
        role->setRoleState(14);
        role->resurgence(true, c.speed, 300, 0.5f);
        eng::Node* box = role->getRoleBoxNode();
        EXPECT_FALSE(role->getIsResurgence());
        EXPECT_EQ(role->getRoleState(), 5);
        EXPECT_EQ(role->getCurAnimationName(), "fly1");
        EXPECT_FLOAT_EQ(role->getSkeleton()->getTimeScale(), 1.5f);
        EXPECT_EQ(box->getChildByTag(GameRole::kSlideTag), nullptr) << "the sprint's effects go";
        if (c.framesToHeight == 0) {
            EXPECT_FLOAT_EQ(box->getPositionY(), 82);
        } else {
            // Both heights lie 60 above where the box flies: the given 300 puts it at 240, and the
            // stored 142 brings it down to 82.
            EXPECT_FLOAT_EQ(box->getPositionY(), 240) << "first at the given height";
            step(c.framesToHeight);
            EXPECT_FLOAT_EQ(box->getPositionY(), 82) << "then at the hold's";
        }
    }
}

TEST_F(GameRoleTest, ADeathFreezesTheSkeletonAndAResumeBringsItBack) {
    GameRole* role = makeRole();
    // The effects are added by hand so that gameOver has one of each tag to remove.
    role->addEffect();
    role->addSprintEffect();
    eng::Node* box = role->getRoleBoxNode();
    ASSERT_NE(box->getChildByTag(GameRole::kBoomTag), nullptr);
    role->gameOver();
    EXPECT_FALSE(role->getSkeleton()->isVisible());
    EXPECT_TRUE(role->getSkeleton()->isPaused());
    for (int tag : {GameRole::kBoomTag, GameRole::kSlideTag, GameRole::kSprintImageTag}) {
        EXPECT_EQ(box->getChildByTag(tag), nullptr) << tag;
    }
    const float x = box->getPositionX();
    advance(1);
    EXPECT_FLOAT_EQ(box->getPositionX(), x) << "the entrance is held";
    role->gameResume(false);
    EXPECT_TRUE(role->getSkeleton()->isVisible());
    EXPECT_FALSE(role->getSkeleton()->isPaused());
    // The death stopped the entrance partway, and the resume does not play the rest: it puts the
    // box straight at the entrance's end, 340.8 across and 142 up.
    EXPECT_FLOAT_EQ(box->getPositionX(), 1136 * 0.3f);
    EXPECT_FLOAT_EQ(box->getPositionY(), 142);
}

TEST_F(GameRoleTest, TouchAndFlightEffectsComeAndGo) {
    GameRole* role = makeRole();
    eng::Node* box = role->getRoleBoxNode();
    role->addTouchEffect(nullptr);
    role->addTouchEffect(nullptr);
    int rings = 0;
    // Each comparison adds 1 or 0, so this counts the rings. A lookup by tag would find one ring
    // even if two were there.
    for (eng::Node* child : box->getChildren()) rings += child->getTag() == GameRole::kTouchRingTag;
    EXPECT_EQ(rings, 1) << "a new touch replaces the old effect";
    ASSERT_NE(box->getChildByTag(GameRole::kPickEffectTag), nullptr);
    // Counted while the touch effects are still on the box, so the two new children belong to the
    // flight alone.
    const size_t before = box->getChildrenCount();
    role->addFlyEffect();
    EXPECT_EQ(box->getChildrenCount(), before + 2);
    advance(1);
    EXPECT_EQ(box->getChildByTag(GameRole::kTouchRingTag), nullptr);
    EXPECT_EQ(box->getChildrenCount(), 1u) << "only the skeleton is left";
}

TEST_F(GameRoleTest, ARoleWithoutSkeletonFilesStillRuns) {
    struct Case {
        int roleId;
        // The two ids fail in different ways, one with files that cannot be read and one with no
        // running skeleton at all, and both must leave a null skeleton.
        const char* logged;
    } cases[] = {{2, "cannot be read"}, {11, "no running skeleton"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roleId);
        eng::LogCapture log;
        // The saved id is read when the role is made, so it has to be set before makeRole.
        UserData::getInstance()->setUserRoleID(c.roleId);
        GameRole* role = makeRole();
        EXPECT_EQ(role->getSkeleton(), nullptr);
        EXPECT_TRUE(log.contains(c.logged));
        advance(4);
        EXPECT_FLOAT_EQ(role->getRoleBoxNode()->getPositionX(), 1136 * 0.3f) << "the entrance still runs";
        role->setRoleState(10);
        EXPECT_EQ(role->getRoleState(), 1);
        EXPECT_EQ(role->getCurAnimationName(), formatString("jump%d", role->getJumpIndex()));
        EXPECT_EQ(role->getCollidRoleOBB2d()->getStartObbVects(),
                  RoleShapes(eng::Size(30, 70)).jump()->getStartObbVects());
        role->setRoleState(14);
        EXPECT_NE(role->getRoleBoxNode()->getChildByTag(GameRole::kSlideTag), nullptr);
        // These calls would normally reach the skeleton. Nothing is checked right after them; the
        // role has to get through them with a null skeleton and still accept the flight.
        role->setRoleVisible(false);
        role->setAnimationTimeScale(2);
        role->addTouchEffect(nullptr);
        role->gameOver();
        role->gameResume(false);
        role->resurgence(true, 9.4667f, 300, 0);
        EXPECT_EQ(role->getRoleState(), 5);
        role->refreshCollionPoints();
        // The box is at 340.8 and 30 wide, so its left edge is at 325.8. Vertex 0 lies 6 inside
        // that edge, at 331.8.
        EXPECT_FLOAT_EQ(role->getNormalRoleOBB2d()->getVertex(0).x, 1136 * 0.3f - 15 + 6);
    }
}

}  // namespace

namespace {

TEST_F(GameRoleTest, RoleOnesRunningSkeletonHasEveryAnimationTheStatesPlay) {
    GameRole* role = makeRole();
    ASSERT_NE(role->getSkeleton(), nullptr);
    const eng::spine::SkeletonData* data = role->getSkeleton()->getSkeletonData();
    // The names are those the command table expects, with the jump and its fall written out for
    // each of the three variants. A renamed or missing animation in the data is caught here by
    // name.
    const struct {
        const char* name;
        float seconds;
    } animations[] = {{"run", 0.6667f},  {"jump1", 0.5f},   {"jump2", 0.5f},   {"jump3", 0.5f},
                      {"jump1_2", 0.4f}, {"jump2_2", 0.4f}, {"jump3_2", 0.4f}, {"fly0", 0.5f},
                      {"fly1", 0.8f},    {"Sprint1", 0.5f}};
    for (const auto& a : animations) {
        const eng::spine::AnimationData* found = data->findAnimation(a.name);
        // The stop on null matters, because the next line reads the duration through the pointer.
        ASSERT_NE(found, nullptr) << a.name;
        EXPECT_FLOAT_EQ(found->duration, a.seconds) << a.name;
    }
}

}  // namespace
