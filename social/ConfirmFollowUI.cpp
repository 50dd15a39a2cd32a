// The follow confirmation: its texts by contact type, its buttons, the contact steps and the
// follow reward's notification.
#include "social/ConfirmFollowUI.h"

#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/tables/TextMgr.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "BuildSettings.h"
#include "social/FollowSteps.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

}  // namespace

ConfirmFollowUI* ConfirmFollowUI::create(ContactType type) { return eng::createAutoreleased<ConfirmFollowUI>(type); }

// Covers a dialog that is destroyed without having left a scene. The observer captures a bare
// `this`, so it must not outlive the object.
ConfirmFollowUI::~ConfirmFollowUI() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

// Stops the gift notification as soon as the dialog leaves the scene, even if something still
// holds a reference to it. Only init registers the observer, so a dialog that is added again would
// no longer hear it.
void ConfirmFollowUI::onExit() {
    BaseLayer::onExit();
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool ConfirmFollowUI::init(ContactType type) {
    if (!eng::Layer::init()) return false;
    // Set before addCsbNode, because both the texts and the confirm button's title are chosen from
    // it.
    contact = type;
    addCsbNode();
    if (!sceneNode) return false;
    // Registered last, so a dialog whose scene failed to load never listens. The contact type
    // plays no part: a QQ dialog reacts to the gift as well.
    eng::NotificationCenter::getInstance()->addObserver(
        this, [this](eng::Ref* sender) { getFollowGift(sender); }, kNotificationFollowWechatGift);
    return true;
}

void ConfirmFollowUI::addCsbNode() {
    sceneNode = follow_steps::loadDialogScene(this, kSceneFile);
    if (!sceneNode) return;
    setText();
    setBTEvents();
    follow_steps::listenForBack(this, isCanTouch);
}

void ConfirmFollowUI::setText() {
    const char* title = nullptr;
    const char* message = nullptr;
    switch (contact) {
        case ContactType::OfficialAccount:
            title = "TID_CONFIRMFOLLOW_WECHAT_TITLE";
            message = follow_steps::copiedTextId();
            break;
        case ContactType::QQGroup:
            title = "TID_CONFIRMFOLLOW_QQ_TITLE";
            message = "TID_CONFIRMFOLLOW_QQ_MSG";
            break;
    }
    // Another type keeps the scene file's texts.
    if (!title) return;
    follow_steps::setText(sceneNode, "TitleText", TextMgr::VALUE(title), kSceneFile);
    follow_steps::setText(sceneNode, "MsgText", TextMgr::VALUE(message), kSceneFile);
}

void ConfirmFollowUI::setBTEvents() {
    eng::Node* background = GameHelper::findWidget<eng::Node>(sceneNode, "BgImageView", kSceneFile);
    const follow_steps::Handler handler = [this](eng::Ref* sender, TouchType type) { buttonEvent(sender, type); };
    follow_steps::bindButton(sceneNode, "BackBT", nullptr, handler, kSceneFile);
    follow_steps::tintTitle(*this, follow_steps::bindButton(sceneNode, "NoBT", "TID_FOLLOW_NOBT", handler, kSceneFile),
                            background);
    // A type other than these two passes a null title, in line with setText, which leaves the
    // scene's texts alone for it.
    const char* confirmTitle = contact == ContactType::OfficialAccount ? "TID_CONFIRMFOLLOW_WECHAT_BT"
                               : contact == ContactType::QQGroup       ? "TID_CONFIRMFOLLOW_QQ_BT"
                                                                       : nullptr;
    follow_steps::tintTitle(*this, follow_steps::bindButton(sceneNode, "ConfirmBT", confirmTitle, handler, kSceneFile),
                            background);
}

// Handles all three buttons and tells them apart by their node names in the scene file, so
// renaming a node there disconnects its button without an error. A touch counts only if the flag
// is set, the sender is a widget and pressFeedback accepts the event.
void ConfirmFollowUI::buttonEvent(eng::Ref* sender, TouchType type) {
    auto* button = dynamic_cast<eng::ui::Widget*>(sender);
    if (!isCanTouch || !button || !follow_steps::pressFeedback(button, type)) return;
    GameHelper::playButtonEffect();
    const std::string& name = button->getName();
    if (name == "BackBT" || name == "NoBT") {
        doBack();
    } else if (name == "ConfirmBT") {
        // The lock is set before the delayed contact is queued, so a second tap in the meantime
        // cannot queue another one.
        setTouch(isCanTouch, false, true, kConfirmLock);
        runAction(eng::Sequence::create(eng::DelayTime::create(kContactDelay),
                                        eng::CallFunc::create([this] { contact_(); })));
    }
}

void ConfirmFollowUI::contact_() {
    // A contact that opened WeChat removes the dialog inside its own action.
    retain();
    if (contact == ContactType::OfficialAccount) doContactWechat();
    else if (contact == ContactType::QQGroup) doContactQQ();
    // This may drop the last reference and destroy the dialog, so nothing after it may touch a
    // member.
    release();
}

// Records the follow first and then tries to open WeChat. Success closes the dialog; failure goes
// to doContactFail, which clears the follow flag again and leaves the dialog open for another try.
void ConfirmFollowUI::doContactWechat() {
    follow_steps::markFollow();
    if (__Share::followWecaht(build_settings::kWechatAccountName)) {
        follow_steps::removeSelf(this);
    } else {
        doContactFail(0);
    }
}

// Unlike the WeChat path, this neither records a follow nor closes the dialog on success; the
// player closes it or the gift notification does.
void ConfirmFollowUI::doContactQQ() {
    if (!__Share::addQQGroup(build_settings::kQqGroupNumber)) doContactFail(1);
}

// Kind 1 selects the QQ text and any other value the WeChat text; the callers pass 1 and 0.
void ConfirmFollowUI::doContactFail(int kind) {
    UserData::getInstance()->setIsFollowWechat(false);
    GameHelper::addTipUI(TextMgr::VALUE(kind == 1 ? "TID_CONFIRMFOLLOW_NO_QQ_MSG" : "TID_CONFIRMFOLLOW_NO_WECAHT_MSG"),
                         follow_steps::kTipFontSize, nullptr, false);
}

void ConfirmFollowUI::getFollowGift(eng::Ref*) {
    SoundMgr::getInstance()->playEffect("effect/winning.wav", false);
    // The translated text serves as the format string, so its placeholder has to fit the type of
    // kFollowGold in every language.
    GameHelper::addTipUI(formatString(TextMgr::VALUE("TID_GOLD"), follow_steps::kFollowGold), follow_steps::kTipFontSize,
                         nullptr, false);
    follow_steps::removeSelf(this);
}

void ConfirmFollowUI::doBack() {
    // Further taps are refused from here on, since buttonEvent tests this flag first.
    isCanTouch = false;
    follow_steps::removeSelf(this);
}
