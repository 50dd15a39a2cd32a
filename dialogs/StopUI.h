// The pause screen (tag 127 in the run scene), over the paused play layer: the title, the grade
// reached so far, the best score and the role, with continue (a 3-2-1 countdown, then the run
// resumes), restart (a fresh run without the loading scene), home and the leaderboard. It keeps
// a copy of the level for the restart; the play layer fills the tally right after create.
// Owned by the run scene.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Widget.h"
#include "run/RunLayer.h"

namespace eng {
class Frame;
class Ref;
class Sprite;
}  // namespace eng

class StopUI : public RunLayer {
public:
    static constexpr const char* kSceneFile = "res/scene/GameStop.csb";
    enum Tag {
        kTagHome = 2001,
        kTagRestart = 2002,
        kTagShare = 2003,
        kTagContinue = 2004,
        kTagPromotion = 2005,
        kTagCommunity = 2006,
        kTagRank = 2007,
    };
    // How long a panel release keeps the screen from further input, seconds.
    static constexpr float kPressLock = 1.0f;
    // A restart after the tutorial was finished waits this long, seconds.
    static constexpr float kRestartDelay = 0.5f;
    // Each digit of the continue countdown shows this long, seconds.
    static constexpr float kCountdownStep = 1.0f;
    // The leaderboard's black fade starts this long after the tap, seconds.
    static constexpr float kRankDelay = 0.6667f;

    // Keeps a copy of the level for a restart; does not show itself.
    static StopUI* create(LevelData level);
    static StopUI* create(std::vector<std::vector<MAPS_INFO>> mapBuckets,
                          std::vector<std::vector<NOTE_INFO>> noteBuckets);
    ~StopUI() override;
    bool init(LevelData level);
    void onEnter() override;
    // The level's last beat, as setNoteEndBeat stored it.
    int getNoteEndBeat() const { return level().noteEndBeat; }

    // Entering the scene: panels, grade, texts, the promotion line and the observers.
    void initUI();
    void setGrade();
    void setText();
    void showTovaskAds();
    // The "in" animation's frame event "InOverCallBack": the role and its portrait.
    void inOverCallBack(eng::Frame* frame);
    void buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    // The press animation's "actionOver", acted on by lastButtonTag.
    void actionCallback(eng::Frame* frame);
    void continueGameCountdown();
    void doRestart();
    void doShare();
    // "backMenu": a screen over this one closed.
    void backStopayer();
    void sharedSuccessful();
    void news();

    const std::string& getGradeFrame() const { return gradeFrame; }
    bool getIsCanTouch() const { return isCanTouch; }
    int getLastButtonTag() const { return lastButtonTag; }

protected:
    friend class eng::Creator;
    StopUI() = default;

private:
    void bindPanels();
    void lockFor(float seconds);
    // The frame node plays the press animation that ends in "actionOver", the icon its own file.
    void playPress(const char* frameName, const char* iconName, const char* file);
    void openRank();
    void goHome();
    void resumeRun();
    bool onBackKey();
    bool acceptsInput() const { return isCanTouch && !continuing && !leaving; }
    eng::Node* child(const std::string& name) const;

    int lastButtonTag = 0;
    TouchFlag isCanTouch = true;
    // The continue countdown runs: nothing else is accepted until the run resumes.
    bool continuing = false;
    // Home or restart is under way: each acts once per screen.
    bool leaving = false;
    bool entered = false;
    std::string gradeFrame;
    eng::Node* sceneNode = nullptr;  // non-owning: a child of this layer, named "GameStop"
};
