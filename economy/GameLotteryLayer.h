// The older lottery screen, a scene of its own on the lottery machine's scene file and tables:
// one window in which two prize cells leapfrog down; the prize is drawn before the roll and the
// roll stops on it, and it is paid at "rewardsOver". A full energy meter at a result tap gives
// three rolls in a row. It shares the machine's rules (GameLuckyDrawLayer's statics: the type
// draw, the prices, the payment, the video cool-down, the meter, the way out). Positions are
// scene points, speeds pixels per frame at 60 fps. No screen of the game opens it; owned by
// its scene.
#pragma once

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
}  // namespace ui
}  // namespace eng

class GameLotteryLayer : public BaseLayer {
public:
    // One prize won and not yet paid.
    struct Rewards_Info {
        std::string FileName;
        int amount = 1;
        int index = 0;  // into the prize list
        int Award_Type = 0;
    };
    enum Tag { kTagBack = 10, kTagGold = 12, kTagDiamond = 13, kTagVideo = 14 };
    static constexpr int kMaxAmount = 1000;
    static constexpr int kEnergyCap = 5;

    static GameLotteryLayer* create();
    // The amount of a prize by its Award_Sum "a,b": 1 when b < 1, else a + (a draw modulo b), and
    // 1 above 1000. A text without two numbers counts as b = 0 (with a log line).
    static int amountOf(const std::string& awardSum);

    ~GameLotteryLayer() override;
    bool init() override;

    void setIsBackMenu(bool backMenu) { isBackMenu = backMenu; }
    bool getIsBackMenu() const { return isBackMenu; }
    // While set, a completed rewarded video does not start the free draw (the shop is open).
    void setIsGoBuyGold(bool goBuyGold) { isGoBuyGold = goBuyGold; }
    bool getIsGoBuyGold() const { return isGoBuyGold; }

    void loadGameLotteryUI();
    void initRafflePrice();
    void updateTime(float dt);
    void buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void rewardsBgTouchCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void doVideoCompleted(eng::Ref* sender);
    void doNotification();
    void refreshMoney(eng::Ref* sender);
    bool setUserMoney();
    void setButtonIsTouch(bool on);
    void trolleyStart();
    void startLottery();
    void actionCallback(eng::ActionTimeline* timeline);
    void setEnergyImage();
    void playEnergyFullRewardsEffect();
    void updateEnergyEffect(float dt);
    void pauseEnergyFullRewardsEffect();
    int randomRewards();
    void updateLottery(float dt);
    void updateRewards(float dt);
    void setRollRewardsInfo();
    int randomShowRewards();
    void showRewards();
    void setRewardsInfo();
    void getRewards(RaffleRewardsInfo* info, int amount);
    void setEnergyFullRewards();
    void rewardsRotateBg();
    void messageCancel(eng::Ref* sender);
    void rewardsSumUp();

    // ---- State, for the tests
    float getRollSpeed() const { return rollSpeed; }
    bool getIsStopping() const { return isStopping; }
    bool getIsTouchEnable() const { return isTouchEnable; }
    bool getIsBonusSequence() const { return isBonusSequence; }
    int getPrizeIndex() const { return prizeIndex; }
    int getPrizeAmount() const { return prizeAmount; }
    int getDrawCount() const { return drawCount; }
    bool isRolling() const { return rolling; }
    const std::vector<Rewards_Info>& getRewardRecords() const { return rewardRecords; }
    const std::vector<RaffleRewardsInfo*>& getRewardsList() const { return rewardsList; }
    eng::ui::ImageView* stoppingCell() const;
    float getWindowHeight() const { return reelWindowSize.height; }
    bool isResultShown() const;

protected:
    friend class eng::Creator;
    GameLotteryLayer() = default;

private:
    void tapBack(bool fromKey);
    void leave(bool fadeBackControls);
    void fadeBackControls(bool in);
    void closeForRoll();
    void leapfrog(float step, bool newIcons);
    void onFrameEvent(const std::string& name);
    void onRewardsOver();
    void startBonus();
    void showPrizeTexts(eng::ui::Text* amountText, const Rewards_Info& record, eng::ui::Text* nameText);
    bool canDraw() const { return !rewardsList.empty() && cell1 && cell2 && reelWindowSize.height >= 2; }
    bool backAllowed() const;
    void tapVideo();
    eng::Node* child(const std::string& name) const;
    eng::ui::Text* text(const std::string& name) const;

    eng::Size visibleSize;
    eng::Size reelWindowSize;
    eng::ActionTimeline* mainTimeline = nullptr;    // retained until the destructor
    eng::ActionTimeline* handleTimeline = nullptr;  // retained until the destructor
    eng::Node* sceneNode = nullptr;  // non-owning: a child of this layer
    eng::Node* backFrameNode = nullptr;
    eng::Node* backNode = nullptr;
    eng::ui::ImageView* cell1 = nullptr;
    eng::ui::ImageView* cell2 = nullptr;
    eng::Node* cell1Icon = nullptr;
    eng::Node* cell2Icon = nullptr;
    eng::Node* resultIcon = nullptr;
    eng::Node* redDot = nullptr;
    eng::ui::Widget* rewardsPanel = nullptr;
    float rollSpeed = 0;
    float rollTimer = 0;
    bool isAccelerating = true;
    bool isBackMenu = true;
    bool isSweepUp = false;
    bool isGoBuyGold = false;
    bool isBonusSequence = false;
    int leadingCell = 1;
    int prizeIndex = 0;
    int prizeAmount = 1;
    int lastRollIcon = -1;
    int runSoundId = 0;
    int sweepPosition = 5;
    int bgSoundId = -1;
    int drawCount = 0;
    eng::ui::Text* goldPriceText = nullptr;
    eng::ui::Text* diamondPriceText = nullptr;
    eng::ui::Text* videoText = nullptr;
    eng::ui::Text* cell1Number = nullptr;
    eng::ui::Text* cell2Number = nullptr;
    eng::ui::Text* rewardNumberText = nullptr;
    eng::ui::Text* rewardText = nullptr;
    eng::ui::Text* coinText = nullptr;
    eng::ui::Text* diamondText = nullptr;
    eng::ui::Button* goldButton = nullptr;
    eng::ui::Button* diamondButton = nullptr;
    eng::ui::Button* videoButton = nullptr;
    bool isStopping = false;
    bool isPayGold = false;
    bool isTargetCell2 = false;
    bool isTargetChosen = false;
    bool isLeaving = false;
    eng::Node* machineNode = nullptr;
    std::vector<eng::Node*> energySegments;          // retained until the destructor
    std::vector<RaffleRewardsInfo*> rewardsList;     // non-owning: rows of RaffleRewardsMsg
    std::vector<Rewards_Info> rewardRecords;
    TouchFlag isTouchEnable{false};  // the input gate: opened by "inOver"
    int shownDiamonds = 0;
    int shownGold = 0;
    bool rolling = false;  // a draw roll is under way (from the handle pull to its stop)
    bool leaving = false;  // Back acted, by the button or the key; the scene is about to go
};
