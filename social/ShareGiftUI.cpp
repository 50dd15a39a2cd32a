// The share-for-gold invitation: its gate, its buttons, the share card and the reward.
#include "social/ShareGiftUI.h"

#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/services/UmengConfigMgr.h"
#include "core/tables/TextMgr.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/ImageView.h"
#include "BuildSettings.h"
#include "social/FollowSteps.h"
#include "social/InvitationGate.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;
constexpr invitation_gate::Keys kKeys{ShareGiftUI::kVersionKey, ShareGiftUI::kEnableKey, ShareGiftUI::kLastTimeKey};
// The start count has to exceed this: 0 (nothing stored) and 1 are refused, 2 is the first that
// passes.
constexpr int kFirstStart = 1;

}  // namespace

// Three conditions must agree: the daily flag, the start count with ads on, and the stored enable
// flag with its wait. The time stamp and the daily flag change only after the dialog was added, so
// a refusal uses up neither.
bool ShareGiftUI::show(eng::Node* parent, int z) {
    UserData* user = UserData::getInstance();
    if (!parent || !user->getIsShowPopup(kDailyFlag)) return false;
    eng::UserDefault* settings = eng::UserDefault::getInstance();
    const int starts = settings->getIntegerForKey("IN_GAME_NUMS", 0);
    if (starts <= kFirstStart || !UmengConfigMgr::getInstance()->isADEnabled()) return false;
    // After a new version the wait is already over.
    invitation_gate::rearmOnNewVersion(kKeys, 0.0);
    if (!settings->getBoolForKey(kEnableKey, false)) return false;
    const int64_t now = eng::Clock::seconds();
    if (!invitation_gate::isDue(settings->getDoubleForKey(kLastTimeKey, 0.0), now)) return false;
    if (!invitation_gate::addInvitation<ShareGiftUI>(parent, z, "ShareGiftUI")) return false;
    settings->setDoubleForKey(kLastTimeKey, static_cast<double>(now));
    settings->flush();
    user->setIsShowPopup(kDailyFlag, false);
    return true;
}

std::string ShareGiftUI::shareLink(bool chinese, const std::string& package) {
    if (chinese) return std::string("https://") + build_settings::kShareHostCn + "/o/simple.jsp?pkgname=" + package;
    return std::string("https://") + build_settings::kShareHost + "/store/apps/details?id=" + package;
}

// The observer is registered in init, before the dialog enters any scene, so one that is destroyed
// without ever entering would skip onExit and still needs this removal.
ShareGiftUI::~ShareGiftUI() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

// Leaving the scene is treated as final: the observer is not added again, and the cleared flag
// tells a capture still under way not to share.
void ShareGiftUI::onExit() {
    BaseLayer::onExit();
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    *present = false;
    if (reward.owes()) {
        // Confirmed before the dialog went: paid on the way out, once.
        eng::log("ShareGiftUI: closed before the confirmed share's reward; paid now");
        payReward();
    } else if (sharing) {
        eng::log("ShareGiftUI: closed with a share not yet confirmed; a later confirmation grants nothing");
    }
}

bool ShareGiftUI::init() {
    if (!eng::Layer::init()) return false;
    isCanTouch = true;
    createCsbNode();
    // Leaves before any listener or observer is registered, so a failed load has nothing to undo.
    if (!sceneNode) return false;
    auto* touches = eng::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    // Back acts only while input is ready, so a press during the share lock or the reward does nothing.
    listenForBackKey([this] {
        if (!isCanTouch || UserData::getInstance()->isMessageBoxOpen) return false;
        doBack();
        return true;
    });
    eng::NotificationCenter::getInstance()->addObserver(
        this, [this](eng::Ref* object) { sharedSuccessful(object); }, kNotificationShareSuccessful);
    return true;
}

void ShareGiftUI::createCsbNode() {
    sceneNode = GameHelper::createCsbNode(kSceneFile, "in", false);
    if (!sceneNode) {
        eng::log("ShareGiftUI: \"%s\" cannot be loaded", kSceneFile);
        return;
    }
    // Attached before the binding calls, which are given this layer and look the buttons up by
    // name beneath it.
    addChild(sceneNode);
    const follow_steps::Handler handler = [this](eng::Ref* sender, TouchType type) { buttonEvent(sender, type); };
    follow_steps::bindButton(this, "CloseBT", nullptr, handler, kSceneFile);
    // The spelling "CancleBT" is the lookup name and is compared again in buttonEvent, so both
    // must stay alike.
    follow_steps::bindButton(this, "CancleBT", "TID_SHARE_GIFT_SHARENO", handler, kSceneFile);
    follow_steps::bindButton(this, "OKBT", "TID_SHARE_GIFT_SHAREOK", handler, kSceneFile);
    follow_steps::setText(this, "TitleText", TextMgr::VALUE("TID_SHARE_GIFT_TITLE"), kSceneFile);
    follow_steps::setText(this, "MsgText", TextMgr::VALUE("TID_SHARE_GIFT_MSG"), kSceneFile);
}

void ShareGiftUI::buttonEvent(eng::Ref* sender, TouchType type) {
    auto* button = dynamic_cast<eng::ui::Widget*>(sender);
    if (type != TouchType::ENDED || !isCanTouch || !button) return;
    GameHelper::playButtonEffect();
    const std::string& name = button->getName();
    if (name == "CloseBT" || name == "CancleBT") {
        doBack();
    } else if (name == "OKBT") {
        // Input is locked before the share starts, so a second tap during the capture cannot start
        // another one. The lock lasts kShareLock.
        setTouch(isCanTouch, false, true, kShareLock);
        doShare();
    }
}

void ShareGiftUI::doShare() {
    eng::Node* card = GameHelper::createCsb(kCardFile);
    if (!card) {
        eng::log("ShareGiftUI: the share card \"%s\" cannot be loaded; nothing shared", kCardFile);
        return;
    }
    addChild(card, kCardZ);
    const bool chinese = GameHelper::isChinese();
    // The card keeps its own title picture on Chinese devices; on others it is swapped for the
    // English one.
    if (!chinese) {
        if (auto* title = GameHelper::findWidget<eng::Sprite>(card, "shareTitle", kCardFile)) title->setTexture("bg/share_en.png");
    }
    if (auto* qr = GameHelper::findWidget<eng::ui::ImageView>(card, "qr_code", kCardFile)) qr->loadTexture("res/bg/erwei_android.png");
    const std::string title = TextMgr::VALUE("TID_APP_NAME");
    // The lowest bit of the random number is 0 or 1, so the text key is STOP_SHARE_MSG_0 or
    // STOP_SHARE_MSG_1 with equal chance.
    const std::string message =
        TextMgr::VALUE(formatString("STOP_SHARE_MSG_%d", static_cast<int>(eng::Random::nextU32() & 1)));
    // The callback may come after the dialog has gone: it holds the card (released with the
    // callback, whether or not it ran) and asks `present` before it shares.
    card->retain();
    // The deleter releases instead of deleting, which balances the retain above. Both callbacks
    // copy this pointer, so the card lives until the last of them is destroyed.
    std::shared_ptr<eng::Node> held(card, [](eng::Node* node) { node->release(); });
    // A copy of the shared pointer, because reading the member through a destroyed dialog would be
    // invalid. The callback may use its captured this only after the check has passed.
    std::shared_ptr<bool> live = present;
    saveToFile(card, kImageFile, [this, held, live, title, message, chinese](eng::RenderTexture*, const std::string&) {
        if (!*live) {
            eng::log("ShareGiftUI: the invitation closed during the capture; nothing shared");
            return;
        }
        const std::string link = shareLink(chinese, PackageUtil::packageName());
        if (chinese) {
            __Share::wechatImage(title, message, link, kImageFile);
        } else {
            __Share::shareToFacebook(title, message, link, kImageFile);
        }
        // Records only that the share was handed over. The reward waits for the success
        // notification, and onExit uses this flag just for its log line.
        sharing = true;
        // Even a zero delay puts the removal off to an action update, so the card is not taken out
        // in the middle of the capture callback.
        held->runAction(eng::Sequence::create(eng::DelayTime::create(0), eng::RemoveSelf::create()));
    }, [held] { held->removeFromParent(); });
}

void ShareGiftUI::sharedSuccessful(eng::Ref*) {
    isCanTouch = false;
    // One reward, however many confirmations come.
    if (reward.owes()) return;
    sharing = false;
    // The debt is recorded before the delay starts. If the dialog goes during kRewardDelay, its
    // action no longer runs, and onExit finds the debt and pays it.
    reward.owe(kRewardGold);
    runAction(eng::Sequence::create(eng::DelayTime::create(kRewardDelay), eng::CallFunc::create([this] {
        // grantReward ends by removing the dialog, whose own action is running this code, so a
        // reference is held until it returns.
        retain();
        grantReward();
        release();
    })));
}

void ShareGiftUI::grantReward() {
    SoundMgr::getInstance()->playEffect("buy_hint_success_remind.mp3", false);
    // Paid before the dialog is removed, so the onExit that follows finds nothing owing and does
    // not pay again.
    payReward();
    GameHelper::addTipUI(formatString(TextMgr::VALUE("TID_GOLD"), kRewardGold), follow_steps::kTipFontSize, nullptr, false);
    follow_steps::removeSelf(this);
}

// Called from both grantReward and onExit; the check on the debt lets whichever comes first pay
// and turns the other into a no-op.
void ShareGiftUI::payReward() {
    if (!reward.owes()) return;
    eng::UserDefault* settings = eng::UserDefault::getInstance();
    // Switches the invitation off until a new version re-arms it. This is written out before the
    // gold is paid, so an interruption between the two cannot leave a paid player with the offer
    // still open.
    settings->setBoolForKey(kEnableKey, false);
    settings->flush();
    reward.pay();
}

// Declining leaves the enable flag on, so the invitation can return after its wait. Input goes off
// first so that a further press does not ask for the removal twice.
void ShareGiftUI::doBack() {
    isCanTouch = false;
    follow_steps::removeSelf(this);
}
