// The lottery machine, a scene of its own: three reels of prize icons drawn for gold, diamonds
// or (once every 900 s) a rewarded video; the reels slow down and stop right, centre, left, and
// the centre prizes are paid 1 s after the last stop. Five or more lottery energy turn the next
// result tap into a free six-prize bonus draw. Back leaves to a new main menu, or to role
// selection when opened from its unlock dialog. Positions are scene points, reel steps pixels
// per frame at 60 fps, times seconds since the epoch (eng::Clock). Owned by its scene.
// Files: GameLuckyDrawLayer.cpp (building, buttons, prices, video, leaving),
// GameLuckyDrawLayerReels.cpp (the reels, the result panel, the energy meter),
// GameLuckyDrawLayerPrizes.cpp (the prize draw and the payments).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/tables/CollectionTables.h"
#include "core/ui/BaseLayer.h"
#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"

namespace eng {
class ActionTimeline;
class Node;
class Ref;
namespace ui {
class Button;
class ImageView;
class Text;
class Widget;
}  // namespace ui
}  // namespace eng

class GameLuckyDrawLayer : public BaseLayer {
public:
    static constexpr const char* kSceneFile = "res/scene/GameLottery.csb";
    static constexpr const char* kHandleFile = "res/scene/gift_hander.csb";
    static constexpr const char* kBulbFile = "res/scene/lottery_bulb.csb";
    static constexpr const char* kBackFrameFile = "res/scene/pree_btn_frame.csb";
    static constexpr const char* kBackFile = "res/scene/pree_btn_back.csb";
    static constexpr const char* kNotificationKey = "IS_CAN_DO_LOTTERY_NOTIFICATION";
    // A video draw is free again once more than this many seconds passed since the last one.
    static constexpr int kVideoCoolDown = 900;
    static constexpr int kPrizeSlotCount = 6;
    static constexpr int kBonusEnergy = 5;
    static constexpr int kBoxTag = 9999;
    static constexpr int kBoxZ = 10;
    // A type draw that found no non-zero type this many times gives up (a table that cannot
    // choose one must not ship).
    static constexpr int kMaxTypeDraws = 1000;
    enum Tag { kTagBack = 10, kTagGold = 12, kTagDiamond = 13, kTagVideo = 14 };
    // A reel: the index of its prize slot and of its speed.
    enum RewardContainer { LEFT = 0, CENTER = 1, RIGHT = 2 };

    static GameLuckyDrawLayer* create();

    // ---- Rules, apart from the screen
    // Whether the video draw is free at `now`: never taken (0), more than 900 s ago, or stored
    // later than now (a clock set back never locks it).
    static bool isVideoAvailable(double lastVideo, int64_t now);
    // The countdown caption's seconds, 900 at the start down to 0 at exactly 900 s.
    static int videoSecondsLeft(double lastVideo, int64_t now);
    // The Type of the first row whose running sum of weights is above `r` (0..99), or -1 when
    // none is (the draw starts again; so does a chosen Type 0, which this returns as 0).
    static int chooseType(const std::vector<RaffleTypeProbMsg::RaffleTypeInfo*>& rows, uint32_t r);
    // A fresh amount for a prize of `type`: 1-2 fragments, 200-499 gold, 1-3 diamonds, else 1.
    static int drawAmount(int type);
    // The weighted type draw, shared by both lottery screens: a non-zero Type, or 0 (with a log
    // line) when 1,000 draws found none.
    static int drawPrizeType();
    // A uniformly drawn table row of `type` that can still be won; null for type 0 or none.
    static const RaffleRewardsInfo* drawCandidate(int type);
    // Pays one prize into the save data, as both lottery screens do: surplus fragments through
    // the converted-fragments box on `screen` (z 10, tagged `boxTag` when not negative), one
    // energy (capped at `energyCap` when not negative), gold, diamonds or hearts.
    static void payPrize(eng::Node* screen, const RaffleRewardsInfo* info, int amount, int energyCap, int boxTag);
    // Charges one draw at the current price row in gold or diamonds; false (and the shortage
    // box on `screen`, tagged `boxTag` when not negative) charges nothing.
    static bool chargeDraw(eng::Node* screen, bool gold, int boxTag);
    // The video draw's caption, button and mark by its cool-down; the button is switched on
    // only when `mayDraw`. Answers whether the video draw is available.
    static bool showVideoState(eng::ui::Text* caption, eng::ui::Button* button, eng::Node* dot, bool mayDraw);
    // The energy meter: the red (full) or yellow frames, the segments lit by the energy, one
    // step of the full meter's running light.
    static void showEnergyImages(const std::vector<eng::Node*>& segments, int energy);
    static void showEnergyCount(const std::vector<eng::Node*>& segments, int energy);
    static void stepEnergySweep(int& position, bool& up, const std::vector<eng::Node*>& segments);
    // Stops the background loop and replaces the scene through a 1 s fade: a new main menu, or
    // role selection with the current level's music.
    static void leaveTo(bool backMenu, int backgroundSound);

    ~GameLuckyDrawLayer() override;
    bool init() override;
    void update(float dt) override;  // the reels
    void onExit() override;

    void setIsBackMenu(bool backMenu) { isBackMenu = backMenu; }
    bool getIsBackMenu() const { return isBackMenu; }
    // While set, a completed rewarded video does not start the free draw (the currency shop
    // is open over the lottery).
    void setIsGoBuyGold(bool goBuyGold) { isGoBuyGold = goBuyGold; }
    bool getIsGoBuyGold() const { return isGoBuyGold; }

    void initUI();
    void initTimeline();
    void initRewardSpriteFrame();
    void buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void rewardsBgTouchCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void actionCallback(eng::ActionTimeline* timeline);
    // Charges one draw in gold (true) or diamonds (false); false (and a box when the currency
    // is short) charges nothing.
    bool setUserMoney(bool gold);
    void trolleyStart();
    void startLottery();
    // On: each draw button only while its draw is available. Off: all three.
    void setButtonIsTouch(bool on);
    void getRewards(RewardContainer reel);
    void updateSpriteFrame(eng::Node* cell);
    void updateTime(float dt);
    void doVideoCompleted(eng::Ref* sender);
    void doNotification();
    void refreshMoney(eng::Ref* sender);
    void setEnergyImage();
    void playEnergyFullRewardsEffect();
    void updateEnergyEffect(float dt);
    void pauseEnergyFullRewardsEffect();
    // The prize draw and the payments.
    int randomRewards();
    void getRewardsByID();
    void addUserRewardsData(RaffleRewardsInfo* info, int amount);

    // ---- State, for the tests and the host
    const std::vector<RaffleRewardsInfo*>& getRewardsList() const { return rewardsList; }
    const std::array<int, kPrizeSlotCount>& getPrizeSlots() const { return prizeSlots; }
    float getReelSpeed(RewardContainer reel) const { return reelSpeeds[reel]; }
    int getStoppedReels() const { return stoppedReels; }
    bool getIsTouchEnable() const { return isTouchEnable; }
    bool getIsEnergyBonus() const { return isEnergyBonus; }
    bool getIsReelsRunning() const { return isReelsRunning; }
    int getSweepPosition() const { return sweepPosition; }
    bool isLeaving() const { return leaving; }
    // The result panel takes its tap: a draw's prizes are shown and paid.
    bool isResultShown() const;
    const std::vector<eng::ui::ImageView*>& reelCells(RewardContainer reel) const;
    float getReelHeight() const { return reelWindowSize.height; }

protected:
    friend class eng::Creator;
    GameLuckyDrawLayer() = default;

private:
    // Back (the button or the key), once: the gate closes and the press animations play.
    void leave();
    // The press animation's end: the scene is replaced.
    void finishLeaving();
    // Mode-8 boxes still up credit their gold through their own back path, once each.
    void settleConvertBoxes();
    bool backAllowed() const;
    void tapVideo();
    // Whether a draw can run at all: prizes to draw and reels that can stop.
    bool canDraw() const { return !rewardsList.empty() && reelsUsable; }
    RafflePriceInfoMsg::RaffleInfo* priceRow() const;
    bool videoAvailableNow() const;
    void stepReel(RewardContainer reel);
    void fadeLeftCells();
    void onRewardsOver();
    void startBonus(int energyAtTap);
    void showEnergySegments();
    eng::ui::Text* text(const std::string& name) const;
    eng::Node* child(const std::string& name) const;
public:
    // The one place the lottery screens grant gold or diamonds.
    static void grantCurrency(bool gold, int amount);

private:

    eng::Size visibleSize;
    eng::Size reelWindowSize;
    eng::Node* sceneNode = nullptr;     // non-owning: a child of this layer
    eng::Node* machineNode = nullptr;   // non-owning, inside sceneNode
    eng::Node* backFrameNode = nullptr;
    eng::Node* backNode = nullptr;
    eng::Node* rootNode = nullptr;
    eng::ActionTimeline* mainTimeline = nullptr;    // retained until the destructor
    eng::ActionTimeline* handleTimeline = nullptr;  // retained until the destructor
    std::vector<eng::ui::ImageView*> leftCells, centreCells, rightCells;  // non-owning
    std::vector<RaffleRewardsInfo*> rewardsList;     // non-owning: rows of RaffleRewardsMsg
    std::vector<eng::Node*> energySegments;          // retained until the destructor
    std::array<int, kPrizeSlotCount> prizeSlots{{-1, -1, -1, -1, -1, -1}};
    eng::ui::Text* coinText = nullptr;
    eng::ui::Text* diamondText = nullptr;
    eng::ui::Text* videoText = nullptr;
    eng::Node* redDot = nullptr;
    eng::ui::Button* videoButton = nullptr;
    eng::ui::Button* goldButton = nullptr;
    eng::ui::Button* diamondButton = nullptr;
    int shownDiamonds = 0;
    int shownGold = 0;
    int bgSoundId = -1;
    int runSoundId = -1;
    int sweepPosition = 5;
    int stoppedReels = 0;
    int frameCounter = 0;
    std::array<float, 3> reelSpeeds{{1.0f, 1.0f, 1.0f}};
    TouchFlag isTouchEnable{true};  // the input gate; a hand-set value cancels the video lock's reopen
    bool isBackMenu = true;
    bool isSweepUp = false;
    bool isGoBuyGold = false;
    bool isEnergyBonus = false;
    bool isReelsRunning = false;
    bool reelsUsable = false;  // every reel has its cells in a window of 2 px or more
    bool drawing = false;      // from the handle pull until the result tap
    bool leaving = false;      // Back acted; the scene is about to be replaced
    bool left = false;         // the scene change was asked for
    eng::ui::Widget* rewardsPanel = nullptr;
};
