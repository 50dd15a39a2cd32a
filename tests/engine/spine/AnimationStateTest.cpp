/*
 * Steps an AnimationState by hand, with no scene or node, and checks when and in what order it
 * reports to its callbacks. The fixture parses a small JSON skeleton, builds the state on it and
 * lets the four callbacks append words to one list, `calls`. Tests set or queue animations,
 * advance the state in frames of 1/60 s, then compare the list or the frame at which an entry
 * turned up. Lookups of slots, skins and attachments and the refusal of broken JSON are checked on
 * the same data classes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/spine/AnimationState.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;
using namespace eng::spine;

// Two skins that both dress the "body" slot; "run" is 0.5 s with an event at 0.25 s.
const char* kSkeleton = R"({
  "skeleton": {"width": 40, "height": 80},
  "bones": [{"name": "root"}, {"name": "hip", "parent": "root", "y": 30}],
  "slots": [{"name": "body", "bone": "hip", "attachment": "body"},
            {"name": "hat", "bone": "hip"}],
  "skins": {
    "default": {"body": {"body": {"width": 40, "height": 60}}, "hat": {"cap": {"width": 10, "height": 5}}},
    "red": {"body": {"body": {"width": 42, "height": 61}}}
  },
  "events": {"step": {}},
  "animations": {
    "run": {"bones": {"hip": {"translate": [{"time": 0}, {"time": 0.5, "y": 3}]}},
            "events": [{"time": 0.25, "name": "step"}]},
    "jump": {"bones": {"hip": {"rotate": [{"time": 0.2}, {"time": 1.0, "angle": 10}]}}},
    "still": {}
  }
})";

class AnimationStateTest : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        data = SkeletonData::createFromJsonString(kSkeleton, 1, "test");
        ASSERT_NE(data, nullptr);
        // The fixture keeps its own reference for the length of the test; TearDown gives it back.
        data->retain();
        state = std::make_unique<AnimationState>(data);
        state->onStart = [&](TrackEntry* e) { calls.push_back("start " + e->getAnimationName()); };
        state->onEnd = [&](TrackEntry* e) { calls.push_back("end " + e->getAnimationName()); };
        state->onComplete = [&](TrackEntry* e) { calls.push_back("complete " + e->getAnimationName()); };
        state->onEvent = [&](TrackEntry*, const std::string& name) { calls.push_back("event " + name); };
    }
    void TearDown() override {
        // The state goes first, since it was built on `data` and its callbacks write into `calls`.
        // Only then is the reference dropped and the pool emptied, while the harness is still up.
        state.reset();
        data->release();
        eng::AutoreleasePool::getInstance()->clear();
        Harness::TearDown();
    }
    // Steps whole frames at 1/60 s; returns the frame (from 1) at which `what` was first called.
    int framesUntil(const std::string& what, int maxFrames) {
        for (int frame = 1; frame <= maxFrames; ++frame) {
            // Only entries added by this step are searched, so a call logged earlier, such as the
            // "start" from setAnimation, is not found. The result is -1 when `maxFrames` steps
            // pass without it.
            size_t before = calls.size();
            state->update(1.0f / 60);
            for (size_t i = before; i < calls.size(); ++i)
                if (calls[i] == what) return frame;
        }
        return -1;
    }

    SkeletonData* data = nullptr;
    std::unique_ptr<AnimationState> state;
    std::vector<std::string> calls;
};

TEST_F(AnimationStateTest, ReadsDurationsSlotsAndSkins) {
    // A duration is the time of the last key, counted from 0: "run" ends with its key at 0.5, not
    // its event at 0.25, and "jump" lasts 1.0 although its first key is at 0.2. No keys give 0.
    EXPECT_FLOAT_EQ(data->findAnimation("run")->duration, 0.5f);
    EXPECT_FLOAT_EQ(data->findAnimation("jump")->duration, 1.0f);
    EXPECT_FLOAT_EQ(data->findAnimation("still")->duration, 0.0f);
    // Parents are stored as indices into `bones`; "root" is entry 0.
    EXPECT_EQ(data->bones[1].parent, 0);
    EXPECT_EQ(data->size, eng::Size(40, 80));

    Skeleton skeleton(data);
    // A new skeleton already wears the attachments its slots name; "hat" names none and starts
    // bare.
    ASSERT_NE(skeleton.findSlot("body")->attachment, nullptr);
    EXPECT_EQ(skeleton.findSlot("body")->attachment->width, 40);
    EXPECT_EQ(skeleton.findSlot("hat")->attachment, nullptr);
    EXPECT_TRUE(skeleton.setSkin("red"));
    // The skin change swaps the worn "body" for the one of the same name in "red", 40 wide to 42.
    EXPECT_EQ(skeleton.findSlot("body")->attachment->width, 42);
    // An unknown skin is refused and the current one stays.
    EXPECT_FALSE(skeleton.setSkin("blue"));
    EXPECT_EQ(skeleton.getSkin()->getName(), "red");
    // The default skin stands behind the current one.
    EXPECT_TRUE(skeleton.setAttachment("hat", "cap"));
    // Both names must be known: first the attachment is wrong, then the slot.
    EXPECT_FALSE(skeleton.setAttachment("hat", "crown"));
    EXPECT_FALSE(skeleton.setAttachment("tail", "cap"));
    // The setup pose takes the cap off again, as "hat" has no attachment in the file.
    skeleton.setToSetupPose();
    EXPECT_EQ(skeleton.findSlot("hat")->attachment, nullptr);
}

TEST_F(AnimationStateTest, CompletesAfterItsDurationScaledByTheTimeScale) {
    struct Case { const char* name; float timeScale; int frame; };
    // Frames are duration / time scale × 60: 1.0 / 2 × 60 = 30 for the second case, 0.5 / 0.5 × 60
    // = 60 for "run". With no duration, "still" completes on the first step.
    for (const Case& c : {Case{"jump", 1, 60}, Case{"jump", 2, 30}, Case{"run", 0.5f, 60}, Case{"still", 1, 1}}) {
        // "jump" is played twice, so without this its earlier completion would be counted again
        // below.
        calls.clear();
        state->setTimeScale(c.timeScale);
        ASSERT_NE(state->setAnimation(0, c.name, false), nullptr);
        EXPECT_EQ(framesUntil(std::string("complete ") + c.name, 200), c.frame) << c.name << " ×" << c.timeScale;
        // Once only, and the last pose holds until replaced.
        for (int i = 0; i < 100; ++i) state->update(1.0f / 60);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("complete ") + c.name), 1) << c.name;
        EXPECT_EQ(state->getCurrent(0)->getAnimationName(), c.name);
    }
}

TEST_F(AnimationStateTest, LoopsCompleteEachTimeAndFireEventsEachLoop) {
    state->setAnimation(0, "run", true);
    // The event falls at 0.25 s and 0.75 s. Looping logs no second "start" and no "end".
    for (int i = 0; i < 60; ++i) state->update(1.0f / 60);  // two loops of 0.5 s
    EXPECT_EQ(calls, (std::vector<std::string>{"start run", "event step", "complete run", "event step",
                                               "complete run"}));
}

TEST_F(AnimationStateTest, QueuedAnimationFollowsAndReplacingEndsTheOld) {
    state->setMix("run", "jump", 0.2f);
    state->setAnimation(0, "run", false);
    TrackEntry* jump = state->addAnimation(0, "jump", false, 0);
    ASSERT_NE(jump, nullptr);
    // The mix is looked up for the pair of the entry before and the queued one.
    EXPECT_FLOAT_EQ(jump->mixDuration, 0.2f);
    EXPECT_EQ(framesUntil("start jump", 100), 30);  // when "run" completes
    EXPECT_EQ(calls, (std::vector<std::string>{"start run", "event step", "complete run", "end run", "start jump"}));

    calls.clear();
    eng::LogCapture log;
    // An unknown name is logged and changes nothing; the list compared below shows that it made no
    // callback either.
    EXPECT_EQ(state->setAnimation(0, "fly", true), nullptr);
    EXPECT_TRUE(log.contains("fly"));
    EXPECT_EQ(state->getCurrent(0)->getAnimationName(), "jump");  // kept
    state->setAnimation(0, "run", true);
    EXPECT_EQ(calls, (std::vector<std::string>{"end jump", "start run"}));
    // Mixes have a direction: only "run" to "jump" was set, so the way back has none.
    EXPECT_EQ(state->getMix("jump", "run"), 0.0f);
}

TEST_F(AnimationStateTest, BrokenSkeletonFilesGiveNull) {
    // In turn: no text, a top level that is no object, an empty bone list, and JSON cut off before
    // its last brace.
    for (const char* json : {"", "[1]", "{\"bones\": []}", "{\"skeleton\": {}"}) {
        eng::LogCapture log;
        EXPECT_EQ(SkeletonData::createFromJsonString(json, 1, "broken"), nullptr) << json;
        EXPECT_TRUE(log.contains("broken")) << json;
    }
    EXPECT_EQ(SkeletonData::createFromJsonFile("res/none.json"), nullptr);
}

}  // namespace
