// The follow confirmation: copies the WeChat official account's name (type 0) or the QQ group
// number (type 1) and opens the app, where the player pastes and searches it. A WeChat contact
// sets the follow mark, whose reward the app pays on its return; the confirmation closes when
// WeChat opens or when that reward is paid. Owned by the parent it is added to.
#pragma once

#include <string>

#include "core/ui/BaseLayer.h"
#include "engine/ui/Widget.h"

// Who the player is asked to follow.
enum class ContactType {
    OfficialAccount = 0,  // the messaging app's official account
    QQGroup = 1,
};

class ConfirmFollowUI : public BaseLayer {
public:
    static constexpr const char* kSceneFile = "confirm_follow_ui.csb";
    static constexpr float kConfirmLock = 1.5f;   // seconds without taps after "ConfirmBT"
    static constexpr float kContactDelay = 0.3f;  // from "ConfirmBT" to the contact, seconds

    static ConfirmFollowUI* create(ContactType contact);
    ~ConfirmFollowUI() override;
    void onExit() override;
    using eng::Layer::init;
    // False (nothing to add) when the scene file cannot be loaded.
    bool init(ContactType contact);
    void addCsbNode();
    void setText();
    void setBTEvents();
    // The follow mark and its stamp, then WeChat: closes when it opened, else the failure tip.
    void doContactWechat();
    // QQ with the group number; the tip when it did not open. Stays open either way.
    void doContactQQ();
    // Clears the follow mark and shows the tip of `kind` (0 WeChat, 1 QQ).
    void doContactFail(int kind);
    // The follow reward was paid: the win sound, the gold tip, and the confirmation closes.
    void getFollowGift(eng::Ref* sender);
    void doBack();

    ContactType getContactType() const { return contact; }
    bool getIsCanTouch() const { return isCanTouch; }

protected:
    friend class eng::Creator;
    ConfirmFollowUI() = default;

private:
    void buttonEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void contact_();

    eng::Node* sceneNode = nullptr;  // non-owning: a child of this layer
    ContactType contact = ContactType::OfficialAccount;
    TouchFlag isCanTouch;
};
