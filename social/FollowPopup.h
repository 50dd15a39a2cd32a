// The community popup of the main menu and the run's pause and results screens (Chinese devices):
// the WeChat official account or the QQ group. A choice marks the player as followed, copies the
// account's name or the group number, shows how to paste and search it, and 2.5 s later opens
// the app; the popup then goes and posts "NOTIFICATION_KT_VIEW_DID_DISAPPEAR_CALLBACK", as its
// back button does. It takes the Back press and does nothing with it. Owned by the parent it is
// added to.
#pragma once

#include "core/ui/BaseLayer.h"
#include "engine/ui/Widget.h"

class FollowPopup : public BaseLayer {
public:
    static constexpr const char* kSceneFile = "res/scene/FollowPopup.csb";
    static constexpr const char* kTipsFile = "confirm_follow_ui.csb";
    static constexpr const char* kWechatPackage = "com.tencent.mm";
    static constexpr const char* kQQPackage = "com.tencent.mobileqq";
    static constexpr int kSceneTag = 1874;
    static constexpr float kOpenDelay = 2.5f;  // from the choice to the app, seconds
    enum Tag { kTagWechat = 10, kTagQQ = 11, kTagBack = 12 };

    static FollowPopup* create();
    // False (nothing to add) when the scene file cannot be loaded.
    bool init() override;
    void initFollowPopupUI();
    void buttnCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    // The instruction stage of the choice made.
    void showTips();
    // Removes the popup and posts "NOTIFICATION_KT_VIEW_DID_DISAPPEAR_CALLBACK".
    void close();

protected:
    friend class eng::Creator;
    FollowPopup() = default;

private:
    eng::Size visibleSize;
    bool isQQ = false;  // the choice made: the QQ group, else the WeChat account
};
