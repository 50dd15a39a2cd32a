/*
 * Drives the application delegate through launch, boot, backgrounding and return, and checks the
 * traces it leaves: scenes, stored settings, gold, audio calls and notifications. Two kinds of
 * time are at work. Frames advance through step(), 1/60 s apiece, and move scenes and delayed
 * steps; for longer absences eng::Clock is shifted or a stored stamp is backdated, so nothing
 * waits for real seconds. A return to the foreground does part of its work at once and the rest
 * 0.2 s later, which is why it is often followed by step(12).
 */
#include <gtest/gtest.h>

#include <string>

#include "chartmode/GameMapsLayer2.h"
#include "core/app/AppDelegate.h"
#include "core/app/LaunchScene.h"
#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "dialogs/GameOverUI.h"
#include "dialogs/StopUI.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/input/GLView.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/Transition.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "menus/GameHeadphoneLayer.h"
#include "menus/GameMenuScene.h"
#include "menus/GameStartLayer.h"
#include "engine/input/EventDispatcher.h"
#include "run/GameMapsLayer.h"
#include "run/NoteObj.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"
#include "tests/support/RunFixture.h"

namespace {

using testing_support::Harness;
using testing_support::NotificationRecorder;

eng::UserDefault* settings() { return eng::UserDefault::getInstance(); }

// The payload travels as an untyped pointer, so the caller must pass the type the event's
// listeners expect, such as the NoteObj sent with kEventPause.
void post(const char* name, void* payload) {
    eng::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, payload);
}

int audioCalls(const std::string& op) {
    int n = 0;
    for (const auto& call : eng::AudioEngine::getCallLog()) n += call.op == op;
    return n;
}

class AppDelegateTest : public testing_support::AppHarness {
protected:
    // A song-level run: scene 126 holding a play layer 125, the tutorial level unless
    // "isTutorial" is stored true.
    GameMapsLayer* runSongLevel() {
        // The stored flag decides which assets are loaded here, so a test has to set it before
        // calling.
        testing_support::loadRunAssets(settings()->getBoolForKey("isTutorial", false) ? 1 : 0);
        eng::Scene* scene = GameMapsLayer::createScene(testing_support::fixtureLevel());
        runScene(scene);
        return dynamic_cast<GameMapsLayer*>(scene->getChildByTag(125));
    }
};

TEST_F(AppDelegateTest, LaunchSetsTheStageAndCountsTheLaunch) {
    // Seeded with 3, so that 4 proves the launch adds one to the stored count rather than setting
    // it.
    settings()->setIntegerForKey("IN_GAME_NUMS", 3);
    launch();
    auto* director = eng::Director::getInstance();
    EXPECT_EQ(settings()->getIntegerForKey("IN_GAME_NUMS"), 4);
    EXPECT_EQ(settings()->getIntegerForKey("IS_INGAME"), 1);
    EXPECT_EQ(director->getDesignResolutionSize(), eng::Size(1136, 640));
    EXPECT_EQ(director->getResolutionPolicy(), eng::ResolutionPolicy::FIXED_WIDTH);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(director->isDisplayStats());
    ASSERT_NE(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->getOpenGLView()->getViewName(), "Blenvik");
    EXPECT_EQ(eng::FileUtils::getInstance()->getSearchPaths(),
              (std::vector<std::string>{"csv/", "json/", "fonts/", "sound/", "res/", "res/common/", "res/scene/"}));
    const GLContextAttrs& gl = AppDelegate::getGLContextAttrs();
    EXPECT_EQ(gl.redBits + gl.greenBits + gl.blueBits + gl.alphaBits, 32);
    EXPECT_EQ(gl.depthBits, 24);
    EXPECT_EQ(gl.stencilBits, 8);
    EXPECT_EQ(AppDelegate::getInstance(), app);
}

// Writes cut short by a kill in an earlier run leave their temporary files; the launch removes
// those, and only those: not another program's, not one this process is writing.
TEST_F(AppDelegateTest, LaunchRemovesTheTemporariesOfInterruptedWritesOfEarlierRuns) {
    const std::string earlier[] = {writeWritable("userdataVelvo.dt.tmp-a1B2c3", "half a save"),
                                   writeWritable("UserDefault.json.tmp-Zz9yX8", "{\"IN_GA")};
    const std::string kept[] = {writeWritable("notes.tmp-12", "not ours"), writeWritable("userdataVelvo.dt.bad-1", "x"),
                                writeWritable("userdataVelvo.dt.tmp-n0w0n0", "this process")};
    for (const std::string& path : earlier) ageFile(path, 3600);
    // These two are as old as the leftovers, so their names alone must save them: one belongs to
    // another program, the other lacks ".tmp-". The third has a matching name and is saved by its
    // fresh time.
    ageFile(kept[0], 3600);
    ageFile(kept[1], 3600);
    eng::LogCapture log;
    launch();
    auto* files = eng::FileUtils::getInstance();
    for (const std::string& path : earlier) EXPECT_FALSE(files->isFileExist(path)) << path;
    for (const std::string& path : kept) EXPECT_TRUE(files->isFileExist(path)) << path;
    EXPECT_TRUE(log.contains("removed 2 temporary files of interrupted writes from " + writableDir()));
}

// launch image 1 s -> headphone notice 4 s -> 1 s fade -> title
TEST_F(AppDelegateTest, BootFromLaunchToTheTitleFrameByFrame) {
    launch();
    auto* director = eng::Director::getInstance();
    // The first frame starts the launch scene. It is still there at frame 60 and covered at frame
    // 61, 60 frames after it appeared.
    step(1);
    ASSERT_NE(runningLayer<LaunchScene>(), nullptr);
    step(59);
    EXPECT_NE(runningLayer<LaunchScene>(), nullptr) << "the launch image shows 1 s";
    step(1);
    ASSERT_NE(runningLayer<GameHeadphoneLayer>(), nullptr);
    EXPECT_EQ(director->getSceneCount(), 2u);  // pushed above the launch scene

    // The notice appeared at frame 61; it holds through frame 300 and the fade starts at 301,
    // which is 240 frames or 4 s.
    step(239);
    EXPECT_NE(runningLayer<GameHeadphoneLayer>(), nullptr) << "the notice shows 4 s";
    step(1);
    // During a fade the running scene is the transition, so the title layer has to be looked for
    // in its incoming scene; runningLayer finds it once the fade is over.
    auto* fade = dynamic_cast<eng::TransitionFade*>(director->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 1.0f);
    EXPECT_NE(layerOf<GameStartLayer>(fade->getInScene()), nullptr);
    ASSERT_TRUE(advanceUntil([&] { return runningLayer<GameStartLayer>() != nullptr; }, 1.1));
    EXPECT_EQ(director->getSceneCount(), 2u);  // the launch scene stays beneath
}

TEST_F(AppDelegateTest, LaunchImageCoversTheScreenAndCrops) {
    struct Case {
        float frameW, frameH;
        float scale;  // the 1280 x 800 sample image
    } cases[] = {
        {1136, 640, 0.8875f},             // 1136 / 1280 = 0.8875, 640 / 800 = 0.8: width wins
        {1024, 768, 852.0f / 800.0f},     // visible 1136 x 852: height wins
    };
    for (const Case& c : cases) {
        // Set before the scene is built, since the layout is read without a step. With the width
        // held at 1136, a 1024 x 768 frame gives a visible height of 768 x 1136 / 1024 = 852.
        eng::Director::getInstance()->setFrameSize(c.frameW, c.frameH);
        eng::Scene* scene = LaunchScene::createScene();
        auto* layer = layerOf<LaunchScene>(scene);
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(layer->getChildrenCount(), 1u);
        auto* image = dynamic_cast<eng::Sprite*>(layer->getChildren().front());
        ASSERT_NE(image, nullptr);
        // The larger ratio scales both axes, so the image overhangs on the other one: at 1136 x
        // 640 it is 800 x 0.8875 = 710 high, 70 more than the screen; at 1136 x 852 it is 1280 x
        // 1.065 = 1363.2 wide.
        EXPECT_NEAR(image->getScale(), c.scale, 1e-5) << c.frameW << "x" << c.frameH;
        eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        EXPECT_EQ(image->getPosition(), eng::Vec2(visible.width / 2, visible.height / 2));
        EXPECT_FALSE(layer->addDownObbUI());
    }
}

TEST_F(AppDelegateTest, BackgroundPausesASongLevelOnlyWhenNothingCoversIt) {
    struct Case {
        const char* what;
        bool tutorialDone;
        int coverTag;  // 0, 127 (pause screen) or 128 (results)
        bool chart;    // a chart run's layer instead of a song level's
        bool paused;
    } cases[] = {
        {"open run after the tutorial", true, 0, false, true},
        {"open chart run", true, 0, true, true},
        {"pause screen open", true, 127, false, false},
        {"results open", true, 128, false, false},
        {"tutorial not done", false, 0, false, false},
    };
    app = new AppDelegate();
    for (const Case& c : cases) {
        settings()->setBoolForKey("isTutorial", c.tutorialDone);
        PlayLayerControl* layer = nullptr;
        if (c.chart) {
            eng::Scene* run = eng::Scene::create();
            // The hand-built chart run carries the same tags as a song-level scene, 126 for the
            // scene and 125 for its play layer.
            run->setTag(126);
            GameMapsLayer2* chart = GameMapsLayer2::create(10, {{}}, {{}});
            run->addChild(chart, 0, 125);
            runScene(run);
            layer = chart;
        } else {
            layer = runSongLevel();
        }
        ASSERT_NE(layer, nullptr);
        eng::Scene* scene = runningScene();
        // The test itself does not pause the layer under a cover, so an unpaused result shows that
        // going to the background left it alone.
        if (c.coverTag == 127) scene->addChild(StopUI::create({}, {}), 0, 127);
        if (c.coverTag == 128) scene->addChild(GameOverUI::create({}, {}), 0, 128);
        app->applicationDidEnterBackground();
        EXPECT_EQ(layer->isGamePaused(), c.paused) << c.what;
        // Returning and running 12 frames restarts the loop and uses up the delayed step before
        // the next case.
        app->applicationWillEnterForeground();
        step(12);
    }
}

TEST_F(AppDelegateTest, BackgroundStopsTheLoopAndTheForegroundFlagReturnsOnlyAfterIt) {
    app = new AppDelegate();
    runScene(eng::Scene::create());
    // Starts at 1 so that the 0 read after backgrounding shows the flag was cleared.
    settings()->setIntegerForKey("IS_INGAME", 1);
    NotificationRecorder posted({kNotificationDidEnterBackground, kNotificationUpdateTovaskAppInfo});

    app->applicationDidEnterBackground();
    auto* director = eng::Director::getInstance();
    EXPECT_FALSE(director->isAnimating());
    EXPECT_EQ(settings()->getIntegerForKey("IS_INGAME"), 0);
    EXPECT_EQ(posted.count(kNotificationDidEnterBackground), 1);
    EXPECT_EQ(audioCalls("pauseAll"), 1);
    step(60);  // the loop is stopped: nothing happens however long the app is away
    EXPECT_EQ(settings()->getIntegerForKey("IS_INGAME"), 0);

    app->applicationWillEnterForeground();
    EXPECT_TRUE(director->isAnimating());
    // 11 frames are about 0.183 s, still short of the 0.2 s delay, so neither the flag nor the
    // notification may have come; the twelfth frame brings both.
    step(11);
    EXPECT_EQ(settings()->getIntegerForKey("IS_INGAME"), 0);
    EXPECT_EQ(posted.count(kNotificationUpdateTovaskAppInfo), 0);
    step(1);  // 0.2 s after the restart
    EXPECT_EQ(settings()->getIntegerForKey("IS_INGAME"), 1);
    EXPECT_EQ(posted.count(kNotificationUpdateTovaskAppInfo), 1);
}

TEST_F(AppDelegateTest, ForegroundResumesAudioUnlessAPausedRunKeepsItStopped) {
    struct Case {
        const char* what;
        bool tutorialDone;
        bool inRun;
        bool layerPaused;
        int resumes;  // resumeAll calls on return
    } cases[] = {
        {"menu after the tutorial", true, false, false, 2},  // once, and once more by the bridge
        {"run after the tutorial", true, true, true, 0},      // the pause screen resumes it
        {"menu in the tutorial", false, false, false, 1},
        {"running tutorial level", false, true, false, 1},
        {"paused tutorial level", false, true, true, 0},
    };
    app = new AppDelegate();
    for (const Case& c : cases) {
        settings()->setBoolForKey("isTutorial", c.tutorialDone);
        if (c.inRun) {
            GameMapsLayer* layer = runSongLevel();
            ASSERT_NE(layer, nullptr) << c.what;
            if (c.layerPaused && c.tutorialDone) layer->gamePause();
            // The tutorial level has no pause screen: it stops at its tips.
            if (c.layerPaused && !c.tutorialDone) post(kEventPause, NoteObj::create("note_1_1.png", 4, 1));
        } else {
            runScene(eng::Scene::create());
        }
        app->applicationDidEnterBackground();
        // Cleared after backgrounding, so the calls from starting the level and from pausing drop
        // out. The count is taken before any step, so the resumes have to come from the return
        // itself.
        eng::AudioEngine::clearCallLog();
        app->applicationWillEnterForeground();
        EXPECT_EQ(audioCalls("resumeAll"), c.resumes) << c.what;
        step(12);
    }
}

TEST_F(AppDelegateTest, DelayedStepsSurviveASceneChange) {
    app = new AppDelegate();
    UserData* user = UserData::getInstance();
    const int gold = user->getUserGoldNumber();
    runScene(eng::Scene::create());
    app->applicationDidEnterBackground();
    // Set while the app is away and backdated 30 s, well past the nine seconds the reward needs.
    user->isFollowWechat = true;
    settings()->setDoubleForKey("FollowWechat", eng::Clock::now() - 30);
    app->applicationWillEnterForeground();
    // The scene that was running on return goes before the delay ends. The flag and the 800 gold
    // must still arrive, so the delayed steps cannot hang on that scene.
    eng::Director::getInstance()->replaceScene(eng::Scene::create());  // within the 0.2 s
    step(12);
    EXPECT_EQ(settings()->getIntegerForKey("IS_INGAME"), 1);
    EXPECT_EQ(user->getUserGoldNumber(), gold + 800);
}

TEST_F(AppDelegateTest, FollowRewardNeedsNineSecondsAwayAndComesOncePerLaunch) {
    app = new AppDelegate();
    runScene(eng::Scene::create());
    UserData* user = UserData::getInstance();
    NotificationRecorder posted({kNotificationFollowWechatGift});
    const int gold = user->getUserGoldNumber();
    // Backdates the moment of leaving instead of waiting, and returns without stepping, so a
    // caller can tell what happens at once from what comes after the delay.
    auto leaveToFollow = [&](double secondsAway) {
        user->setIsFollowWechat(true);
        settings()->setDoubleForKey("FollowWechat", eng::Clock::now() - secondsAway);
        app->applicationDidEnterBackground();
        app->applicationWillEnterForeground();
    };

    leaveToFollow(8);
    step(12);
    EXPECT_EQ(posted.count(kNotificationFollowWechatGift), 0);
    EXPECT_FALSE(user->isFollowWechat);  // a quick return forfeits it
    EXPECT_EQ(user->getUserGoldNumber(), gold);
    app->applicationDidEnterBackground();
    app->applicationWillEnterForeground();  // returning again without leaving to follow
    step(12);
    EXPECT_EQ(user->getUserGoldNumber(), gold);

    // Nine seconds is enough where eight was not. The notification, the flags and the toast are
    // there at once; the gold follows on the twelfth frame.
    leaveToFollow(9);
    EXPECT_EQ(posted.count(kNotificationFollowWechatGift), 1);
    EXPECT_TRUE(user->isFollowRewardGiven);
    EXPECT_FALSE(user->isFollowWechat);
    ASSERT_EQ(runningScene()->getChildrenCount(), 1u);  // the toast
    step(11);
    EXPECT_EQ(user->getUserGoldNumber(), gold);
    step(1);
    EXPECT_EQ(user->getUserGoldNumber(), gold + 800);

    // The time away would qualify, but the reward has already been given: neither a second
    // notification nor more gold may come.
    leaveToFollow(60);
    step(12);
    EXPECT_EQ(posted.count(kNotificationFollowWechatGift), 1);
    EXPECT_EQ(user->getUserGoldNumber(), gold + 800);
}

TEST_F(AppDelegateTest, ReminderWaitsThreeDaysAndTheFirstReturnOnlyStartsTheClock) {
    app = new AppDelegate();
    runScene(eng::Scene::create());
    const double start = eng::Clock::now();
    // The offset counts from start, not from the previous return, so 259200 + 1000 is 1000 s after
    // the second stamp. The stamp is read after the delayed steps have run.
    auto comeBack = [&](double after) {
        eng::Clock::setFixed(start + after);
        app->applicationDidEnterBackground();
        app->applicationWillEnterForeground();
        step(12);
        return settings()->getDoubleForKey("LAST_NOTICE_TIME");
    };
    // 0 means no stamp yet. Three days are 3 x 86400 = 259200 s: one second less leaves the stamp
    // alone, the exact number renews it.
    EXPECT_EQ(settings()->getDoubleForKey("LAST_NOTICE_TIME"), 0);
    EXPECT_EQ(comeBack(0), start);  // only the stamp
    EXPECT_EQ(comeBack(259199), start);
    EXPECT_EQ(comeBack(259200), start + 259200);  // scheduled, and stamped again
    EXPECT_EQ(comeBack(259200 + 1000), start + 259200);
}

TEST_F(AppDelegateTest, AReminderStampLaterThanNowCountsAsLongAgo) {
    app = new AppDelegate();
    runScene(eng::Scene::create());
    const double now = eng::Clock::now();
    // Plain subtraction would give -86400 s, far below 259200, and no reminder until the clock had
    // caught up and three more days had passed. Instead the return sends one and stamps the
    // current time.
    settings()->setDoubleForKey("LAST_NOTICE_TIME", now + 86400);  // stamped before the clock went back
    java();
    app->applicationDidEnterBackground();
    app->applicationWillEnterForeground();
    step(12);
    EXPECT_EQ(settings()->getDoubleForKey("LAST_NOTICE_TIME"), now);
    EXPECT_EQ(java().callsOf("com/framework/common/NotificationUtil.localNotification").size(), 1u);
}

}  // namespace
