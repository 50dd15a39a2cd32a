// The follow-for-gift invitation: its gate, its texts and buttons, and the follow it starts.
#include "social/FollowWechatGiftUI.h"

#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/services/UmengConfigMgr.h"
#include "core/tables/TextMgr.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "BuildSettings.h"
#include "social/FollowSteps.h"
#include "social/InvitationGate.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

}  // namespace

bool FollowWechatGiftUI::isDue(int64_t elapsed, bool shownBefore) {
    // Both limits are strict. At 90000 s a player who has not seen the invitation is due (more
    // than 86400), while one who has must wait until 259200 s have passed. Exactly 86400 s is not
    // yet due.
    return elapsed > kWait || (elapsed > kFirstWait && !shownBefore);
}

bool FollowWechatGiftUI::show(eng::Node* parent, int z) {
    UserData* user = UserData::getInstance();
    // The cheap refusals come first, before the stored stamp is read or written: a refused call
    // does not start the clock.
    if (!parent || !user->getIsShowPopup(kDailyFlag)) return false;
    if (!UmengConfigMgr::getInstance()->isADEnabled() || user->isFollowRewardGiven) return false;
    eng::UserDefault* settings = eng::UserDefault::getInstance();
    const int64_t now = eng::Clock::seconds();
    // Without a stored stamp the default is `now`, which makes elapsed 0 and marks the first look.
    const auto last = static_cast<int64_t>(settings->getDoubleForKey(kLastTimeKey, static_cast<double>(now)));
    const bool shown = settings->getBoolForKey(kShownKey, false);
    const int64_t elapsed = now - last;
    // The first look only starts the clock.
    if (elapsed == 0) {
        // The default above is not stored by reading it. Without this write every look would again
        // find elapsed 0 and the wait would never begin.
        settings->setDoubleForKey(kLastTimeKey, static_cast<double>(now));
        settings->flush();
    }
    if (!isDue(elapsed, shown)) return false;
    if (!invitation_gate::addInvitation<FollowWechatGiftUI>(parent, z, "FollowWechatGiftUI")) return false;
    // Stamp, shown mark and daily flag change only after the invitation was really added; a failed
    // attempt leaves it due for the next call. The new stamp starts the three-day wait.
    settings->setDoubleForKey(kLastTimeKey, static_cast<double>(now));
    settings->setBoolForKey(kShownKey, true);
    settings->flush();
    user->setIsShowPopup(kDailyFlag, false);
    return true;
}

// Needed besides onExit: the observer is registered in init, so a layer that is destroyed without
// having entered a scene would otherwise leave a callback with a dangling `this`.
FollowWechatGiftUI::~FollowWechatGiftUI() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

void FollowWechatGiftUI::onExit() {
    BaseLayer::onExit();
    // Cuts the notification off as soon as the layer leaves the stage, even if something still
    // holds it. Only init registers the observer, so a layer that enters again no longer hears
    // about the reward.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool FollowWechatGiftUI::init() {
    if (!eng::Layer::init()) return false;
    // This scene names its entry animation "in", not "In", so it is loaded directly and not
    // through loadDialogScene, which also looks for a "Panel_1".
    sceneNode = follow_steps::loadScene(this, kSceneFile, "in");
    if (!sceneNode) return false;
    setText();
    setBTEvents();
    follow_steps::listenForBack(this, isCanTouch);
    eng::NotificationCenter::getInstance()->addObserver(
        this, [this](eng::Ref* sender) { getFollowGift(sender); }, kNotificationFollowWechatGift);
    return true;
}

void FollowWechatGiftUI::setText() {
    follow_steps::setText(sceneNode, "TitleText", TextMgr::VALUE("TID_CONFIRMFOLLOW_WECHAT_TITLE"), kSceneFile);
    follow_steps::setText(sceneNode, "MsgText", TextMgr::VALUE(follow_steps::copiedTextId()), kSceneFile);
    if (auto* girl = GameHelper::findWidget<eng::Sprite>(sceneNode, "s_girl", kSceneFile)) girl->setSpriteFrame(kPicture);
}

void FollowWechatGiftUI::setBTEvents() {
    const follow_steps::Handler handler = [this](eng::Ref* sender, TouchType type) { buttonEvent(sender, type); };
    follow_steps::bindButton(sceneNode, "CloseBT", nullptr, handler, kSceneFile);
    follow_steps::bindButton(sceneNode, "OKBT", "TID_CONFIRMFOLLOW_WECHAT_BT", handler, kSceneFile);
    follow_steps::bindButton(sceneNode, "CancleBT", "TID_FOLLOW_NOBT", handler, kSceneFile);
}

void FollowWechatGiftUI::buttonEvent(eng::Ref* sender, TouchType type) {
    // popupButton does the closing, the lock and the Chinese hand-over; the function passed here
    // runs only for "OKBT" outside Chinese.
    follow_steps::popupButton(this, isCanTouch, sender, type, [this] {
        follow_steps::markFollow();
        // On the running scene, which outlives the invitation.
        if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene()) {
            // The callback captures nothing, so it can fire 0.1 s later although the invitation is
            // already gone. Run on the invitation itself, the action would be cancelled by the
            // removal below.
            scene->runAction(eng::Sequence::create(eng::DelayTime::create(kPageDelay), eng::CallFunc::create([] {
                __Platform::openUrl(build_settings::kFacebookPageUrl);
            })));
        }
        // Comes last because it may destroy the invitation; popupButton does nothing more after
        // this function either.
        follow_steps::removeSelf(this);
    });
}

// Only takes the invitation away and pays nothing itself. `sender` is not used.
void FollowWechatGiftUI::getFollowGift(eng::Ref*) { follow_steps::removeSelf(this); }

void FollowWechatGiftUI::doBack() {
    isCanTouch = false;
    follow_steps::removeSelf(this);
}
