/*
 * Checks the path of a video's result from the Java callback to the screens that listen for it.
 * The fixture records the names of the notifications it hears, and the tests call the JNI entry
 * directly, then move the harness clock on. The result is delivered by the frame loop after a
 * delay, so a scene has to be running first.
 */
#include "core/services/AdsMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/platform/JniEntries.h"
#include "core/ui/EventNames.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

namespace {

class AdsMgrTest : public testing_support::Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        for (const char* name : {kNotificationVideoCompleted, kNotificationVideoClose}) {
            // The callback captures the fixture, so TearDown must remove it before the fixture is
            // gone.
            eng::NotificationCenter::getInstance()->addObserver(
                this, [this, name](eng::Ref*) { heard.push_back(name); }, name, nullptr);
        }
    }
    void TearDown() override {
        eng::NotificationCenter::getInstance()->removeAllObservers(this);
        Harness::TearDown();
    }
    std::vector<std::string> heard;
};

TEST_F(AdsMgrTest, WithoutTheJavaSideNoVideoIsReadyOrStarted) {
    AdsMgr* ads = AdsMgr::getInstance();
    EXPECT_FALSE(ads->isVideoReady());
    EXPECT_FALSE(ads->isVideoReady("unity"));
    EXPECT_FALSE(ads->showVideo());
    EXPECT_FALSE(ads->isInterstitialReady());
    EXPECT_FALSE(ads->isSplashReady(""));
    EXPECT_TRUE(heard.empty());
}

TEST_F(AdsMgrTest, AWatchedVideoReachesTheScreenThatObservesIt) {
    runScene(eng::Scene::create());
    Java_com_framework_common_AdsMgr_nativeVideoCompleted(nullptr, nullptr, JNI_TRUE);
    advance(0.15);
    EXPECT_TRUE(heard.empty()) << "the reward comes 0.2 s later, in the frame loop";
    // The total is now 0.25 s, past the 0.2 s delay.
    advance(0.1);
    EXPECT_EQ(heard, (std::vector<std::string>{kNotificationVideoCompleted}));
    // A further second shows that the reward is given once and does not repeat.
    advance(1.0);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(AdsMgrTest, AVideoClosedEarlyGivesNoReward) {
    runScene(eng::Scene::create());
    Java_com_framework_common_AdsMgr_nativeVideoCompleted(nullptr, nullptr, JNI_FALSE);
    advance(0.3);
    EXPECT_EQ(heard, (std::vector<std::string>{kNotificationVideoClose}));
}

}  // namespace
