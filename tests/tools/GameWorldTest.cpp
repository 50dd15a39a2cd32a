// The editor's ornament animation registry: every name, the reversed one-shot crocodile, the
// delays, the shark cut from its images, and frames or sheets that are missing.
#include "tools/GameWorld.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "core/data/FormatString.h"
#include "engine/base/Log.h"
#include "engine/nodes/Animation.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "tests/support/Harness.h"

namespace {

// Tests the static registration without opening an editor. Sprite frames go into one shared cache,
// loadAnimation() builds named animations from them in another, and the tests vary what the first
// holds to see what reaches the second.
class GameWorldTest : public testing_support::Harness {
protected:
    // Levels start at 1, so the default of 0 skips none. Naming a level leaves out its sheet and
    // with it every animation whose frames come from there.
    static void loadSheets(int skipped = 0) {
        for (int level = 1; level <= 24; ++level) {
            if (level == skipped) continue;
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
                formatString("res/image/ornament_%d.plist", level));
        }
    }
    static eng::Animation* animation(const std::string& name) {
        return eng::AnimationCache::getInstance()->getAnimation(name);
    }
    // A member, so it is listening before the test body starts and each test has its own capture.
    eng::LogCapture log;
};

// The order has no meaning. "shark" is the only one that can be made without a sheet, as its
// frames are cut from separate images.
const char* const kNames[] = {
    "bulb", "mummy", "torch", "Korstog", "Spider", "fire", "Crocodile_1", "Crocodile_2", "Nail", "Current", "box",
    "boatAnchor", "blast", "Robot", "Smoking", "vessel", "eruption", "magma", "meteorite", "flower", "Ox",
    "guidepost", "plane", "Wind", "dust", "pirate", "teacup", "poker", "Puppet", "carriage", "Crane", "Spotlight",
    "Lighting", "Petal", "Fireball", "Sword", "Samurai", "Dragon", "Morda", "Funny", "io", "Gift", "Snowman", "Owl",
    "Obelisk", "Bishop", "CnTech", "Resurrection", "PumpkinLantern", "Witch", "Elfin", "Juggle", "PoliceCar",
    "Technology", "Android", "kite", "Flowers", "Crown", "Mushrooms", "Hydrant", "Gundam", "KCNScrew", "MusicBox",
    "PumpkinGhost", "Lollipop", "Monster", "Spyderco", "FlyCats", "Injector", "ClownBox", "Lantern", "Ford", "Drum",
    "Star", "Cyclopia", "MachineMonster", "Rocket", "Alienware", "DustStorm", "Fins", "Pudding", "shark",
};

TEST_F(GameWorldTest, EveryOrnamentAnimationIsRegisteredByName) {
    loadSheets();
    GameWorld::loadAnimation();
    ASSERT_EQ(std::size(kNames), 82u);
    for (const char* name : kNames) EXPECT_NE(animation(name), nullptr) << name;
    // Every listed name was found, so an equal count means that nothing beyond the list was
    // registered.
    EXPECT_EQ(eng::AnimationCache::getInstance()->getAnimationCount(), 82u);
    EXPECT_FALSE(log.contains("missing"));

    // The editor's own rows, where the run's differ.
    auto* frames = eng::SpriteFrameCache::getInstance();
    ASSERT_EQ(animation("bulb")->getFrames().size(), 6u);
    // Frame numbers in file names start at 1, so the entry at index 5 is the frame ending in _6.
    EXPECT_EQ(animation("bulb")->getFrames()[5], frames->getSpriteFrameByName("ornament_1_1_6.png"));
    EXPECT_EQ(animation("Spider")->getFrames().size(), 3u);
    EXPECT_EQ(animation("KCNScrew")->getFrames().size(), 17u);

    // Registering again (the editor set up a second time) replaces each under the same name.
    GameWorld::loadAnimation();
    EXPECT_EQ(eng::AnimationCache::getInstance()->getAnimationCount(), 82u);
}

TEST_F(GameWorldTest, TheCrocodilePlaysOnceEachWayAndDelaysFollowTheTable) {
    loadSheets();
    GameWorld::loadAnimation();
    eng::Animation* forward = animation("Crocodile_1");
    eng::Animation* backward = animation("Crocodile_2");
    ASSERT_TRUE(forward && backward);
    ASSERT_EQ(forward->getFrames().size(), 5u);
    ASSERT_EQ(backward->getFrames().size(), 5u);
    // The same frame objects are expected in reverse order, not equal copies: backward 0 is
    // forward 4, and backward 4 is forward 0.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(backward->getFrames()[i], forward->getFrames()[4 - i]) << i;
    EXPECT_EQ(forward->getFrames()[0], eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("ornament_3_1_1.png"));
    // One loop for each direction, whereas the entries in the table below have -1, which means
    // repeat without end.
    EXPECT_EQ(forward->getLoops(), 1);
    EXPECT_EQ(backward->getLoops(), 1);

    struct Case {
        const char* name;
        float delay;
    } cases[] = {{"magma", 0.2f}, {"Petal", 0.15f}, {"Obelisk", 0.3f}, {"kite", 0.05f},
                 {"bulb", 0.1f},  {"Flowers", 0.2f}, {"Dragon", 0.15f}, {"shark", 0.1f}};
    for (const Case& c : cases) {
        ASSERT_NE(animation(c.name), nullptr) << c.name;
        EXPECT_FLOAT_EQ(animation(c.name)->getDelayPerUnit(), c.delay) << c.name;
        EXPECT_EQ(animation(c.name)->getLoops(), -1) << c.name << " loops forever";
    }
}

TEST_F(GameWorldTest, TheSharkIsTheTopLeftOfEachImage) {
    GameWorld::loadAnimation();  // no sheet at all: only the shark is made
    eng::Animation* shark = animation("shark");
    ASSERT_NE(shark, nullptr);
    ASSERT_EQ(shark->getFrames().size(), 7u);
    for (eng::SpriteFrame* frame : shark->getFrames()) {
        EXPECT_EQ(frame->getRect(), eng::Rect(0, 0, 648, 216));
        ASSERT_NE(frame->getTexture(), nullptr);
        // The texture must be wider than the 648 that is cut from it; otherwise the rectangle
        // would cover the full width and prove no cut.
        EXPECT_GT(frame->getTexture()->getContentSize().width, 648.0f) << "a cut of a larger image";
    }
    // The first and last frames have different textures, so they come from separate images and not
    // from one image used seven times.
    EXPECT_NE(shark->getFrames()[0]->getTexture(), shark->getFrames()[6]->getTexture());
    EXPECT_EQ(eng::AnimationCache::getInstance()->getAnimationCount(), 1u);
}

TEST_F(GameWorldTest, MissingFramesAreLeftOutAndEntriesWithoutFramesNotAdded) {
    // Sheet 24 holds the frames of DustStorm, Fins and Pudding, so those three end up with no
    // frames at all.
    loadSheets(24);
    // Removed after the sheets are loaded, as loading would bring it back. "bulb" then keeps five
    // of its six frames and is still registered.
    eng::SpriteFrameCache::getInstance()->removeSpriteFrameByName("ornament_1_1_6.png");
    GameWorld::loadAnimation();
    ASSERT_NE(animation("bulb"), nullptr);
    EXPECT_EQ(animation("bulb")->getFrames().size(), 5u);
    EXPECT_TRUE(log.contains("animation \"bulb\": 1 of 6 frames missing"));
    for (const char* name : {"DustStorm", "Fins", "Pudding"}) {
        EXPECT_EQ(animation(name), nullptr) << name << ": its sheet is not loaded";
    }
    EXPECT_TRUE(log.contains("animation \"Pudding\": 9 of 9 frames missing"));
    // 82 names less the three without frames leaves 79; "bulb" still counts, because a partly
    // filled animation is kept.
    EXPECT_EQ(eng::AnimationCache::getInstance()->getAnimationCount(), 79u);
}

}  // namespace
