/*
 * Checks an animated portrait that plays four runs of pictures with a pause after each, while it
 * bobs up and down. A sprite sheet is put in the frame cache first, then place() creates the
 * portrait in the scene, and the tests step time and look at the picture shown or the position.
 * Pictures are recognised by comparing the sprite's frame with the cached ones, so the timing test
 * can compare names. The last case uses a portrait without any pictures.
 */
#include "dialogs/GamePlayerPet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ui/GameHelper.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::SceneHarness;

class GamePlayerPetTest : public SceneHarness {
protected:
    // The start at (300, 200) is the base that the bob test measures from. The scene owns the
    // portrait from here on.
    GamePlayerPet* place(int portraitId) {
        GamePlayerPet* pet = GamePlayerPet::create(portraitId);
        EXPECT_NE(pet, nullptr);
        pet->setPosition({300, 200});
        scene->addChild(pet);
        return pet;
    }

    // Turns the shown frame back into its file name by trying each picture of portrait 10; an
    // empty result means that none of them is showing.
    static std::string shownFrame(const GamePlayerPet* pet) {
        eng::SpriteFrame* frame = pet->getPortraitSprite()->getSpriteFrame();
        auto* cache = eng::SpriteFrameCache::getInstance();
        // Last picture number of each run. Numbering starts at 101, so 108 means 8 pictures and
        // 116 means 16.
        const int last[] = {108, 116, 108, 111};
        for (int part = 1; part <= 4; ++part) {
            for (int k = 101; k <= last[part - 1]; ++k) {
                std::string name = GamePlayerPet::frameName(10, part, k);
                if (frame && cache->getSpriteFrameByName(name) == frame) return name;
            }
        }
        return "";
    }

};

TEST_F(GamePlayerPetTest, EveryRolesPortraitFramesAndTheRingExist) {
    for (int pet : GameHelper::getRolePetIdSort()) {
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(formatString("res/Player/Player%d.plist", pet));
    }
    // Capturing starts after the sheets are loaded, so only lines logged while the portraits are
    // made can fail the test.
    eng::LogCapture log;
    for (int pet : GameHelper::getRolePetIdSort()) {
        GamePlayerPet* portrait = place(pet);
        EXPECT_EQ(portrait->getFrames(1).size(), 8u) << pet;
        EXPECT_EQ(portrait->getFrames(2).size(), 16u) << pet;
        EXPECT_EQ(portrait->getFrames(3).size(), 8u) << pet;
        EXPECT_EQ(portrait->getFrames(4).size(), 11u) << pet;
        ASSERT_NE(portrait->getRing(), nullptr);
        EXPECT_GT(portrait->getRing()->getContentSize().width, 0);
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(GamePlayerPetTest, OneCycleOfFramesAndPausesLasts544Seconds) {
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/Player/Player10.plist");
    GamePlayerPet* pet = place(10);
    EXPECT_EQ(shownFrame(pet), "player10_normal1_101.png");
    // Sample each frame's middle: 0.08 s (4.8 frames) a picture, 0.5 s (30 frames) after each run.
    std::vector<std::string> expected;
    std::vector<std::string> seen;
    double t = 0;
    auto sampleUntil = [&](double time) {
        // Steps are whole frames, and t counts the frames really stepped, so rounding errors do
        // not pile up. The first middle, 0.04 s, is 2.4 frames and becomes 2; the next, 0.12 s,
        // then needs 5.2 and becomes 5, which makes 7 in all against an exact 7.2.
        const int frames = static_cast<int>(std::lround((time - t) * 60));
        step(frames);
        t += frames / 60.0;
    };
    const int lengths[] = {8, 16, 8, 11};
    double start = 0;
    for (int part = 1; part <= 4; ++part) {
        for (int k = 0; k < lengths[part - 1]; ++k) {
            sampleUntil(start + (k + 0.5) * 0.08);
            expected.push_back(GamePlayerPet::frameName(10, part, 101 + k));
            seen.push_back(shownFrame(pet));
        }
        start += lengths[part - 1] * 0.08;
        sampleUntil(start + 0.25);  // the pause holds the run's last picture
        expected.push_back(GamePlayerPet::frameName(10, part, 100 + lengths[part - 1]));
        seen.push_back(shownFrame(pet));
        start += 0.5;
    }
    // 43 pictures at 0.08 s make 3.44 s, and four pauses of 0.5 s add 2 s.
    EXPECT_NEAR(start, 5.44, 1e-9);
    sampleUntil(5.44 + 0.04);  // the next cycle starts again
    expected.push_back("player10_normal1_101.png");
    seen.push_back(shownFrame(pet));
    EXPECT_EQ(seen, expected);
}

TEST_F(GamePlayerPetTest, TheBobEndsWhereItStartedWithoutDrift) {
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/Player/Player10.plist");
    GamePlayerPet* pet = place(10);
    // One bob takes 0.8 s: 0.4 s for down and back, 0.2 s up by 10 and 0.2 s back. With the 99
    // bobs below that makes 100, enough for a small error per bob to show.
    advance(0.4);
    EXPECT_NEAR(pet->getPositionY(), 200, 1e-3) << "down 10 and back";
    advance(0.2);
    EXPECT_NEAR(pet->getPositionY(), 210, 1e-3);
    advance(0.2);
    EXPECT_NEAR(pet->getPositionY(), 200, 1e-3);
    advance(0.8 * 99);
    EXPECT_NEAR(pet->getPositionX(), 300, 1e-3);
    EXPECT_NEAR(pet->getPositionY(), 200, 1e-3) << "after 100 cycles";
}

TEST_F(GamePlayerPetTest, MissingFramesAreLeftOutAndWithoutAnyOnlyTheRingShows) {
    eng::LogCapture log;
    GamePlayerPet* pet = place(99);
    for (int part = 1; part <= 4; ++part) EXPECT_TRUE(pet->getFrames(part).empty());
    EXPECT_EQ(pet->getPortraitSprite()->getSpriteFrame(), nullptr);
    ASSERT_NE(pet->getRing(), nullptr);
    int leftOut = 0;
    // Each matching line adds 1, since the comparison yields a bool.
    for (const std::string& line : log.lines()) leftOut += line.find("GamePlayerPet:") != std::string::npos;
    EXPECT_EQ(leftOut, 4) << "one line for each run";
    advance(6);  // nothing to animate, nothing breaks
    EXPECT_EQ(pet->getPortraitSprite()->getSpriteFrame(), nullptr);
}

}  // namespace
