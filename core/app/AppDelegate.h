// The application object the engine drives: launch (resolution, search paths, launch
// counter, managers, the first scene) and the phone's lifecycle (background, foreground, the
// follow reward and the reminder notification). One per process, made by the native start-up
// entry; everything runs on the GL thread.
#pragma once

#include <cstdint>

#include "core/ui/PayOnce.h"

struct GLContextAttrs {
    int redBits = 0, greenBits = 0, blueBits = 0, alphaBits = 0, depthBits = 0, stencilBits = 0;
};

class AppDelegate {
public:
    static constexpr float kDelayedStepSeconds = 0.2f;
    static constexpr int kFollowRewardGold = 800;
    static constexpr int64_t kFollowAwaySeconds = 9;
    static constexpr int64_t kNoticeSeconds = 259200;  // three days

    AppDelegate();
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The one instance, or null before the start-up entry made it. Not made on demand: the
    // start-up entry (or a test) makes it, and it stands for itself from its constructor on.
    static AppDelegate* getInstance();
    // Frees the instance, if any, and forgets the context attributes, as before the start-up
    // entry ran (tests; the game never does).
    static void destroyInstance();

    void initGLContextAttrs();
    static const GLContextAttrs& getGLContextAttrs();
    bool applicationDidFinishLaunching();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

    void FollowWechatRewards();
    void doNotice();

private:
    // Runs `step` 0.2 s of frame time from now on a timer no scene change can cancel.
    void afterDelay(const char* key, void (*step)());

    PayOnce followGold;  // the follow reward, owed from the return until its delayed step pays it
};

// The native start-up entry: the Android side calls it once when it loads the library, before
// the engine starts. Logs under "main" and makes the application object.
AppDelegate* blenvikNativeInit();
