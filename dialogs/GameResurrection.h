// The revive offer, a child of the failed run's play layer at z 10: revive for gold (400, 800,
// then 1600 a run) or, on the first offer, by a rewarded video that is free once every 900 s,
// while a 5 s countdown runs. It answers the play layer with exactly one custom event,
// "resurgence" or "GameOver", and removes itself. Owned by the play layer.
#pragma once

#include <cstdint>
#include <string>

#include "core/ui/BaseLayer.h"
#include "engine/ui/Widget.h"

namespace eng {
class Ref;
class Sprite;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace eng

class GameResurrection : public BaseLayer {
public:
    static constexpr const char* kSceneFile = "res/scene/GamDead.csb";
    static constexpr const char* kColourImage = "res/bg/pop_bg.png";
    static constexpr int kCountdownSeconds = 5;
    // A video revive is free again once more than this many seconds passed since the last one.
    static constexpr int kVideoCoolDown = 900;
    // How long a video tap keeps the buttons from further taps, seconds.
    static constexpr float kVideoTouchLock = 3.0f;
    enum Tag { kTagGold = 10, kTagVideo = 12, kTagClose = 14 };

    static GameResurrection* create(int offer);
    // The gold price of offer n: 400 for the first, 800 for the second, else 1600.
    static int priceOf(int offer);
    // Whether a video revive is free at `now` (seconds): never taken (stored 0), more than
    // 900 s ago, or stored later than now (the clock was set back).
    static bool isVideoFree(double lastVideo, int64_t now);
    // The cool-down still to wait, seconds (0 at exactly 900 s, which is not yet free).
    static int videoSecondsLeft(double lastVideo, int64_t now);

    ~GameResurrection() override;
    using eng::Layer::init;
    bool init(int offer);

    void loadGameResurrectionUI();
    void countDownUpdate(float dt);
    void updateTime(float dt);
    void buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void doVideoCompleted();
    void refreshMoney();

    // While set, a completed rewarded video does not revive (the currency shop is open over
    // the offer).
    void setIsGoBuyGold(bool goBuyGold) { isGoBuyGold = goBuyGold; }
    bool getIsGoBuyGold() const { return isGoBuyGold; }
    // The number of the offer within the run (from 1), as create kept it.
    int getOffer() const { return offer; }
    int getPrice() const { return price; }
    int getCountdown() const { return countdown; }
    bool getClickable() const { return clickable; }
    // Whether the dialog has given its answer.
    bool isAnswered() const { return answered; }

protected:
    friend class eng::Creator;
    GameResurrection() = default;

private:
    // Dispatches the one answer; timers and observers stop first, then the dialog goes.
    void answer(const char* event);
    void stopCountdown();
    void tapVideo();
    void tapGold();
    eng::Node* child(const std::string& name) const;

    int offer = 0;
    int countdown = kCountdownSeconds;
    int price = 0;
    TouchFlag clickable = true;
    bool isGoBuyGold = false;
    bool answered = false;
    int shownGold = 0;
    eng::Size visibleSize;
    eng::Node* sceneNode = nullptr;            // non-owning: a child of this layer
    eng::ui::Text* goldLabel = nullptr;        // "T_diamond", inside sceneNode
    eng::ui::Button* videoButton = nullptr;    // "B_video"
    eng::ui::Text* videoLabel = nullptr;       // "t_video"
    eng::ui::Text* priceLabel = nullptr;       // "t_gold" or "t_gold_center"
    eng::Sprite* countdownSprite = nullptr;    // "resurrection_countdown"
};
