// The free full-heart offer: one rewarded video fills the hearts to 15, shown only when no
// heart is left and at most until two refills were had ("VIDEO_FULL_HEART_COUNTS", per
// installation). Hearts are unlimited in this system, so show() adds nothing; its openers
// then go to the heart shop. Owned by the parent it is added to.
#pragma once

#include "core/ui/BaseLayer.h"
#include "engine/ui/Widget.h"

namespace eng {
class Ref;
}

class FreeFullHeartUI : public BaseLayer {
public:
    static constexpr const char* kCountKey = "VIDEO_FULL_HEART_COUNTS";
    static constexpr const char* kSceneFile = "GameGeneralPop.csb";
    static constexpr int kMaxRefills = 2;
    static constexpr float kVideoTouchLock = 1.0f;

    // Adds the offer to `parent` at `z` when it may be shown; whether it did.
    static bool show(eng::Node* parent, int z);
    // The rule show() applies: out of hearts, and fewer than kMaxRefills refills had.
    static bool isOffered(int refills, int hearts) { return refills < kMaxRefills && hearts <= 0; }
    static FreeFullHeartUI* create();

    ~FreeFullHeartUI() override;
    bool init() override;
    void setText();
    void setBTEvents();
    void videoCompleted(eng::Ref* sender);
    // Clears the touch flag and removes the dialog.
    void doBack();
    bool getCanTouch() const { return canTouch; }

protected:
    friend class eng::Creator;
    FreeFullHeartUI() = default;

private:
    void touched(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    TouchFlag canTouch = true;
    eng::Node* sceneNode = nullptr;  // non-owning: the scene tree, a child of this layer
};
