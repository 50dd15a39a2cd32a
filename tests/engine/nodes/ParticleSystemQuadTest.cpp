/*
 * Loads particle effects from plist files and follows them through their life in a running scene.
 * A small burst written as a fixture gives known times, so stepping the scene shows when emission
 * stops, when the last particle dies and whether the node then leaves its parent. Files that are
 * missing or hold no settings must give null and a log line, and the sample effects must come with
 * a texture.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

namespace {

class ParticleSystemQuadTest : public testing_support::Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        // 40 particles a second for 0.25 s makes about 10, so the limit of 20 is not reached and
        // time alone ends the burst.
        writeFixture("res/fx/burst.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><integer>20</integer>
  <key>duration</key><real>0.25</real>
  <key>particleLifespan</key><real>0.5</real>
  <key>emissionRate</key><real>40</real>
  <key>speed</key><real>100</real>
  <key>startParticleSize</key><real>8</real>
  <key>startColorAlpha</key><real>1</real>
  <key>blendFuncSource</key><integer>770</integer>
  <key>blendFuncDestination</key><integer>1</integer>
</dict></plist>)");
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
    }
    eng::Scene* scene = nullptr;
};

TEST_F(ParticleSystemQuadTest, BurstEndsAndRemovesItselfWhenAsked) {
    for (bool autoRemove : {true, false}) {
        auto* burst = eng::ParticleSystemQuad::create("res/fx/burst.plist");
        ASSERT_NE(burst, nullptr);
        EXPECT_TRUE(burst->isAdditive());
        burst->setAutoRemoveOnFinish(autoRemove);
        burst->setPositionType(eng::ParticleSystem::PositionType::GROUPED);
        scene->addChild(burst, 0, 77);
        step(10);
        EXPECT_TRUE(burst->isActive());
        EXPECT_GT(burst->getParticleCount(), 0);
        step(10);  // past its 0.25 s
        EXPECT_FALSE(burst->isActive());
        step(40);  // past the last particle's 0.5 s of life
        // The burst has had 60 steps by now, about 1 s, against 0.25 + 0.5 = 0.75 s for the last
        // particle to die. The child must be gone exactly when removal was asked for.
        EXPECT_EQ(scene->getChildByTag(77) != nullptr, !autoRemove) << autoRemove;
        // The pass without automatic removal leaves its burst in the scene, so it is taken out
        // here.
        scene->removeChildByTag(77);
    }
}

TEST_F(ParticleSystemQuadTest, MissingOrEmptyFilesGiveNull) {
    writeFixture("res/fx/empty.plist", "<plist><dict></dict></plist>");
    for (const char* file : {"res/fx/none.plist", "res/fx/empty.plist"}) {
        // A new capture for each file, so the first file's log line cannot satisfy the check for
        // the second.
        eng::LogCapture log;
        EXPECT_EQ(eng::ParticleSystemQuad::create(file), nullptr) << file;
        EXPECT_FALSE(log.lines().empty()) << file;
    }
}

TEST_F(ParticleSystemQuadTest, SampleEffectsLoadWithTheirTexture) {
    for (const char* file : {"gaming/particle/tap.plist", "res/gaming/particle/boom.plist",
                             "res/gaming/particle/slide.plist", "gaming/particle/bang.plist",
                             "gaming/particle/LostHerat.plist", "gaming/particle/Start.plist"}) {
        auto* effect = eng::ParticleSystemQuad::create(file);
        ASSERT_NE(effect, nullptr) << file;
        EXPECT_NE(effect->getTexture(), nullptr) << file;
    }
}

}  // namespace
