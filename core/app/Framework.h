// The start-up bridge: creates the manager singletons in their fixed order at launch, and
// carries the lifecycle's audio and analytics steps. A singleton without data that the game
// never frees; only the application object calls it.
#pragma once

class __Framework {
public:
    static __Framework* getInstance();
    // Frees the instance; the next getInstance makes a fresh one (tests; the game never does).
    static void destroyInstance();

    // The managers, in order: channels, leaderboards, sound, texts, level collection,
    // textures, products, ads, then the online-parameter holder.
    void init();
    // Pauses all audio and posts "NOTIFICATION_DIDENTER_BACKGROUND".
    void applicationDidEnterBackground();
    // Resumes all audio.
    void applicationWillEnterForeground();

private:
    __Framework() = default;
};
