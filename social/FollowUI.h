// The follow-us dialog of the settings panel: the QQ group, the WeChat official account and
// Weibo; outside Chinese the QQ button is hidden and the other two open the maker's Facebook
// and Twitter pages. A QQ or WeChat choice hands over to the follow confirmation, which takes
// this dialog's place. Owned by the parent it is added to.
#pragma once

#include <string>

#include "core/ui/BaseLayer.h"
#include "engine/ui/Widget.h"
#include "social/ConfirmFollowUI.h"

class FollowUI : public BaseLayer {
public:
    static constexpr const char* kSceneFile = "follow_ui.csb";
    static constexpr float kUrlLock = 1.0f;     // seconds without taps after a page button
    static constexpr float kUrlDelay = 0.3f;    // from the tap to the page, seconds
    static constexpr float kWechatLock = 1.5f;  // seconds without taps after "WechatBT"

    static FollowUI* create();
    // False (nothing to add) when the scene file cannot be loaded.
    bool init() override;
    void addCsbNode();
    void setText();
    void setBTEvents();
    // A 1.0 s touch lock; `url` opens 0.3 s later, unless the dialog has gone by then.
    void openUrl(const std::string& url);
    // The confirmation of `type` in this dialog's place on the same parent.
    void confirmContact(ContactType type);
    void doContactWechat();
    void doBack();

    bool getIsCanTouch() const { return isCanTouch; }

protected:
    friend class eng::Creator;
    FollowUI() = default;

private:
    void buttonEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    eng::Node* sceneNode = nullptr;  // non-owning: a child of this layer
    TouchFlag isCanTouch;
};
