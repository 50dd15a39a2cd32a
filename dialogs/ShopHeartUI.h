// The heart shop: hearts as count / 15, the time to the next heart, a heart for a rewarded
// video (once every 300 s, the start stored in "LAST_PLAYVIDEO_TIME") and a full refill for
// gold, with the gold-short message box when gold is short. Hearts are unlimited in this
// system, so it shows them full and refuses refills; the other branches wait for limited
// hearts. Times are seconds. Owned by the parent it is added to (z 10, or 100 over a run).
#pragma once

#include <string>

#include "core/ui/BaseLayer.h"
#include "engine/ui/Widget.h"

namespace eng {
class ActionTimeline;
class Ref;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace eng

class ShopHeartUI : public BaseLayer {
public:
    static constexpr double kVideoCoolDown = 300;
    static constexpr float kVideoTouchLock = 4.0f;
    static constexpr float kFullTouchLock = 1.5f;
    static constexpr float kCloseDelay = 0.6667f;
    static constexpr int kTipFontSize = 30;
    static constexpr int kMessageBoxZOrder = 10;
    static constexpr const char* kLastVideoKey = "LAST_PLAYVIDEO_TIME";
    static constexpr const char* kSceneFile = "res/scene/GameShopHeart.csb";
    enum Tag { kTagVideo = 0, kTagGold = 1, kTagBack = 3 };

    static ShopHeartUI* create();
    // Seconds the video button still waits, 0 when it is free: whole seconds since the stored
    // start, a start later than now (the clock was set back) counting as long ago.
    static int videoWaitSeconds();

    ~ShopHeartUI() override;
    bool init() override;
    void setSprites();
    void setText();
    void setBTs();
    void refreshVideoBTText(float dt);
    void refreshHeart(float dt);
    void doPlayVideo();
    void doDiamondGetGold();
    void doBack();
    void doVideoCompleted(eng::Ref* sender);
    bool isCanPlayVideoTime();
    bool getCanTouch() const { return canTouch; }

protected:
    friend class eng::Creator;
    ShopHeartUI() = default;

private:
    void touched(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    eng::Node* row(const char* rowName) const;
    // The colour and opacity of the background's pixel under `node`.
    void tintByBackground(eng::Node* node);

    eng::ActionTimeline* timeline = nullptr;  // retained; runs on the scene tree
    TouchFlag canTouch = true;
    eng::Node* sceneNode = nullptr;  // non-owning: the scene tree, a child of this layer
};
