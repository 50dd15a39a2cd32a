// The share-for-gold invitation of role selection: OK renders the share card into
// "screenshoot.png" and shares it with the store link (to WeChat on Chinese devices, the system
// sheet elsewhere); a confirmed share pays 800 gold once, switches the invitation off and closes
// it. Reached only through the gate `show`. Owned by the parent it is added to.
#pragma once

#include <memory>
#include <string>

#include "core/ui/BaseLayer.h"
#include "core/ui/PayOnce.h"
#include "engine/ui/Widget.h"

class ShareGiftUI : public BaseLayer {
public:
    static constexpr const char* kSceneFile = "GameMarketinPop.csb";
    static constexpr const char* kCardFile = "scene/game_share.csb";
    static constexpr const char* kImageFile = "screenshoot.png";
    static constexpr const char* kVersionKey = "KEY_SHARE_VERSION";
    static constexpr const char* kEnableKey = "KEY_SHARE_ENABLE";
    static constexpr const char* kLastTimeKey = "KEY_SHARE_LAST_RATE_TIME";
    static constexpr const char* kDailyFlag = "SHAREGIFTPOPUP";
    static constexpr int kRewardGold = 800;
    static constexpr int kCardZ = 100;
    static constexpr float kShareLock = 1.0f;    // seconds without taps after "OKBT"
    static constexpr float kRewardDelay = 0.1f;  // from the confirmation to the reward, seconds

    // The gate: never on the first start, at most once a day, then as the rate dialog's rule
    // with a re-arm that needs no wait; whether it added the invitation to `parent` at `z`.
    static bool show(eng::Node* parent, int z);
    // The store link a share carries, over https on the build's host.
    static std::string shareLink(bool chinese, const std::string& package);

    ~ShareGiftUI() override;
    // Stops observing; a confirmed share not yet paid is paid now, one still to be confirmed
    // will grant nothing.
    void onExit() override;
    // False (nothing to add) when the scene file cannot be loaded.
    bool init() override;
    void createCsbNode();
    void doShare();
    void sharedSuccessful(eng::Ref* object);
    void doBack();

    bool getIsCanTouch() const { return isCanTouch; }

protected:
    friend class eng::Creator;
    ShareGiftUI() = default;

private:
    void buttonEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void grantReward();
    // What a confirmed share owes: the invitation switched off and the gold paid, once.
    void payReward();

    eng::Node* sceneNode = nullptr;  // non-owning: a child of this layer
    TouchFlag isCanTouch;  // the input-ready flag
    bool sharing = false;            // a share was handed to the platform, not yet confirmed
    PayOnce reward;                  // owed from a confirmation until paid
    // Shared with a capture in flight: false once the dialog left, so a capture that finishes
    // later shares nothing.
    std::shared_ptr<bool> present = std::make_shared<bool>(true);
};
