// The frame order and the timer rule, through the director's real loop.
#include <string>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;

class FrameLoopTest : public Harness {
protected:
    // Outlives the scenes, which are torn down after the test body.
    std::vector<std::string> log;
};

// A node that writes down every callback it gets.
class RecordingNode : public eng::Node {
public:
    // The log and name are set before init() runs, and init()'s result is what tells createWith
    // whether the node was made successfully.
    static RecordingNode* create(std::vector<std::string>* log, const std::string& name) {
        return eng::createWith<RecordingNode>([&](RecordingNode& node) {
            node.log_ = log;
            node.setName(name);
            return node.init();
        });
    }
    void onEnter() override {
        eng::Node::onEnter();
        log_->push_back(getName() + ".enter");
    }
    void onExit() override {
        eng::Node::onExit();
        log_->push_back(getName() + ".exit");
    }
    void update(float) override { log_->push_back(getName() + ".update"); }
    ~RecordingNode() override {
        // Writes a fixed word, not the node's name. The check covers a node destroyed before
        // create() has given it a log.
        if (log_) log_->push_back("destroyed");
    }

private:
    std::vector<std::string>* log_ = nullptr;
};

TEST_F(FrameLoopTest, OneFrameRunsSceneChangeActionsUpdatesTimersThenPoolThenDrawer) {
    auto* scene = eng::Scene::create();
    auto* node = RecordingNode::create(&log, "node");
    scene->addChild(node);
    node->scheduleUpdate();
    node->schedule([&](float) { log.push_back("timer"); }, "t");
    node->runAction(eng::CallFunc::create([&] { log.push_back("action"); }));
    // Only the pool holds this one: it must go after the timers ran.
    auto* orphan = RecordingNode::create(&log, "orphan");
    // Having a timer must not keep the node alive: "destroyed" is still expected in this very
    // frame. It was never added to a scene, so no "orphan.enter" appears either.
    orphan->schedule([&](float) {}, "unused");
    eng::Director::getInstance()->setFrameDrawer([&](eng::Scene*) { log.push_back("draw"); });
    eng::Director::getInstance()->runWithScene(scene);

    step();

    // The node enters before the first action, update and timer, so what was scheduled on it
    // beforehand already runs in the scene's first frame.
    EXPECT_EQ(log, (std::vector<std::string>{"node.enter", "action", "node.update", "timer", "destroyed",
                                             "draw"}));
}

TEST_F(FrameLoopTest, UpdatesAndTimersRunInOrderOfScheduling) {
    auto* scene = eng::Scene::create();
    runScene(scene);
    auto* a = RecordingNode::create(&log, "a");
    auto* b = RecordingNode::create(&log, "b");
    scene->addChild(a);
    scene->addChild(b);
    // Drops the two enter entries, which came in the order of adding, a before b.
    log.clear();
    // Scheduled in the reverse of the order of adding, so the result shows which of the two
    // decides. All updates still come before the first timer.
    b->scheduleUpdate();
    a->scheduleUpdate();
    b->schedule([&](float) { log.push_back("b.timer"); }, "t");
    a->schedule([&](float) { log.push_back("a.timer"); }, "t");

    step();

    EXPECT_EQ(log, (std::vector<std::string>{"b.update", "a.update", "b.timer", "a.timer"}));
}

// Whole-frame intervals fire on their frame at dt = 1/60 despite float round-off; the
// remainder of an interval that is not whole carries over.
TEST_F(FrameLoopTest, TimerFiresOnTheFrameItsIntervalCompletes) {
    struct Case {
        const char* name;
        float interval;
        // Counts the firings after the first: 3 gives four, 0 gives a single one.
        unsigned repeat;
        // Stands in for the first interval instead of adding to it: 0.5 s is frame 30, and every
        // 0.1 s after that is six frames more, so 36 and 42.
        float delay;
        int frames;
        std::vector<int> expected;  // frames (from 1) on which it fires
    };
    // For 0.025 s, an interval is 1.5 frames, so it completes at 1.5, 3, 4.5, 6, 7.5 and 9 and
    // fires on the next whole frame: 2, 3, 5, 6, 8, 9. Dropping the remainder would give every
    // second frame instead.
    const Case cases[] = {
        {"every frame", 0.0f, 3, 0.0f, 6, {1, 2, 3, 4}},
        {"0.2 s = 12 frames", 0.2f, eng::Scheduler::REPEAT_FOREVER, 0.0f, 40, {12, 24, 36}},
        {"1 s = 60 frames", 1.0f, eng::Scheduler::REPEAT_FOREVER, 0.0f, 180, {60, 120, 180}},
        {"0.025 s: remainder carries", 0.025f, eng::Scheduler::REPEAT_FOREVER, 0.0f, 9, {2, 3, 5, 6, 8, 9}},
        {"delay 0.5 s then every 0.1 s, twice more", 0.1f, 2, 0.5f, 60, {30, 36, 42}},
        {"once after 4 s", 0.0f, 0, 4.0f, 300, {240}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* node = eng::Node::create();
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(node);
        // Each case gets a new scene, and replacing the old one ends its timer, so a timer that
        // repeats forever does not run on into the next case.
        eng::Director::getInstance()->replaceScene(scene);
        // Makes the scene the running one before the timer is scheduled, so that frame 1 below is
        // the first frame the timer counts.
        step();
        std::vector<int> fired;
        int frame = 0;
        // The lambda reads frame by reference, so it records the number of the step in which it
        // fires.
        node->schedule([&](float) { fired.push_back(frame); }, c.interval, c.repeat, c.delay, "timer");
        for (frame = 1; frame <= c.frames; ++frame) step();
        EXPECT_EQ(fired, c.expected);
    }
}

TEST_F(FrameLoopTest, StoppedAnimationPassesNoTimeAndMakesNoneUpAfter) {
    auto* scene = eng::Scene::create();
    runScene(scene);
    int fired = 0;
    scene->scheduleOnce([&](float) { ++fired; }, 0.2f, "once");
    // Half of the timer's 0.2 s, which is 12 frames.
    step(6);
    eng::Director::getInstance()->stopAnimation();
    // Would be ten seconds of frames, far beyond the 0.2 s, if stopped steps counted.
    step(600);
    EXPECT_EQ(fired, 0);
    const auto frames = eng::Director::getInstance()->getTotalFrames();
    eng::Director::getInstance()->startAnimation();
    // Frames 7 to 11 of the timer's 12. Firing here would mean that the stopped time was made up
    // in one large step.
    step(5);
    EXPECT_EQ(fired, 0);
    step();
    EXPECT_EQ(fired, 1);
    // The five steps and the one after them; starting again adds no frame of its own.
    EXPECT_EQ(eng::Director::getInstance()->getTotalFrames(), frames + 6);
}

}  // namespace
