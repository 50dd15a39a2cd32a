// The coming-soon popup: its texts and buttons by the follow switch, and the follow it starts.
#include "social/ComingSoonUI.h"

#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/services/UmengConfigMgr.h"
#include "core/tables/TextMgr.h"
#include "core/ui/GameHelper.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/Button.h"
#include "BuildSettings.h"
#include "social/FollowSteps.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

}  // namespace

ComingSoonUI* ComingSoonUI::create() { return eng::create<ComingSoonUI>(); }

bool ComingSoonUI::init() {
    if (!eng::Layer::init()) return false;
    sceneNode = follow_steps::loadScene(this, kSceneFile, "in");
    // The text and button steps below look things up under sceneNode, so they must not run without
    // it.
    if (!sceneNode) return false;
    setText();
    setBTEvents();
    follow_steps::listenForBack(this, isCanTouch);
    return true;
}

// Picks one of three messages: the fixed one while following is off, and otherwise one that
// depends on whether the follow reward has been given. Needs sceneNode, so it can run only after
// the scene has loaded.
void ComingSoonUI::setText() {
    follow_steps::setText(sceneNode, "TitleText", TextMgr::VALUE("TID_LEVEL_COMING"), kSceneFile);
    std::string message = "请期待下次更新！";
    if (UmengConfigMgr::getInstance()->isFollowEnabled()) {
        message = TextMgr::VALUE(UserData::getInstance()->isFollowRewardGiven ? "TID_LEVEL_COMING_MSG"
                                                                               : "TID_MESSAGEBOX_COPIED_FIRST");
    }
    follow_steps::setText(sceneNode, "MsgText", message, kSceneFile);
    if (auto* girl = GameHelper::findWidget<eng::Sprite>(sceneNode, "s_girl", kSceneFile)) girl->setSpriteFrame(kPicture);
}

// Binds the close, OK and cancel buttons in both modes. With following on it stops there; with it
// off, OK and cancel are hidden and the centre button takes their place.
void ComingSoonUI::setBTEvents() {
    const follow_steps::Handler handler = [this](eng::Ref* sender, TouchType type) { buttonEvent(sender, type); };
    follow_steps::bindButton(sceneNode, "CloseBT", nullptr, handler, kSceneFile);
    eng::ui::Button* ok = follow_steps::bindButton(sceneNode, "OKBT", "TID_CONFIRMFOLLOW_WECHAT_BT", handler, kSceneFile);
    eng::ui::Button* cancel = follow_steps::bindButton(sceneNode, "CancleBT", "TID_FOLLOW_NOBT", handler, kSceneFile);
    if (UmengConfigMgr::getInstance()->isFollowEnabled()) return;
    // The check is needed because the result may be null when the scene has no such button.
    if (ok) ok->setVisible(false);
    if (cancel) cancel->setVisible(false);
    // The one button closes whatever the touch flag says.
    const follow_steps::Handler close = [this](eng::Ref*, TouchType type) {
        // Waits for the release, so one tap plays the sound and closes the popup once.
        if (type != TouchType::ENDED) return;
        GameHelper::playButtonEffect();
        follow_steps::removeSelf(this);
    };
    if (eng::ui::Button* centre = follow_steps::bindButton(sceneNode, "okCenterBt", nullptr, close, kSceneFile)) {
        centre->setTitleText("好的");
        centre->setVisible(true);
    }
}

void ComingSoonUI::buttonEvent(eng::Ref* sender, TouchType type) {
    // Outside Chinese the popup stays open; taps come back when the lock ends.
    follow_steps::popupButton(this, isCanTouch, sender, type, [] {
        // The follow is recorded before the page opens and does not depend on whether it does.
        follow_steps::markFollow();
        __Platform::openUrl(build_settings::kFacebookPageUrl);
    });
}

void ComingSoonUI::doBack() {
    // Cleared before the removal starts, because the shared button handling is given this same
    // flag.
    isCanTouch = false;
    follow_steps::removeSelf(this);
}
