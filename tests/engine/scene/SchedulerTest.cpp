// Keyed timers, their replacement and removal from inside callbacks, pause with elapsed time
// kept, and update priorities, on the scheduler itself.
#include <string>
#include <vector>

#include "engine/scene/Scheduler.h"
#include "tests/support/Harness.h"

namespace {

using eng::Scheduler;
using testing_support::Harness;

// Works on a scheduler of its own, so time passes for its timers only through update, called
// directly or by frames.
class SchedulerTest : public Harness {
protected:
    // new leaves the fixture holding one reference, which TearDown gives back before the harness
    // itself is taken down.
    void SetUp() override {
        Harness::SetUp();
        scheduler = new Scheduler();
    }
    void TearDown() override {
        scheduler->release();
        Harness::TearDown();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) scheduler->update(kFrame);
    }
    Scheduler* scheduler = nullptr;
    int targetA = 0, targetB = 0;  // addresses used as targets
    std::vector<std::string> log;
};

TEST_F(SchedulerTest, SchedulingAKeyAgainReplacesTheTimer) {
    scheduler->schedule([&](float) { log.push_back("old"); }, &targetA, 0.1f, false, "key");
    frames(3);
    scheduler->schedule([&](float) { log.push_back("new"); }, &targetA, 0.1f, false, "key");
    // 0.1 s is six frames of 1/60 s. Had the new timer inherited the three frames of the old one,
    // it would have fired on the third of these five.
    frames(5);
    EXPECT_TRUE(log.empty());  // the new timer counts from zero
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"new"}));
    EXPECT_EQ(scheduler->getTimerCount(), 1u);
    // The same key on another target is another timer.
    scheduler->schedule([&](float) {}, &targetB, 0.1f, false, "key");
    EXPECT_EQ(scheduler->getTimerCount(), 2u);
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleThemselvesOthersAndScheduleMore) {
    // The callback goes on using its captures after unscheduling itself, so the scheduler must
    // keep the running function alive until it returns.
    scheduler->schedule([&](float) {
        log.push_back("a");
        scheduler->unschedule("a", &targetA);
        scheduler->unschedule("b", &targetB);
        scheduler->schedule([&](float) { log.push_back("c"); }, &targetA, 0, false, "c");
    }, &targetA, 0, false, "a");
    scheduler->schedule([&](float) { log.push_back("b"); }, &targetB, 0, false, "b");
    frames(1);
    // b was removed before its turn, and c, though its interval is 0, has to wait for the next
    // frame.
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "c"}));
}

TEST_F(SchedulerTest, PausingATargetKeepsItsElapsedTime) {
    scheduler->schedule([&](float) { log.push_back("fire"); }, &targetA, 0.5f, false, "half");
    frames(20);
    scheduler->pauseTarget(&targetA);
    EXPECT_TRUE(scheduler->isTargetPaused(&targetA));
    frames(100);
    scheduler->resumeTarget(&targetA);
    // 0.5 s is 30 frames: 20 before the pause and 9 now make 29, the 100 paused ones count for
    // nothing, and one more fires the timer.
    frames(9);
    EXPECT_TRUE(log.empty());
    frames(1);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenOrderOfScheduling) {
    scheduler->scheduleUpdate([&](float) { log.push_back("b0"); }, &targetB, 0, false);
    scheduler->scheduleUpdate([&](float) { log.push_back("a-1"); }, &targetA, -1, false);
    int targetC = 0;
    scheduler->scheduleUpdate([&](float) { log.push_back("c0"); }, &targetC, 0, false);
    scheduler->scheduleUpdate([&](float) { log.push_back("again"); }, &targetC, 0, false);  // kept the first
    frames(1);
    // Priority -1 goes before 0 although it was scheduled second; b0 and c0 share a priority and
    // keep their order of scheduling.
    EXPECT_EQ(log, (std::vector<std::string>{"a-1", "b0", "c0"}));
}

TEST_F(SchedulerTest, ATimerThatSpansSeveralIntervalsInOneStepCatchesUp) {
    std::vector<float> passed;
    scheduler->schedule([&](float dt) { passed.push_back(dt); }, &targetA, 0.1f, 3, 0.0f, false, "burst");
    scheduler->update(0.35f);
    // Each call is given the interval, not the length of the step. Three intervals fit into 0.35 s
    // and 0.05 s is left over, so the next 0.1 s completes the fourth and last call.
    EXPECT_EQ(passed, (std::vector<float>{0.1f, 0.1f, 0.1f}));
    scheduler->update(0.1f);
    EXPECT_EQ(passed.size(), 4u);  // 1 + 3 repeats, then it is gone
    EXPECT_FALSE(scheduler->isScheduled("burst", &targetA));
}

}  // namespace
