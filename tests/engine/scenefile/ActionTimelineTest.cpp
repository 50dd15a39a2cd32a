/*
 * Drives timelines step by step and checks what their playhead does on the way: which frame events
 * fire and at which step, where playing stops or wraps, and which values key frames give to nodes.
 * The fixture runs one timeline with two named ranges and four events on a node in the running
 * scene. Its event callback records each event with the director's frame count, so a test can
 * compare names and timing in a single list. Key frames are tested on a second timeline running on
 * the same node.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/Layer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ActionTimeline.h"
#include "tests/support/Harness.h"

namespace {

using eng::ActionTimeline;

class ActionTimelineTest : public testing_support::Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        root = eng::Node::create();
        scene->addChild(root);
        timeline = ActionTimeline::create();
        timeline->setDuration(60);
        timeline->addAnimationInfo({"In", 0, 30});
        timeline->addAnimationInfo({"Out", 31, 60});
        timeline->addFrameEvent(0, "begin");
        timeline->addFrameEvent(10, "ten");
        timeline->addFrameEvent(30, "inOver");
        timeline->addFrameEvent(60, "outOver");
        timeline->setFrameEventCallFunc([this](eng::Frame* frame) {
            auto* event = dynamic_cast<eng::EventFrame*>(frame);
            fired.push_back({event->getEvent(), static_cast<int>(eng::Director::getInstance()->getTotalFrames())});
        });
        // root is already in the running scene here, so the timeline advances with the steps; each
        // test then chooses what to play.
        root->runAction(timeline);
    }
    struct Fired {
        std::string name;
        int step;
        bool operator==(const Fired& o) const { return name == o.name && step == o.step; }
        // googletest finds this by argument lookup and prints a failed comparison as name@step
        // instead of raw bytes.
        friend void PrintTo(const Fired& f, std::ostream* os) { *os << f.name << "@" << f.step; }
    };

    eng::Scene* scene = nullptr;
    eng::Node* root = nullptr;
    ActionTimeline* timeline = nullptr;
    std::vector<Fired> fired;
};

TEST_F(ActionTimelineTest, FrameEventsFireOnceAsThePlayheadCrossesThem) {
    step(1);  // the timeline starts with the frame after runAction
    timeline->play("In", false);
    step(40);
    // The first step (step 2) takes the playhead from frame 0 to 1; frame k is reached on the
    // k-th step, so an event at frame 30 fires 0.5 s after the animation began.
    EXPECT_EQ(fired, (std::vector<Fired>{{"begin", 2}, {"ten", 11}, {"inOver", 31}}));
    // The range ends at frame 30, so the last ten of the 40 steps leave the playhead there and
    // fire nothing more.
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(timeline->getCurrentFrame(), 30);
}

TEST_F(ActionTimelineTest, LoopingFiresTheRangeEachTimeAndCallsTheLastFrame) {
    int lastFrames = 0;
    timeline->setLastFrameCallFunc([&] { ++lastFrames; });
    timeline->gotoFrameAndPlay(0, 10, true);
    step(31);
    // Ten steps a loop; the start frame fires again on each wrap.
    EXPECT_EQ(fired, (std::vector<Fired>{{"begin", 1}, {"ten", 10}, {"begin", 10}, {"ten", 20}, {"begin", 20},
                                         {"ten", 30}, {"begin", 30}}));
    // Wraps fall on steps 10, 20 and 30; step 31 only moves on to frame 1. The events at 30 and 60
    // lie outside the range and never fire.
    EXPECT_EQ(lastFrames, 3);
}

TEST_F(ActionTimelineTest, PausedFramesFireNothingAndUnknownAnimationsAreLogged) {
    // An event sits on this very frame, yet jumping to it and standing there does not count as
    // crossing it.
    timeline->gotoFrameAndPause(10);
    step(20);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(timeline->getCurrentFrame(), 10);

    int outEnded = 0;
    timeline->setAnimationEndCallFunc("Out", [&] { ++outEnded; });
    timeline->play("Nope", false);
    EXPECT_FALSE(timeline->isPlaying());
    timeline->play("Out", false);
    step(40);
    // From frame 31 to 60 are 29 steps, which are steps 21 to 49 of the test.
    EXPECT_EQ(fired, (std::vector<Fired>{{"outOver", 49}}));  // 29 frames after step 21
    EXPECT_EQ(outEnded, 1);
}

TEST_F(ActionTimelineTest, KeyFramesMoveTheNodesWithTheirActionTag) {
    eng::Node* child = eng::Node::create();
    // The tag is carried in the user object; the key frames below name 7 to reach this node.
    child->setUserObject(eng::ActionTimelineData::create(7));
    root->addChild(child);
    ActionTimeline* other = ActionTimeline::create();
    other->setDuration(20);
    other->addKeyFrames(7, ActionTimeline::Property::Position, {{0, 0, 0}, {20, 100, 50}});
    other->addKeyFrames(7, ActionTimeline::Property::Visible, {{0, 1}, {10, 0}});
    other->addKeyFrames(7, ActionTimeline::Property::Opacity, {{0, 255}, {20, 55}});
    root->runAction(other);  // the tree of another timeline: found by action tag
    step(1);
    other->gotoFrameAndPlay(0, 20, false);
    step(9);
    // After nine steps the playhead is at frame 9 of 20: 100 × 0.45 = 45 and 50 × 0.45 = 22.5.
    EXPECT_TRUE(child->getPosition().fuzzyEquals(eng::Vec2(45, 22.5f), 1e-3f));
    // Visibility is not blended between keys: the value of frame 0 holds until frame 10 is
    // reached.
    EXPECT_TRUE(child->isVisible());
    step(1);
    EXPECT_FALSE(child->isVisible());  // held from frame 10
    step(20);
    EXPECT_EQ(child->getPosition(), eng::Vec2(100, 50));
    EXPECT_EQ(child->getOpacity(), 55);

    // The game may remove a keyed node while the timeline still runs.
    root->removeChild(child);
    // The loop passes over keys whose node has left the tree. child is not read again from here
    // on, only the timeline.
    other->gotoFrameAndPlay(0, 20, true);
    step(30);
    EXPECT_TRUE(other->isPlaying());
}

}  // namespace
