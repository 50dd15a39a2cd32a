// Actions through the director's frame loop: timing in frames, relative moves, eases' ends,
// composition, stopping, and waiting while the node is paused or outside the scene.
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

namespace {

using eng::Vec2;
using testing_support::Harness;

// A sprite in a running scene, moved on by step(), which runs whole frames of 1/60 s. Expected
// values therefore follow from frame counts: 0.5 s is 30 frames.
class ActionTest : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        scene = eng::Scene::create();
        runScene(scene);
        node = eng::Sprite::create();
        node->setContentSize(eng::Size(10, 10));
        scene->addChild(node);
    }
    eng::Scene* scene = nullptr;
    eng::Sprite* node = nullptr;  // non-owning: a child of the scene
    std::vector<int> fired;       // frames counted by the tests
};

TEST_F(ActionTest, ADurationOfWholeFramesEndsOnThatFrame) {
    node->runAction(eng::MoveBy::create(1.0f, Vec2(120, 0)));
    step(59);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // 120 units in 60 frames is 2 per frame, so 59 frames give 118. The last frame must land on
    // 120 exactly and drop the action.
    EXPECT_FLOAT_EQ(node->getPositionX(), 118);
    step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPositionX(), 120);
}

TEST_F(ActionTest, MovesAddUpWithEachOtherAndWithDirectPositionChanges) {
    node->runAction(eng::MoveBy::create(1.0f, Vec2(120, 0)));
    node->runAction(eng::MoveTo::create(0.5f, Vec2(0, 60)));
    step(30);
    // Each action adds only its own change, so all three sum up: 60 from the first half, 10 from
    // here and 60 from the second half make 130. An action that wrote absolute positions would
    // wipe out the nudge.
    node->setPositionX(node->getPositionX() + 10);  // code nudging the node mid-move
    step(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 130);
    EXPECT_FLOAT_EQ(node->getPositionY(), 60);
}

TEST_F(ActionTest, BezierIsRelativeToItsStartAndEndsOnItsEndPoint) {
    node->setPosition(100, 100);
    eng::BezierConfig path{Vec2(0, 100), Vec2(100, 100), Vec2(100, 0)};
    node->runAction(eng::BezierBy::create(0.5f, path));
    step(15);
    // At t = 0.5 the curve is (3 c1 + 3 c2 + end) / 8, which is (50, 75); added to the start at
    // (100, 100) it gives (150, 175).
    EXPECT_FLOAT_EQ(node->getPositionX(), 150);  // halfway along a symmetric arch
    EXPECT_FLOAT_EQ(node->getPositionY(), 175);
    step(15);
    EXPECT_EQ(node->getPosition(), Vec2(200, 100));
}

TEST_F(ActionTest, EasesEndExactlyWhereThePlainActionEnds) {
    using Make = std::function<eng::ActionInterval*(eng::ActionInterval*)>;
    struct Case {
        const char* name;
        Make make;
        // The back and elastic eases overshoot by design. The flag checks both ways: these must
        // leave 0 to 300, and the others must stay within it.
        bool leavesRange;  // goes below the start or past the end on the way
    };
    const Case cases[] = {
        {"EaseIn", [](auto* a) { return eng::EaseIn::create(a, 2.0f); }, false},
        {"EaseOut", [](auto* a) { return eng::EaseOut::create(a, 3.0f); }, false},
        {"EaseInOut", [](auto* a) { return eng::EaseInOut::create(a, 2.0f); }, false},
        {"EaseSineIn", [](auto* a) { return eng::EaseSineIn::create(a); }, false},
        {"EaseSineOut", [](auto* a) { return eng::EaseSineOut::create(a); }, false},
        {"EaseSineInOut", [](auto* a) { return eng::EaseSineInOut::create(a); }, false},
        {"EaseBackIn", [](auto* a) { return eng::EaseBackIn::create(a); }, true},
        {"EaseBackOut", [](auto* a) { return eng::EaseBackOut::create(a); }, true},
        {"EaseBackInOut", [](auto* a) { return eng::EaseBackInOut::create(a); }, true},
        {"EaseElasticOut", [](auto* a) { return eng::EaseElasticOut::create(a); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->setPosition(0, 0);
        node->setScale(1.0f);
        // A move and a scale run through the same ease, so that exact ends are checked for a
        // relative change and for a value that is set.
        node->runAction(c.make(eng::MoveTo::create(0.5f, Vec2(300, 0))));
        node->runAction(c.make(eng::ScaleTo::create(0.5f, 0.3f)));
        float lowest = 0, highest = 0;
        // The extremes are sampled on every frame, as an overshoot is gone again by the end.
        for (int i = 0; i < 30; ++i) {
            step();
            lowest = std::min(lowest, node->getPositionX());
            highest = std::max(highest, node->getPositionX());
        }
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(node->getPositionX(), 300);
        EXPECT_EQ(node->getScale(), 0.3f);
        EXPECT_EQ(lowest < 0 || highest > 300, c.leavesRange);
    }
}

TEST_F(ActionTest, CompositionTimesInFrames) {
    int frame = 0;
    // Records the value `frame` has when the call happens, not when the action is made, because it
    // is captured by reference.
    auto mark = [&] { return eng::CallFunc::create([&] { fired.push_back(frame); }); };
    struct Case {
        const char* name;
        std::function<eng::Action*()> make;
        int frames;
        std::vector<int> expected;
    };
    // Durations turn into frames at 60 per second: 0.2 s is 12, rounds of 0.25 s fall on 15, 30,
    // 45 and 60, and the longer spawn branch of 0.3 s ends on 18. At double speed 0.5 s takes 15
    // frames.
    const Case cases[] = {
        {"delay 0.2 s then call", [&] { return eng::Sequence::create(eng::DelayTime::create(0.2f), mark(), nullptr); },
         20, {12}},
        {"repeat a 0.1 s round three times",
         [&] { return eng::Repeat::create(eng::Sequence::create(eng::DelayTime::create(0.1f), mark(), nullptr), 3); },
         30, {6, 12, 18}},
        {"repeat forever without drift",
         [&] { return eng::RepeatForever::create(eng::Sequence::create(eng::DelayTime::create(0.25f), mark(), nullptr)); },
         61, {15, 30, 45, 60}},
        {"spawn ends with its longest",
         [&] {
             return eng::Sequence::create(
                 eng::Spawn::create(eng::DelayTime::create(0.1f), eng::DelayTime::create(0.3f), nullptr), mark(),
                 nullptr);
         },
         30, {18}},
        {"calls in a row happen in the same frame",
         [&] { return eng::Sequence::create(mark(), mark(), eng::DelayTime::create(0.05f), mark(), nullptr); }, 5,
         {1, 1, 3}},
        {"speed doubles the pace", [&] {
             return eng::Speed::create(eng::Sequence::create(eng::DelayTime::create(0.5f), mark(), nullptr), 2.0f);
         },
         30, {15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fired.clear();
        // The endless case never finishes by itself and would go on recording into the next one.
        node->stopAllActions();
        node->runAction(c.make());
        // Counts from 1 and is set before the step, so a call in the first frame records 1.
        for (frame = 1; frame <= c.frames; ++frame) step();
        EXPECT_EQ(fired, c.expected);
    }
}

TEST_F(ActionTest, StoppingFromInsideASequenceRunsNothingAfter) {
    int after = 0;
    auto* other = eng::Node::create();
    scene->addChild(other);
    // The node stops its own actions from within one of them; the call that follows in the
    // sequence must not happen.
    other->runAction(eng::Sequence::create(eng::CallFunc::create([&] { other->stopAllActions(); }),
                                           eng::CallFunc::create([&] { ++after; }), nullptr));
    // Removal from the scene drops the parent's reference, and the test still reads the node
    // afterwards. The release below balances this.
    node->retain();
    node->runAction(eng::Sequence::create(eng::DelayTime::create(0.1f), eng::RemoveSelf::create(),
                                          eng::CallFunc::create([&] { ++after; }), nullptr));
    step(10);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    node->release();
    node = nullptr;
}

TEST_F(ActionTest, BlinkRestoresVisibilityWhenItEndsOrIsStopped) {
    auto* blink = eng::Blink::create(1.0f, 4);
    blink->setTag(7);
    node->runAction(blink);
    bool sawHidden = false;
    // Four blinks in 1 s take 15 frames each, so 20 frames cover more than one and must include a
    // hidden phase.
    for (int i = 0; i < 20; ++i) {
        step();
        sawHidden = sawHidden || !node->isVisible();
    }
    EXPECT_TRUE(sawHidden);
    // Stopped midway, the blink may be in either phase, and the node must still come back visible.
    node->stopActionByTag(7);
    EXPECT_TRUE(node->isVisible());

    // The state to restore is the one before the blink: a node that was hidden ends hidden instead
    // of being shown.
    node->setVisible(false);
    node->runAction(eng::Blink::create(0.5f, 3));
    step(30);
    EXPECT_FALSE(node->isVisible());
}

TEST_F(ActionTest, TagsFindAndStopActions) {
    auto* move = eng::MoveBy::create(1.0f, Vec2(10, 0));
    move->setTag(3);
    node->runAction(move);
    node->runAction(eng::RotateBy::create(1.0f, 90));
    EXPECT_EQ(node->getActionByTag(3), move);
    EXPECT_EQ(node->getActionByTag(4), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    // Stopping by tag takes only the tagged move; the untagged rotation keeps running.
    node->stopActionByTag(3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(node->getActionByTag(3), nullptr);
}

TEST_F(ActionTest, RotateToTurnsTheShortWay) {
    node->setRotation(350);
    node->runAction(eng::RotateTo::create(0.5f, 10));
    step(15);
    // From 350 to 10 the short way is +20, not -340. The angle is not wrapped, so it passes 360
    // and ends at 370.
    EXPECT_NEAR(node->getRotation(), 360, 1e-3);
    step(15);
    EXPECT_NEAR(node->getRotation(), 370, 1e-3);
}

TEST_F(ActionTest, FadeAndTintReachTheirValues) {
    node->setOpacity(0);
    node->runAction(eng::FadeIn::create(0.5f));
    node->runAction(eng::TintTo::create(0.5f, 252, 42, 42));
    step(15);
    // Half of 255 is 127.5, and the tolerance accepts rounding either way.
    EXPECT_NEAR(node->getOpacity(), 128, 1);
    step(15);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getColor(), eng::Color3B(252, 42, 42));
    node->runAction(eng::Sequence::create(eng::FadeTo::create(0.1f, 140), eng::FadeOut::create(0.1f), nullptr));
    // Each fade of 0.1 s takes 6 frames, and the second starts from the 140 the first one reached.
    step(6);
    EXPECT_EQ(node->getOpacity(), 140);
    step(6);
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(ActionTest, ActionsWaitWhileTheNodeIsPausedOrOutsideTheScene) {
    node->runAction(eng::MoveBy::create(1.0f, Vec2(60, 0)));
    step(20);
    node->pause();
    step(100);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20);
    node->resume();
    // The move makes 1 unit per frame. The 100 paused frames do not count, so after 20 it needs
    // exactly 40 more.
    step(40);
    EXPECT_EQ(node->getPositionX(), 60);

    auto* outside = eng::Node::create();
    // An action may be given to a node that has no scene yet. It waits at its start and runs its
    // full 30 frames once the node is added.
    outside->runAction(eng::MoveBy::create(0.5f, Vec2(30, 0)));
    step(60);
    EXPECT_EQ(outside->getPositionX(), 0);
    scene->addChild(outside);
    step(30);
    EXPECT_EQ(outside->getPositionX(), 30);
}

TEST_F(ActionTest, AnActionStartedDuringAFrameFirstStepsInTheNext) {
    // Interval, repeat and delay of 0 make this fire once, in the next frame.
    node->schedule([&](float) {
        node->runAction(eng::MoveBy::create(0.5f, Vec2(30, 0)));
    }, 0, 0, 0, "start");
    step();
    // Had the new action stepped in the frame that started it, x would be 1 here, and the move
    // would end a frame early.
    EXPECT_EQ(node->getPositionX(), 0);
    step(30);
    EXPECT_EQ(node->getPositionX(), 30);
}

TEST_F(ActionTest, OneActionRunsOnOneNodeAndClonesRunOnTheirOwn) {
    eng::LogCapture logs;
    auto* move = eng::MoveBy::create(0.5f, Vec2(30, 0));
    move->retain();  // run again below, after the pool has let it go
    auto* other = eng::Node::create();
    auto* third = eng::Node::create();
    scene->addChild(other);
    scene->addChild(third);
    node->runAction(move);
    other->runAction(move->clone());
    // The action already belongs to `node`, so this run is refused with a log line that points to
    // clone(), and `third` stays at 0.
    third->runAction(move);  // would move `node` twice as fast
    EXPECT_TRUE(logs.contains("clone()"));
    step(30);
    EXPECT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(other->getPositionX(), 30);
    EXPECT_EQ(third->getPositionX(), 0);
    third->runAction(move);  // ended: free to run again
    step(30);
    EXPECT_EQ(third->getPositionX(), 30);
    move->release();
}

// As a create() whose init started an action and then failed: the node is deleted while the
// manager holds it, inside another action's callback, where releases wait for the frame's end.
TEST_F(ActionTest, ANodeDeletedWhileItsActionsRunIsDroppedNotReleasedAgain) {
    int made = 0;
    node->runAction(eng::CallFunc::create([&] {
        // The init starts an action and then returns false, so createWith gives null and the node
        // is gone while its action is still registered.
        eng::Node* failed = eng::createWith<eng::Node>([](eng::Node& n) {
            n.runAction(eng::ScaleTo::create(4.0f, 1.0f));
            return false;
        });
        EXPECT_EQ(failed, nullptr);
        ++made;
        // A node made right after the deletion may get the same address. Its move must be treated
        // as its own and not mixed up with what the deleted node left behind.
        auto* next = eng::Node::create();
        scene->addChild(next);
        next->runAction(eng::MoveBy::create(0.5f, Vec2(30, 0)));
    }));
    step(2);
    EXPECT_EQ(made, 1);
    step(30);
    ASSERT_EQ(scene->getChildrenCount(), 2u);
    EXPECT_EQ(scene->getChildren().back()->getPositionX(), 30);
    // The failed node's scale would last 4 s, so it would still be counted here if it had not been
    // dropped.
    EXPECT_EQ(eng::Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

}  // namespace
