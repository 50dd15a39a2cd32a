/*
 * Loads skeletons from JSON whose members have the wrong type and checks what is left of them. The
 * first test runs a table of cases through one loop: load, inspect the result with the case's own
 * function, look for the expected log line, then pose the skeleton. The second covers the limit of
 * that tolerance, where no bone can be read and both the string loader and the node's file loader
 * give null.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/base/Log.h"
#include "engine/spine/SkeletonAnimation.h"
#include "engine/spine/SkeletonData.h"
#include "tests/support/Harness.h"

namespace {

using namespace eng::spine;

class SkeletonDataTest : public testing_support::Harness {};

// Members of another type (a string for a number, an array for a string, a number for an
// object) read as their defaults and parts that are no object are skipped, each with a log line
// naming the file and the member; the skeleton keeps what it could read.
TEST_F(SkeletonDataTest, MembersOfTheWrongTypeGiveAPartialSkeletonAndALogLine) {
    // `logged` is one line the case must produce; its JSON may hold further wrong members that log
    // lines of their own. `check` returns void because the ASSERT macros need that, and a failed
    // one leaves only the function, not the loop.
    struct Case {
        const char* name;
        const char* json;
        const char* logged;
        std::function<void(const SkeletonData&)> check;
    };
    // Every case has at least one bone that is an object, if only {}, because a skeleton without
    // bones is refused.
    const Case cases[] = {
        {"a string for a length", R"({"bones": [{"length": ""}]})", "member \"length\" is a string",
         [](const SkeletonData& d) {
             ASSERT_EQ(d.bones.size(), 1u);
             EXPECT_EQ(d.bones[0].length, 0);
         }},
        {"an object for the slots", R"({"bones": [{}], "slots": {"": 4}})", "member \"slots\" is an object",
         [](const SkeletonData& d) { EXPECT_TRUE(d.slots.empty()); }},
        {"arrays for names", R"({"bones": [{"name": "root"}, {"name": ["hip"], "parent": [0]}],
                                 "slots": [{"name": "s", "bone": [], "attachment": 4, "color": 7}, 5]})",
         "member \"name\" is an array",
         [](const SkeletonData& d) {
             // The second bone is kept with its bad members at their defaults: no name, and -1 for
             // no parent.
             ASSERT_EQ(d.bones.size(), 2u);
             EXPECT_EQ(d.bones[1].name, "");
             EXPECT_EQ(d.bones[1].parent, -1);
             // The 5 in the slot list is dropped, while the slot before it stays and its color 7
             // reads as opaque white.
             ASSERT_EQ(d.slots.size(), 1u);
             EXPECT_EQ(d.slots[0].attachmentName, "");
             EXPECT_EQ(d.slots[0].color, eng::Color4B(255, 255, 255, 255));
         }},
        {"numbers for attachments", R"({"bones": [{}], "slots": [{"name": "s"}],
                                        "skins": {"default": {"s": {"a": 5, "b": {"width": "w", "height": 10}}}, "red": 1}})",
         "attachment \"a\" is a number, not an object: skipped",
         [](const SkeletonData& d) {
             // "red" is a number and is dropped whole, leaving the default skin.
             ASSERT_EQ(d.skins.size(), 1u);
             const Skin* skin = d.getDefaultSkin();
             ASSERT_NE(skin, nullptr);
             EXPECT_EQ(skin->getAttachment(0, "a"), nullptr);
             ASSERT_NE(skin->getAttachment(0, "b"), nullptr);
             // Damage stays with the member: "a" is skipped, while "b" loses only its width and
             // keeps its height of 10.
             EXPECT_EQ(skin->getAttachment(0, "b")->width, 0);
             EXPECT_EQ(skin->getAttachment(0, "b")->height, 10);
         }},
        {"a number for the slot's attachments", R"({"bones": [{}], "slots": [{"name": "s"}],
                                                   "skins": [{"name": "default", "attachments": {"s": 3}}, 2]})",
         "the attachments of slot \"s\" is a number",
         [](const SkeletonData& d) {
             // Here the skins are a list of named objects, not an object keyed by name; both forms
             // are read. The skin survives without entries.
             ASSERT_EQ(d.skins.size(), 1u);
             EXPECT_TRUE(d.skins[0].getEntries().empty());
         }},
        {"a number for the skeleton and the animations' parts", R"({"skeleton": 5, "bones": [{}],
             "animations": {"walk": [1], "run": {"events": [{"time": "x", "name": 1}, 3]}}})",
         "member \"skeleton\" is a number",
         [](const SkeletonData& d) {
             // "walk" is a list and is dropped. "run" keeps its first event, at time 0 in place of
             // "x", and loses the 3.
             ASSERT_EQ(d.animations.size(), 1u);
             EXPECT_EQ(d.animations[0].name, "run");
             ASSERT_EQ(d.animations[0].events.size(), 1u);
             EXPECT_EQ(d.animations[0].events[0].time, 0);
         }},
    };
    for (const Case& c : cases) {
        // Names the case in failures reported from inside `check`.
        SCOPED_TRACE(c.name);
        eng::LogCapture log;
        SkeletonData* data = SkeletonData::createFromJsonString(c.json, 1, "typed.json");
        ASSERT_NE(data, nullptr);
        c.check(*data);
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_TRUE(log.contains("\"typed.json\""));
        // Posed and measured, as a scene shows it.
        Skeleton skeleton(data);
        // The results are ignored on purpose: no case has a usable "red" skin and only one has a
        // "b", so for the rest these calls must cope with unknown names.
        skeleton.setSkin("red");
        skeleton.setAttachment("s", "b");
    }
}

TEST_F(SkeletonDataTest, BonesThatAreNoObjectsLeaveNoSkeleton) {
    // The list is not empty, but neither entry is an object, so no bone is left.
    writeFixture("res/typed.json", R"({"bones": [3, "root"], "slots": [{"name": "s"}],
                                       "skins": {"default": {"s": {"a": {"width": 4, "height": 4}}}}})");
    writeFixture("res/typed.atlas", "typed.png\nsize: 4,4\n");
    eng::LogCapture log;
    // The fixture is read back as text, so both loaders are given the same JSON.
    EXPECT_EQ(SkeletonData::createFromJsonString(Harness::readFile(fixtureDir() + "res/typed.json"), 1, "typed.json"),
              nullptr);
    EXPECT_TRUE(log.contains("no bones"));
    EXPECT_EQ(SkeletonAnimation::createWithJsonFile("res/typed.json", "res/typed.atlas"), nullptr);
}

}  // namespace
