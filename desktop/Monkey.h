// The host's monkey: random input from what is on screen (taps on what takes touches, taps
// anywhere, drags, Back, pauses, now and then the app's background and foreground) and the
// invariants checked after every frame. Its steps are script steps, printed as script lines,
// so that a run replays through --script. See docs/host.md.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "desktop/HostScript.h"
#include "engine/base/Random.h"

namespace eng {
class Node;
class Scene;
}  // namespace eng

namespace host {

// How often each kind of step is chosen, relative to the others.
struct MonkeyWeights {
    int widget = 60;     // a tap on something on screen that takes touches
    int point = 8;       // a tap at a random point
    int drag = 8;        // press, a few moves, release
    int back = 8;        // the Back key
    int pause = 14;      // a wait of up to 3 s
    int background = 2;  // the app leaves and comes back
    int autoplay = 50;   // in percent: a run started from role selection plays itself
};

// "widget=60,back=5": the named weights; false with `error` on an unknown name or a value
// that is no whole number from 0 to 1000 (autoplay: 0 to 100).
bool parseMonkeyWeights(const std::string& text, MonkeyWeights& weights, std::string& error);

// A step as a script line that --script reads back ("at 12.3500 tap 568.25 320 # b_start").
std::string scriptLine(const ScriptStep& step);

class Monkey {
public:
    // `random`: choose steps; false when a script is replayed and only the checks run.
    Monkey(uint32_t seed, const MonkeyWeights& weights, bool random, std::ostream& out);

    // The steps to take before frame `frame` runs (none while a step's wait lasts).
    std::vector<ScriptStep> stepsBefore(long frame, eng::Scene* scene, const std::string& sceneName);
    // A step the host carried out (the monkey's or the script's): the cause of what follows.
    void noteStep(long frame, const ScriptStep& step, const std::string& sceneName);
    // A results screen opened.
    void noteResults(long frame);
    // The invariants after frame `frame`; `backgrounded` while the app is away.
    void check(long frame, eng::Scene* scene, const std::string& sceneName, bool backgrounded);
    // The game ended itself (its exit was confirmed) and is launched again.
    void noteRelaunch(long frame);

    // Whether a dead end was just reported, so that the host launches the game again; clears it.
    bool takeRelaunch() {
        const bool relaunch = relaunch_;
        relaunch_ = false;
        return relaunch;
    }

    int violations() const { return violations_; }
    // How often each scene was reached, and the runs by kind.
    void report(std::ostream& out) const;

    // What takes touches in `scene` now, depth first as `tap NAME` searches.
    static std::vector<eng::Node*> touchTargets(eng::Scene* scene);

private:
    void violation(long frame, const std::string& what);
    void checkCurrency(long frame);
    void checkSave(long frame);
    void checkScreens(long frame, eng::Scene* scene);
    void checkStuck(long frame, eng::Scene* scene, const std::string& sceneName, bool backgrounded);
    void noteScene(eng::Scene* scene, const std::string& sceneName);
    std::string stamp(long frame) const;

    eng::RandomStream random_;
    MonkeyWeights weights_;
    bool choosing_;
    std::ostream& out_;
    long nextFrame_ = 60;  // the first step after a second
    std::vector<ScriptStep> pending_;  // a drag's later steps, a foreground, by time
    bool away_ = false;
    int violations_ = 0;
    std::map<std::string, long> violationFrames_;  // each message reported once a second at most

    // The cause of a currency change: the last step or event and when.
    std::string cause_ = "launch";
    long causeFrame_ = 0;
    std::map<std::string, long> amounts_;  // "gold", "fragments music 3", ...
    bool amountsKnown_ = false;
    bool relaunched_ = false;

    // The save file as last seen.
    long long saveStamp_ = -1;
    long long saveSize_ = -1;

    // Stuck: the last frame something took touches or the screen changed.
    long aliveFrame_ = 0;
    long lastBackFrame_ = -1;
    std::string signature_;
    bool stuckReported_ = false;
    bool relaunch_ = false;
    bool loopReported_ = false;

    std::string lastScene_;    // as stepsBefore last saw it
    std::string lastCounted_;  // as the scene count last saw it
    std::map<std::string, int> reached_;
};

}  // namespace host
