// The results screen (tag 128 in the run scene), over the frozen play layer: score, grade and
// the run's gold (granted once, by one path), the best score, the role, the task messages and
// the home, restart, share, tasks and community panels. The run's counters are recorded by
// taskArchive before the screen enters the scene. Owned by the run scene.
#pragma once

#include <string>
#include <vector>

#include "core/ui/PayOnce.h"
#include "economy/DailyTasksMgr.h"
#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"
#include "run/RunLayer.h"

namespace eng {
class Frame;
class Ref;
namespace ui {
class Text;
}  // namespace ui
}  // namespace eng

class GameOverUI : public RunLayer {
public:
    static constexpr const char* kSceneFile = "res/scene/gameover_Success_fail.csb";
    static constexpr const char* kTipsFile = "res/scene/FreeTipsUI.csb";
    static constexpr const char* kDoneFile = "res/scene/TovaskRedPackage.csb";
    enum Tag {
        kTagHome = 2001,
        kTagRestart = 2002,
        kTagShare = 2003,
        kTagTasks = 2004,
        kTagCommunity = 2005,
        kTagRank = 2006,
        kTagFinishPopup = 120,
        kTagFavouriteDone = 1874,
        kTagTipsDialog = 1878,
        kTagDoubleGoldBox = 1879,
    };
    // The screen's one sequence: the "in" animation up to the grant point, then at most one of
    // the double-gold offer and the finish popup, the reward animation, input, and the way out.
    enum class Phase {
        Entering,     // before the grant point: no input, nothing paid
        DoubleOffer,  // the single amount owed; the box open, or its video out
        FinishPopup,  // the first full completion's popup open
        Rewarding,    // the reward animation runs; its amount is owed until it ends
        Ready,        // input
        Leaving,      // home or restart chosen: whatever is owed was paid
    };
    // How long a panel release keeps the screen from further input, seconds.
    static constexpr float kPressLock = 1.0f;
    // How long the double-gold box keeps the screen locked unless it closes sooner, seconds.
    static constexpr float kDoubleGoldLock = 5.0f;
    // The favourite offer opens this long after the screen is made, seconds.
    static constexpr float kFavouriteDelay = 1.8f;
    // Each further task message follows the one before after this long, seconds.
    static constexpr float kTaskMessageSeconds = 1.5f;
    // The per-frame update (the ripples) starts this long after the screen enters, seconds.
    static constexpr float kRippleStartDelay = 0.6667f;
    // One ripple every this many frames, each growing and fading for kRippleSeconds.
    static constexpr int kRippleFrames = 60;
    static constexpr float kRippleSeconds = 2.0f;
    // The replay button comes this long after a coin fly-in starts, seconds.
    static constexpr float kReplayButtonDelay = 1.5f;
    static constexpr const char* kRippleFrame = "ripple.png";
    static constexpr const char* kCoinBurstFile = "gaming/particle/Coin.plist";
    static constexpr const char* kFont = "res/fonts/font3.ttf";
    static constexpr const char* kNewRecordSound = "effect/New_Record.mp3";
    static constexpr int kDialogZ = 10;
    static constexpr int kPopupZ = 100;

    // The play layer fills the tally before the screen enters the scene.
    static GameOverUI* create(LevelData level);
    static GameOverUI* create(std::vector<std::vector<MAPS_INFO>> mapBuckets,
                              std::vector<std::vector<NOTE_INFO>> noteBuckets);
    ~GameOverUI() override;
    bool init(LevelData level);
    void onEnter() override;
    // The ripples, while recording is available.
    void update(float dt) override;
    // Adds the run's counters to the save data per role and level and per level, keeps the
    // best completion and saves; once, right after the counters are filled.
    void taskArchive();

    // The entry of the level order the run is recorded under (0 in chart mode), and its level.
    int getMusicIndex() const { return musicIndex; }
    int getLevelId() const;

    // Entering the scene: the gold reckoning, panels, grade, texts and best score.
    void initUI();
    // The "in" animation's grant point: the role and the gold decision.
    void inOverCallBack(eng::Frame* frame);
    void buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    // The press animation's end, acted on by lastButtonTag.
    void actionCallback(eng::Frame* frame);
    // A dialog over the screen closed: a pending single amount is paid, input comes back.
    void backOverLayer();
    // The double-gold box was declined.
    void messageCancel();
    void doVideoCompleted();
    void goldDouble();
    void showFinishLevelRewards();
    void showRewardsAction(const std::string& label, int amount);
    void sharedSuccessful();
    // The daily-task targets this run reached, and their messages in the tasks panel.
    void isFinishTasks();
    // The first message, then each next one every 1.5 s, the panel sliding out and back.
    void showTaskMessages(const std::vector<LitleTaskObj>& messages);
    void addClipAdsSprite(eng::Node* icon);
    void showTovaskAds();
    void doShare();
    void doRestart();
    void showFreeGameTips(int mode);
    // The recording button and the replay panel; `available` is whether the platform records
    // the screen (it never does here), which also shows the ripples.
    void setUpRecording(bool available);
    // A coin fly-in started: with a recording to show, the replay panel comes 1.5 s later.
    void coinFlyOver();
    void inCoinFlyUi();
    // "NOTIFICATION_KT_HAS_NEW_CALLBACK": the community panel's red dot.
    void news();

    int getScore() const { return score; }
    int getRunGold() const { return runGold; }
    Phase getPhase() const { return phase; }
    bool getIsDoubleGoldPending() const { return phase == Phase::DoubleOffer; }
    bool getIsCanTouch() const { return isCanTouch; }
    bool getIsGoldDecided() const { return phase != Phase::Entering; }
    bool getHasFinishedTasks() const { return hasFinishedTasks; }
    bool getIsLoveVideoPending() const { return isLoveVideoPending; }
    bool getIsRecordAvailable() const { return isRecordAvailable; }
    // The gold text's size with the base gold in it, which places the coin burst.
    const eng::Size& getGoldTextSize() const { return goldTextSize; }
    const std::string& getGradeFrame() const { return gradeFrame; }

protected:
    friend class eng::Creator;
    GameOverUI() = default;

private:
    // The one grant path: pays what `payment` owes (once), the gold text counting up with
    // flying coins, and with `burst` the coin burst.
    void grantGold(PayOnce& payment, bool burst);
    void countUpGold(int amount);
    void playCoinBurst();
    void stopRipples();
    void recordButtonReleased();
    // Pays whatever the run still owes (the single amount, or a reward whose animation runs).
    void payOwed();
    // The double-gold box is over the screen: only its own answer decides the offer.
    bool isDoubleGoldBoxOpen() const;
    void bindPanels();
    void setText();
    void checkBestScore();
    void lockFor(float seconds);
    // The panel's frame plays the press animation that ends in "actionOver", its image `file`.
    void playPress(const char* frameName, const char* imageName, const char* file);
    void goHome();
    bool onBackKey();
    void loveVideoCompleted();
    bool acceptsInput() const;
    eng::Node* child(const std::string& name) const;

    int musicIndex = 0;
    int score = 0;
    int runGold = 0;
    std::string gradeFrame;
    Phase phase = Phase::Entering;
    // The double-gold offer was drawn for this run (it still needs a ready video at the grant point).
    bool offerDrawn = false;
    PayOnce runPayment;  // the run's gold, owed from the grant point until paid
    bool hasFinishedTasks = false;
    TouchFlag isCanTouch = true;
    bool isRecordAvailable = false;
    bool isLoveVideoPending = false;
    bool rippleMissing = false;
    bool entered = false;
    int lastButtonTag = 0;
    int frameCounter = 0;
    eng::Node* sceneNode = nullptr;  // non-owning: a child of this layer
    eng::Node* rootNode = nullptr;   // non-owning: inside sceneNode
    eng::Size rootSize;
    eng::Size goldTextSize;
};
