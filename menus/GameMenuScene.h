// The main menu, the hub every run and sub-screen returns to: the gold, diamond and ticket
// counters, the seven-disc level carousel with its start button, the top and promotion
// buttons, one popup of the daily chain 0.5 s after creation, and the two-press exit on the
// Back key. Every return builds a new one (createScene). Owned by its scene.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/ui/BaseLayer.h"
#include "engine/base/Geometry.h"
#include "engine/input/Event.h"
#include "engine/ui/Widget.h"

struct RaffleRewardsInfo;

namespace eng {
class ActionTimeline;
class Frame;
class Ref;
class Scene;
class Sprite;
namespace ui {
class Button;
class Layout;
class Text;
}  // namespace ui
}  // namespace eng

class GameMenuScene : public BaseLayer {
public:
    static constexpr const char* kSceneFile = "res/scene/GameMenuIos.csb";
    static constexpr const char* kTimelineFile = "res/scene/GameMenu.csb";
    static constexpr const char* kExitFrameFile = "res/common/out_frame.png";
    enum Tag {
        kTagRank = 10,
        kTagGift = 11,
        kTagSetting = 12,
        kTagStart = 13,
        kTagNext = 14,
        kTagPrevious = 15,
        kTagDiamond = 16,
        kTagCoin = 17,
        kTagTask = 19,
        kTagHeart = 20,
        kTagCommunity = 21,
        kTagAchievement = 22,
        kTagGpRank = 23,
        kTagVideo = 24,
        kTagConcessions = 25,
        kTagLottery = 27,
        kTagNormal = 27,
        kTagHard = 28,
        kTagLoved = 29,
        // Children of the layer that handle their own Back key.
        kTagOwnBack = 9999,
        // The level-unlock and world-level dialogs, which the menu's Back key closes.
        kTagUnlockDialog = 231,
    };
    static constexpr int kPageCount = 7;
    static constexpr int kLevelCount = 25;
    static constexpr int kWorldLevelId = 25;
    static constexpr int kWorldLevelTickets = 3;
    static constexpr float kChainDelay = 0.5f;
    static constexpr float kExitConfirmSeconds = 1.2f;
    static constexpr float kFadeSeconds = 1.0f;

    static eng::Scene* createScene();
    static GameMenuScene* create();
    ~GameMenuScene() override;
    bool init() override;
    void update(float dt) override;

    void loadGameMenuUI();
    void buttonCallback(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void promotionButtonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void googleBtnCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void gameModelButtonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    // The frame events "actionOver", "inOver", "moveOutOver" and "startOver".
    void onFrameEvent(eng::Frame* frame);
    // Installs onFrameEvent on `timeline` when there is one.
    void actionCallback(eng::ActionTimeline* timeline);
    // The centre level starts (at "startOver", or a tap on the centre disc).
    void startLevel();
    bool isCompleteTasks();
    // Stops the menu's background music (before leaving for the lottery).
    void stopMenuMusic();

    // Observers.
    void refreshMoney(eng::Ref* sender);
    void backMenuLayer(eng::Ref* sender);
    void news(eng::Ref* sender);
    void ktplayBackMenu(eng::Ref* sender);
    void updateTime(float dt);
    void refreshHeart(float dt);
    void showVideoTime();
    void gpLoginSuccess(eng::Ref* sender);
    void addLayerToMenu();
    void addOtherUI();
    void updateLevelImage() {}

    // The carousel.
    void initPagePos();
    void initCDTowPoint();
    void updatePageView(bool towardsPrevious, bool slow);
    void touchMovePage();
    void levelTouchCallback(int tag);
    void pageCorrection();
    void playPageInAction(float dt);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void updateLevelInfo(eng::Ref* sender);
    void goToWorldLevel(eng::Ref* sender);
    void showUnlockLevel(int levelId);
    void updateLevelcompleteness();
    void updateLevelModel();
    void moveModeMenus(float dx);

    // The daily resets and the popup chain.
    void updateConcessionsInfo();
    void runPopupChain();
    void loadIsShowPopup();

    // The unlock and ticket dialogs, the free gift and the red-packet popup
    // (GameMenuSceneRewards.cpp).
    void showUnlockLevelUI(int level);
    void showWorldLevelUI(int level);
    void watchVideoGetGift(eng::Ref* sender);
    int randomRewards();
    void getRewards(RaffleRewardsInfo* reward, int amount);
    void showTovaskRedPaper();

    void onKeyReleased(eng::EventKeyboard::KeyCode code, eng::Event* event);

    int getCurLevelId() const { return curLevelId; }
    int getCurMusicIndex() const { return curMusicIndex; }
    int getMusicLevelId() const { return musicLevelId; }
    bool getIsCanTouch() const { return isCanTouch; }
    bool getIsCanMove() const { return isCanMove; }
    bool getIsPageInPending() const { return isPageInPending; }
    bool getIsShopOpen() const { return isShopOpen; }
    bool getIsFreeRunPending() const { return isFreeRunPending; }
    bool getIsGiftVideoPending() const { return isGiftVideoPending; }
    float getExitConfirmTime() const { return exitConfirmTime; }
    eng::Node* getSceneNode() const { return sceneNode; }
    eng::Node* getRootNode() const { return rootNode; }
    eng::Sprite* getExitFrame() const { return exitFrame; }
    eng::ui::Button* getVideoButton() const { return videoButton; }
    eng::ui::Layout* getPage(int position) const { return pageLayouts[position]; }

protected:
    friend class eng::Creator;
    GameMenuScene() = default;

private:
    // Adds a screen the menu opens; one that could not be made gives the menu's input back.
    void openScreen(eng::Node* screen, int z, int tag = -1);
    // The same for a top button's panel, which the carousel's "in" must not open input under.
    void openPanel(eng::Node* panel, int z, int tag = -1);
    bool isPanelOver() const;
    // Index into the level order, wrapped into 0..24.
    static int wrapIndex(int index);
    static int levelIdAt(int index);
    void setCurMusicIndex(int index);
    void setMoneyButtonsEnabled(bool enabled);
    // Frame node `frameName`'s press animation and the art's own, for the framed buttons.
    void playFramedPress(int tag);
    void replaceWithFade(eng::Scene* scene);
    void showExitConfirm();
    void startPageInAction();
    void cancelPageInAction();

    eng::Size visibleSize;
    eng::Size selectLayoutSize;
    bool isCanMove = true;
    TouchFlag isCanTouch = true;
    bool isLeaderboardPending = false;
    bool isFreeRunPending = false;
    bool isShopOpen = false;
    // Tag 24 started a rewarded video: only that video pays the free gift.
    bool isGiftVideoPending = false;
    int lastButtonTag = 0;
    int curLevelId = 1;
    int curMusicIndex = 0;
    float exitConfirmTime = -1.0f;
    // Non-owning: the scene node is a child of this layer, the rest inside it.
    eng::Node* sceneNode = nullptr;
    eng::Node* rootNode = nullptr;
    eng::Node* rankFrame = nullptr;
    eng::Node* rankArt = nullptr;
    eng::Node* giftFrame = nullptr;
    eng::Node* giftArt = nullptr;
    eng::Node* settingFrame = nullptr;
    eng::Node* settingArt = nullptr;
    eng::Node* taskFrame = nullptr;
    eng::Node* taskArt = nullptr;
    eng::Node* communityFrame = nullptr;
    // The community button's own icon, which plays its press animation.
    eng::Node* communityArt = nullptr;
    eng::Node* startArt = nullptr;
    eng::ui::Widget* startLayout = nullptr;
    eng::ui::Widget* coinButton = nullptr;
    eng::ui::Widget* diamondButton = nullptr;
    eng::ui::Text* goldText = nullptr;
    eng::ui::Text* diamondText = nullptr;
    eng::ui::Text* ticketText = nullptr;
    bool moveDirection = false;
    bool isSecondStepPending = false;
    int tappedPageTag = 0;
    int musicLevelId = 0;
    eng::Node* goldAdd = nullptr;
    eng::Node* diamondAdd = nullptr;
    eng::Sprite* exitFrame = nullptr;
    eng::Node* lotteryRedDot = nullptr;
    eng::Node* taskRedDot = nullptr;
    // Retained by the menu, released when it goes.
    std::array<eng::ui::Layout*, kPageCount> pageLayouts{};
    eng::ActionTimeline* mainTimeline = nullptr;  // run on sceneNode
    eng::ui::Layout* secondPage = nullptr;
    eng::ui::Layout* fourthPage = nullptr;
    int shownDiamonds = 0;
    int shownGold = 0;
    int giftRewardNumber = 1;
    bool isPageInPending = false;
    eng::ui::Button* videoButton = nullptr;
    // Owned by the lottery tables.
    std::vector<RaffleRewardsInfo*> rewardsList;
    eng::Node* normalMark = nullptr;
    eng::Node* hardMark = nullptr;
    eng::Vec2 touchStart;
    // The level of the dialog whose free run a started video is for (GameMenuSceneRewards.cpp).
    int freeRunLevelId = 0;
    // The dialogs' free-run action and their close button (GameMenuSceneRewards.cpp).
    void startFreeRunVideo(int level);
    void closeUnlockDialog();
    // The dialogs' and the gift's tests stand in for the menu's buttons and set-up.
    friend class GameMenuSceneDialogsTest;
};
