// Role selection, between the main menu and the loading scene: gold, diamonds and hearts, a
// five-panel carousel over the ring of roles 1 to 11 whose middle role is stored as the role of
// the next run, the start and back buttons, the role-2 gift, the unlock dialog and the
// celebration of a role unlocked. Owned by its scene; it retains its five panels.
#pragma once

#include <functional>
#include <vector>

#include "core/ui/BaseLayer.h"
#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"

namespace eng {
class ActionTimeline;
class Event;
class Frame;
class Node;
class Ref;
class Scene;
class Touch;
namespace ui {
class Layout;
class Text;
}  // namespace ui
}  // namespace eng

class GameSelectRole : public BaseLayer {
public:
    static constexpr const char* kSceneFile = "res/scene/GameRoleChoice.csb";
    static constexpr const char* kStartGlowFile = "res/scene/btn_start_frame.csb";
    static constexpr const char* kBackgroundFile = "res/scene/bg_animation.csb";
    static constexpr const char* kFramePressFile = "res/scene/pree_btn_frame.csb";
    static constexpr const char* kBackPressFile = "res/scene/pree_btn_back.csb";
    static constexpr const char* kStartPressFile = "res/scene/pree_btn_start.csb";
    static constexpr const char* kUnlockFile = "UnlockTipsWindow.csb";
    static constexpr int kFirstRole = 1;
    static constexpr int kLastRole = 11;  // not released yet: shown as coming soon
    static constexpr int kGiftRole = 2;
    static constexpr int kPanelCount = 5;
    static constexpr int kMiddle = 2;  // the position of the middle panel
    enum Tag {
        kTagBack = 10,
        kTagStart = 17,
        kTagHeart = 18,
        kTagDiamond = 19,
        kTagGold = 20,
        kTagPopup = 9999,
        kTagUnlockDialog = 231,
        kTagAnimatedRole = 12,
        kTagPet = 256,
    };
    static constexpr int kDialogZ = 10;
    static constexpr int kPopupZ = 100;
    static constexpr float kInterstitialDelay = 1.2f;
    static constexpr float kTurnSeconds = 0.3f;
    static constexpr float kStepSeconds = 0.2f;
    static constexpr float kSecondStepDelay = 0.01f;
    static constexpr float kSwipeDistance = 15;
    static constexpr float kTapDistance = 8;

    // A new scene holding a new role-selection layer (no child when the layer's set-up fails).
    // `ticketsTaken`: the world-level tickets the start spent, given back when the screen is
    // left without starting a run.
    static eng::Scene* createScene(int ticketsTaken = 0);
    static GameSelectRole* create();
    ~GameSelectRole() override;
    bool init() override;

    // ---- The screen
    void loadGameSelectRoleUI();
    void refreshMoney(eng::Ref* sender);
    void backRoleLayer(eng::Ref* sender);
    void watchVideoGetGift(eng::Ref* sender);
    void refreshHeart(float dt);
    void buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    // The press animations' and the scene timeline's events: "actionOver", "startOver", "goLoading".
    void frameEventCallBack(eng::Frame* frame);
    // Installs the frame-event handler on `timeline` when there is one.
    void actionCallback(eng::ActionTimeline* timeline);
    void addOtherUI();

    // ---- The carousel
    void initSelectRoleLayout();
    void initPagePos();
    void updatePageGirl(int position, eng::ui::Layout* panel);
    // The texts under the carousel for the role the sender carries (an eng::Integer), else the
    // middle role.
    void updateRoleInfo(eng::Ref* sender);
    void updatePageView(bool towardsLower);
    void touchPageMove();
    void touchGirlPage(int tag);
    // The role at a position (0..4) around the middle role, on the ring 1..11.
    static int roleAt(int middleRole, int position);

    // ---- Locked roles and the celebration
    void showNoMoneyMessage();
    void showUnlockRoleUI(int role);
    void unlockRole(eng::Ref* sender);
    void showUnlockRole(int role);

    int getCurRoleIndex() const { return curRoleIndex; }
    bool getIsCanMove() const { return isCanMove; }
    bool getIsCanTouch() const { return isCanTouch; }
    bool getIsRoleCanPlay() const { return isRoleCanPlay; }
    bool getIsFreeRunPending() const { return isFreeRunPending; }
    void setIsFreeRunPending(bool pending) { isFreeRunPending = pending; }
    const std::vector<eng::ui::Layout*>& getPageLayouts() const { return pageLayouts; }
    eng::ActionTimeline* getSceneTimeline() const { return sceneTimeline; }

protected:
    friend class eng::Creator;
    GameSelectRole() = default;

private:
    // Adds a screen opened from here; one that could not be made gives input back.
    void openScreen(eng::Node* screen, int z, int tag = -1);
    // Leaving for another screen than the run: the tickets the start took come back.
    void refundTickets();
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    bool onBackKey();
    void runBackAction();
    // The start button's press animation, whose "startOver" starts the run.
    void pressStart();
    void startStep();
    void stopMenuMusic();
    void goLoading();
    // Every panel's rest scale and x, each refilled; the end of every turn.
    void layPanels();
    // Stops the panels' turn and lays them at rest: the last panel's action has ended.
    void endTurn();
    // Every panel moves one panel width, right (with its scale, over `rightSeconds`) or left
    // (over 0.3 s, scaling over `leftScaleSeconds`); `onEnd` runs when the last panel's move ends.
    void turnPanels(bool slideRight, float rightSeconds, float leftScaleSeconds, std::function<void()> onEnd);
    static float restScale(int position);
    static int stepDown(int role) { return role < 2 ? kLastRole : role - 1; }
    static int stepUp(int role) { return role > 10 ? kFirstRole : role + 1; }

    eng::Size visibleSize;
    eng::Size selectLayoutSize;
    eng::Node* sceneNode = nullptr;    // non-owning: a child of this layer
    eng::Node* rootNode = nullptr;     // non-owning: inside sceneNode
    eng::Node* selectLayout = nullptr; // non-owning: inside sceneNode
    eng::ActionTimeline* sceneTimeline = nullptr;  // non-owning: runs on sceneNode
    eng::Node* backFrame = nullptr;
    eng::Node* backArt = nullptr;
    eng::Node* startArt = nullptr;
    eng::ui::Text* goldText = nullptr;
    eng::ui::Text* diamondText = nullptr;
    eng::ui::Text* roleNameText = nullptr;
    eng::ui::Text* fragmentText = nullptr;
    eng::Node* fragmentBg = nullptr;
    eng::Node* fragmentIcon = nullptr;
    int curRoleIndex = 1;
    bool isCanMove = true;
    bool isRoleCanPlay = false;
    TouchFlag isCanTouch = true;
    bool moveDirection = false;  // true: the last one-step tap turned towards lower ids
    bool isSecondStepPending = false;
    bool isFreeRunPending = false;
    int tappedPageTag = 0;
    eng::ui::Widget* coinButton = nullptr;
    eng::ui::Widget* diamondButton = nullptr;
    std::vector<eng::ui::Layout*> pageLayouts;  // retained
    int shownDiamonds = 0;
    int shownGold = 0;
    bool leaving = false;  // the loading scene is asked for once
    int ticketsTaken = 0;  // given back by a way out that starts no run
};
