/*
 * Runs the application's launch and its moves between background and foreground. Launch prepares
 * the view, the search paths and the settings, then the managers, then the first scene, since the
 * later steps load files and read what the earlier ones set. Going away stops the frame loop and
 * may pause the run; coming back restarts the loop, decides whether sound resumes here, and checks
 * the follow reward and the reminder. Steps that must wait for running frames go through
 * afterDelay, and facts that must outlive the process are kept in the user settings.
 */
#include "core/app/AppDelegate.h"

#include <cmath>
#include <functional>

#include "core/app/Framework.h"
#include "core/app/LaunchScene.h"
#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/tables/TextMgr.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "core/ui/PlayLayerControl.h"
#include "core/ui/SceneTags.h"
#include "dialogs/GameOverUI.h"
#include "dialogs/StopUI.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Singleton.h"
#include "engine/input/GLView.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace {

AppDelegate* gInstance = nullptr;
GLContextAttrs gContextAttrs;

eng::UserDefault* settings() { return eng::UserDefault::getInstance(); }

}  // namespace

AppDelegate* blenvikNativeInit() {
    eng::logTag("main", "native start-up: creating the application object");
    // The result of new is dropped because the constructor stores the object in gInstance. A
    // second call finds it there and returns the same object.
    if (!gInstance) new AppDelegate();
    return gInstance;
}

AppDelegate::AppDelegate() { gInstance = this; }

AppDelegate::~AppDelegate() {
    // The lifecycle's timers sit on the director's scheduler; with no director there are none.
    if (eng::Director* director = eng::Singleton<eng::Director>::peek()) {
        // afterDelay registers its timers with this object as their target, so one call removes
        // them together. A timer left behind would keep a target that no longer exists.
        director->getScheduler()->unscheduleAllForTarget(this);
    }
    // If a newer object has taken over gInstance, destroying the older one must not clear it.
    if (gInstance == this) gInstance = nullptr;
}

AppDelegate* AppDelegate::getInstance() { return gInstance; }

void AppDelegate::destroyInstance() {
    delete gInstance;  // the destructor forgets it
    gContextAttrs = {};
}

// The order is red, green, blue, alpha, depth, stencil: 8 bits per colour channel, 24 of depth and
// 8 of stencil.
void AppDelegate::initGLContextAttrs() { gContextAttrs = {8, 8, 8, 8, 24, 8}; }

const GLContextAttrs& AppDelegate::getGLContextAttrs() { return gContextAttrs; }

bool AppDelegate::applicationDidFinishLaunching() {
    auto* director = eng::Director::getInstance();
    // A view that was set beforehand is kept.
    if (!director->getOpenGLView()) director->setOpenGLView(eng::GLView::create("Blenvik"));
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    director->setDesignResolutionSize(1136, 640, eng::ResolutionPolicy::FIXED_WIDTH);
    auto* files = eng::FileUtils::getInstance();
    // Must precede the managers and the first scene: LaunchScene, for one, asks for its image by
    // bare file name and relies on these folders.
    files->setSearchPaths({"csv", "json", "fonts", "sound", "res", "res/common", "res/scene"});
    // What writes cut short by a kill left beside the save and the settings.
    files->removeStaleTemporaries(files->getWritablePath());

    // Counts launches: the key is absent the first time, so 0 is read and 1 is stored.
    settings()->setIntegerForKey("IN_GAME_NUMS", settings()->getIntegerForKey("IN_GAME_NUMS", 0) + 1);
    settings()->setIntegerForKey("IS_INGAME", 1);

    __Framework::getInstance()->init();
    director->runWithScene(LaunchScene::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    auto* director = eng::Director::getInstance();
    director->stopAnimation();

    // The run is paused before the framework step below silences the audio. With the pause or
    // results dialog already open it is left as it is, and while "isTutorial" is false or unset
    // gamePause is not called either, which the foreground code has to allow for.
    eng::Scene* scene = director->getRunningScene();
    if (PlayLayerControl* layer = playLayerOf(scene)) {
        bool pauseOpen = dynamic_cast<StopUI*>(scene->getChildByTag(kStopUITag)) != nullptr;
        bool resultsOpen = dynamic_cast<GameOverUI*>(scene->getChildByTag(kGameOverUITag)) != nullptr;
        if (!pauseOpen && !resultsOpen && settings()->getBoolForKey("isTutorial", false)) {
            layer->gamePause();
        }
    }

    // Stays 0 for the whole time away. If the process is killed there, the next launch sets it
    // back to 1.
    settings()->setIntegerForKey("IS_INGAME", 0);
    __Framework::getInstance()->applicationDidEnterBackground();
    // Completes only 0.2 s after the loop runs again.
    afterDelay("IS_INGAME", [] { settings()->setIntegerForKey("IS_INGAME", 1); });
}

void AppDelegate::applicationWillEnterForeground() {
    auto* director = eng::Director::getInstance();
    // The loop has to run again first, as the delayed steps below count frame time.
    director->startAnimation();
    afterDelay("TOVASKAPPINFO", [] {
        eng::NotificationCenter::getInstance()->postNotification(kNotificationUpdateTovaskAppInfo);
    });

    eng::Scene* scene = director->getRunningScene();
    const bool inRun = scene && scene->getTag() == kRunSceneTag;
    if (settings()->getBoolForKey("isTutorial", false)) {
        // A paused run resumes its audio when the player continues.
        if (!inRun) {
            SoundMgr::getInstance()->resumeAll();
            __Framework::getInstance()->applicationWillEnterForeground();
        }
    } else if (!inRun) {
        SoundMgr::getInstance()->resumeAll();
    } else {
        // With "isTutorial" false the background step did not pause this run, so no "continue" by
        // the player would bring the sound back. It resumes here unless the run was already paused
        // before.
        PlayLayerControl* layer = playLayerOf(scene);
        if (layer && !layer->isGamePaused()) SoundMgr::getInstance()->resumeAll();
    }

    FollowWechatRewards();
    doNotice();
}

// Pays the follow reward at most once per save, when the player returns after staying away long
// enough. isFollowRewardGiven is set as soon as the gold is owed, so a second return before the
// delayed payment cannot owe it again.
void AppDelegate::FollowWechatRewards() {
    UserData* user = UserData::getInstance();
    if (user->isFollowWechat && !user->isFollowRewardGiven) {
        int64_t now = eng::Clock::seconds();
        int64_t last = static_cast<int64_t>(settings()->getDoubleForKey("FollowWechat", 0));
        // With a stamp of 1000, a return at 1008 earns nothing and one at 1009 pays. A missing
        // stamp reads as 0 and passes.
        if (now - last >= kFollowAwaySeconds) {
            eng::NotificationCenter::getInstance()->postNotification(kNotificationFollowWechatGift);
            followGold.owe(kFollowRewardGold);
            afterDelay("FollowWechatGold", [] {
                // The step can capture nothing, so it looks the object up again and does nothing
                // if it is gone.
                if (AppDelegate* app = getInstance()) app->followGold.pay();
            });
            user->isFollowRewardGiven = true;
            GameHelper::addTipUI(formatString(TextMgr::VALUE("TID_GOLD"), kFollowRewardGold), 30,
                                 eng::Director::getInstance()->getRunningScene(), false);
        }
    }
    // Cleared on every return, paid or not: coming back too early uses up the attempt, and the
    // flag must be set anew for another.
    user->setIsFollowWechat(false);
}

void AppDelegate::doNotice() {
    int64_t now = eng::Clock::seconds();
    int64_t last = static_cast<int64_t>(settings()->getDoubleForKey("LAST_NOTICE_TIME", 0));
    // A stamp later than now (the clock was set back) does not hold the reminder back for good.
    if (now >= last && now - last < kNoticeSeconds) return;
    // Stamped before the first-check test, so that the first check records a start time. With a
    // stamp of 1000000, the next reminder is due from 1259200 on.
    settings()->setDoubleForKey("LAST_NOTICE_TIME", static_cast<double>(now));
    if (last == 0) return;  // the first check only starts the clock
    int r = eng::Random::nextInt() % 5;
    __Notification::localNotification(TextMgr::VALUE(formatString("TID_ADS_%d", r)),
                                      static_cast<int>(kNoticeSeconds), "");
}

// Repeat count 0 makes the timer fire once. The step is a plain function pointer, so the lambdas
// passed in cannot capture anything and reach their state through globals or getInstance. The key
// names the timer under this target, and the callers here use different ones.
void AppDelegate::afterDelay(const char* key, void (*step)()) {
    // A timer of the director's scheduler, not an action of the running scene: replacing the
    // scene within the delay must not cancel it.
    eng::Director::getInstance()->getScheduler()->schedule(
        [step](float) { step(); }, this, kDelayedStepSeconds, 0, kDelayedStepSeconds, false, key);
}
