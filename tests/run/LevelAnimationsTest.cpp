/*
 * Checks the animation lists a level gets and the cache that is filled from them. The first group
 * of tests calls levelAnimationSpecs and compares plain data such as keys, frame names, delays and
 * loop flags. The second group sits on the harness, puts two sprite sheets into the frame cache,
 * runs loadLevelAnimations and looks up the finished animations by key. The sheets have to be
 * loaded first, because a frame that is not found is left out of its animation.
 */
#include "run/LevelAnimations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Animation.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "tests/support/Harness.h"

namespace {

// Gives a pointer into the vector it was passed, so the vector has to outlive the result. The
// first match wins, and a key that is absent gives nullptr.
const LevelAnimationSpec* find(const std::vector<LevelAnimationSpec>& entries, const std::string& key) {
    for (const LevelAnimationSpec& entry : entries) {
        if (entry.key == key) return &entry;
    }
    return nullptr;
}

std::vector<std::string> names(const LevelAnimationSpec& entry) {
    std::vector<std::string> out;
    for (const AnimationFrameRef& ref : entry.frames) out.push_back(ref.name);
    return out;
}

// Keeps the order of the entries, so a comparison with the result pins down the sequence as well
// as the set of keys.
std::vector<std::string> keys(const std::vector<LevelAnimationSpec>& entries) {
    std::vector<std::string> out;
    for (const LevelAnimationSpec& entry : entries) out.push_back(entry.key);
    return out;
}

TEST(LevelAnimationsTest, LevelsWithoutOrnamentsGetOnlyTheSharedEntries) {
    const std::vector<std::string> shared = {"pickEffect", "roleDeath", "roleRevive"};
    for (int level : {0, 4, 25, -1}) {
        EXPECT_EQ(keys(levelAnimationSpecs(level, 1)), shared) << "level " << level;
    }
    EXPECT_EQ(keys(levelAnimationSpecs(1, 1)),
              (std::vector<std::string>{"pickEffect", "roleDeath", "roleRevive", "bulb", "mummy", "torch", "Korstog"}));
}

TEST(LevelAnimationsTest, RoleDeathUsesTheRolesOwnFirstFramesAndReviveIsItBackwards) {
    std::vector<LevelAnimationSpec> entries = levelAnimationSpecs(0, 3);
    const LevelAnimationSpec* death = find(entries, "roleDeath");
    const LevelAnimationSpec* revive = find(entries, "roleRevive");
    ASSERT_TRUE(death && revive);
    std::vector<std::string> expected = {"roleDeath_3_1.png", "roleDeath_3_2.png", "roleDeath_3_3.png",
                                         "roleDeath_3_4.png"};
    // Frames 5 to 14 carry no role number, so they do not depend on the role: 4 own frames and 10
    // common ones make 14.
    for (int i = 5; i <= 14; ++i) expected.push_back("roleDeath_" + std::to_string(i) + ".png");
    EXPECT_EQ(names(*death), expected);
    EXPECT_EQ(death->delay, 0.05f);
    EXPECT_FALSE(death->loopForever);
    // Reverse iterators turn the expected list round: the revive starts at roleDeath_14.png and
    // ends at roleDeath_3_1.png.
    EXPECT_EQ(names(*revive), std::vector<std::string>(expected.rbegin(), expected.rend()));
    EXPECT_EQ(revive->delay, 0.1f);
    EXPECT_FALSE(revive->loopForever);

    const LevelAnimationSpec* pick = find(entries, "pickEffect");
    ASSERT_TRUE(pick);
    ASSERT_EQ(pick->frames.size(), 4u);
    EXPECT_EQ(pick->frames[3].name, "image/RoleEffect/pickEffect_4.png");
    EXPECT_EQ(pick->frames[3].cut, eng::Size(403, 403)) << "an image file cut at its origin";
}

TEST(LevelAnimationsTest, OrnamentEntriesFollowTheTable) {
    struct Case {
        int level;
        const char* key;
        std::vector<std::string> frames;
        float delay;
        bool loopForever;
    };
    // Spider_1 and Spider_2 use the same three frames in opposite order. Skipmatch_3 has frame
    // names starting with over_, so names cannot be derived from the level number and the ornament
    // prefix alone.
    const Case cases[] = {
        {1, "torch", {"ornament_1_3_1.png", "ornament_1_3_2.png", "ornament_1_3_3.png", "ornament_1_3_4.png",
                      "ornament_1_3_5.png"}, 0.1f, true},
        {2, "Spider_1", {"ornament_2_1_1.png", "ornament_2_1_2.png", "ornament_2_1_3.png"}, 0.2f, false},
        {2, "Spider_2", {"ornament_2_1_3.png", "ornament_2_1_2.png", "ornament_2_1_1.png"}, 0.2f, false},
        {3, "Crocodile_2", {"ornament_3_1_5.png", "ornament_3_1_4.png", "ornament_3_1_3.png", "ornament_3_1_2.png",
                            "ornament_3_1_1.png"}, 0.1f, false},
        {3, "Skipmatch_3", {"over_3_1.png", "over_3_2.png", "over_3_3.png"}, 0.05f, true},
        {9, "pirate", {"ornament_9_6_1.png", "ornament_9_6_2.png", "ornament_9_6_3.png"}, 0.2f, true},
        {12, "Dragon", {"ornament_12_4_1.png", "ornament_12_4_2.png", "ornament_12_4_3.png", "ornament_12_4_4.png"},
         0.15f, true},
    };
    for (const Case& c : cases) {
        std::vector<LevelAnimationSpec> entries = levelAnimationSpecs(c.level, 1);
        const LevelAnimationSpec* entry = find(entries, c.key);
        ASSERT_TRUE(entry) << c.key;
        EXPECT_EQ(names(*entry), c.frames) << c.key;
        EXPECT_EQ(entry->delay, c.delay) << c.key;
        EXPECT_EQ(entry->loopForever, c.loopForever) << c.key;
    }

    std::vector<LevelAnimationSpec> level5 = levelAnimationSpecs(5, 1);
    const LevelAnimationSpec* shark = find(level5, "shark");
    ASSERT_TRUE(shark);
    ASSERT_EQ(shark->frames.size(), 7u);
    EXPECT_EQ(shark->frames[6].name, "image/Mark/shark_7.png");
    EXPECT_EQ(shark->frames[6].cut, eng::Size(648, 216));
    EXPECT_FALSE(shark->loopForever);
    // back() relies on MusicBox being the last entry of level 19. On the next line the temporary
    // list lives until the end of the full expression, which is long enough for the pointer from
    // find.
    EXPECT_EQ(levelAnimationSpecs(19, 1).back().frames.size(), 8u) << "MusicBox";
    EXPECT_EQ(find(levelAnimationSpecs(19, 1), "KCNScrew")->frames.size(), 17u);
}

}  // namespace

namespace {

class LevelAnimationCacheTest : public testing_support::Harness {
protected:
    // The base set-up runs first. Of the ornament sheets only that of level 1 is loaded, which is
    // what lets the level 2 test see missing frames.
    void SetUp() override {
        Harness::SetUp();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/gaming/ui/roleDeath.plist");
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/image/ornament_1.plist");
    }
    void TearDown() override {
        // Autoreleased objects are let go while the harness is still up; the base tear-down comes
        // last.
        eng::AutoreleasePool::getInstance()->clear();
        Harness::TearDown();
    }
    eng::LogCapture log;
};

TEST_F(LevelAnimationCacheTest, LevelOneFillsTheCacheByKey) {
    // The result counts the animations added: 3 shared ones and the 4 of level 1.
    EXPECT_EQ(loadLevelAnimations(1, 3), 7);
    eng::AnimationCache* cache = eng::AnimationCache::getInstance();
    struct Case {
        const char* key;
        size_t frames;
        float delay;
        int loops;
    };
    // Looping forever is stored as -1 loops and a single run as 1.
    const Case cases[] = {
        {"pickEffect", 4, 0.05f, 1}, {"roleDeath", 14, 0.05f, 1}, {"roleRevive", 14, 0.1f, 1},
        {"bulb", 2, 0.1f, -1},       {"torch", 5, 0.1f, -1},      {"Korstog", 10, 0.1f, -1},
    };
    for (const Case& c : cases) {
        eng::Animation* animation = cache->getAnimation(c.key);
        ASSERT_NE(animation, nullptr) << c.key;
        EXPECT_EQ(animation->getFrames().size(), c.frames) << c.key;
        EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), c.delay) << c.key;
        EXPECT_EQ(animation->getLoops(), c.loops) << c.key;
    }
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    eng::Animation* death = cache->getAnimation("roleDeath");
    eng::Animation* revive = cache->getAnimation("roleRevive");
    // These compare pointers: the animations refer to the very frames in the frame cache, and the
    // revive shares its frames with the death.
    EXPECT_EQ(death->getFrames().front(), frames->getSpriteFrameByName("roleDeath_3_1.png"));
    EXPECT_EQ(death->getFrames().back(), frames->getSpriteFrameByName("roleDeath_14.png"));
    EXPECT_EQ(revive->getFrames().front(), death->getFrames().back());
    EXPECT_EQ(cache->getAnimation("pickEffect")->getFrames()[0]->getRect(), eng::Rect(0, 0, 403, 403));
    EXPECT_FALSE(log.contains("missing"));
}

// The three that remain are pickEffect, cut from image files, and the two role animations, which
// keep their common frames 5 to 14.
TEST_F(LevelAnimationCacheTest, MissingFramesAreLeftOutAndEmptyEntriesNotAdded) {
    // Role 9 has no frames of its own in the sheet; level 2's ornament sheet is not loaded.
    EXPECT_EQ(loadLevelAnimations(2, 9), 3);
    eng::AnimationCache* cache = eng::AnimationCache::getInstance();
    ASSERT_NE(cache->getAnimation("roleDeath"), nullptr);
    EXPECT_EQ(cache->getAnimation("roleDeath")->getFrames().size(), 10u);
    EXPECT_EQ(cache->getAnimation("Spider_1"), nullptr);
    EXPECT_EQ(cache->getAnimation("fire"), nullptr);
    // 4 of 14 missing leaves the 10 frames checked above, while 3 of 3 missing leaves nothing, so
    // that entry gets no animation in the cache.
    EXPECT_TRUE(log.contains("animation \"roleDeath\": 4 of 14 frames missing"));
    EXPECT_TRUE(log.contains("animation \"Spider_2\": 3 of 3 frames missing"));
}

}  // namespace
