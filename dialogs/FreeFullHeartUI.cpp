/*
 * Offers a refill of the hearts in exchange for a watched video. show() applies the rule and adds
 * the dialog; init() builds it from the scene file and connects its one active button, the Back
 * key and the video notification. A tap only requests the video: the refill, its count and the
 * removal of the dialog happen in videoCompleted(), when the notification arrives. canTouch is
 * shared by the button and the Back key and blocks both during a lock or the close.
 */
#include "dialogs/FreeFullHeartUI.h"

#include "core/media/SoundMgr.h"
#include "core/save/UserData.h"
#include "core/services/AdsMgr.h"
#include "core/tables/TextMgr.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

bool FreeFullHeartUI::show(eng::Node* parent, int z) {
    if (!parent) return false;
    // With no hearts left, a stored count of 1 still passes and a count of 2 does not. A missing
    // key reads as 0, so a new installation starts with both refills.
    if (!isOffered(eng::UserDefault::getInstance()->getIntegerForKey(kCountKey, 0), UserData::getInstance()->getHeart())) {
        return false;
    }
    FreeFullHeartUI* offer = create();
    if (!offer) return false;
    parent->addChild(offer, z);
    return true;
}

FreeFullHeartUI* FreeFullHeartUI::create() { return eng::create<FreeFullHeartUI>(); }

// The video observer captures `this`, so it must not outlive the dialog.
FreeFullHeartUI::~FreeFullHeartUI() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

bool FreeFullHeartUI::init() {
    if (!eng::Layer::init()) return false;
    // A missing scene file does not fail init(): setText() and setBTEvents() return early, and the
    // Back key still closes the dialog.
    sceneNode = GameHelper::createCsbNode(kSceneFile, "", false);
    if (sceneNode) addChild(sceneNode);
    setText();
    setBTEvents();
    listenForBackKey([this] {
        // A press during a lock or the close is stopped here: the screen beneath must not act.
        if (!canTouch) return true;
        doBack();
        return true;
    });
    eng::NotificationCenter::getInstance()->addObserver(
        this, [this](eng::Ref* sender) { videoCompleted(sender); }, kNotificationVideoCompleted);
    return true;
}

void FreeFullHeartUI::setText() {
    if (!sceneNode) return;
    // Both text ids hold a space before "ENERGY".
    if (auto* title = GameHelper::findWidget<eng::ui::Text>(sceneNode, "t_title", kSceneFile)) {
        title->setString(TextMgr::VALUE("TID_MESSAGE_TITLE_FREE_ ENERGY"));
    }
    if (auto* describe = GameHelper::findWidget<eng::ui::Text>(sceneNode, "t_describe", kSceneFile)) {
        describe->setString(TextMgr::VALUE("TID_MESSAGE_FREE_ ENERGY"));
    }
}

// b_define is the one button connected to touched(). The back and cancel buttons are hidden, which
// leaves the Back key as the way out without a video.
void FreeFullHeartUI::setBTEvents() {
    if (!sceneNode) return;
    if (eng::Node* back = GameHelper::getChild(sceneNode, "b_back")) back->setVisible(false);
    if (auto* cancel = GameHelper::findWidget<eng::ui::Button>(sceneNode, "b_cancel", kSceneFile)) {
        cancel->setTitleText(TextMgr::VALUE("TID_FOLLOW_NOBT"));
        cancel->setVisible(false);
    }
    if (auto* define = GameHelper::findWidget<eng::ui::Button>(sceneNode, "b_define", kSceneFile)) {
        // Centred on the screen, whatever the panel's own placement.
        const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        if (eng::Node* parent = define->getParent()) {
            // The screen's middle is turned into the parent's coordinates and only x is used. With
            // a visible width of 1136 and an unscaled parent whose origin lies at x 100, the
            // button goes to 468.
            const eng::Vec2 centre = parent->convertToNodeSpace(eng::Vec2(visible.width * 0.5f, 0));
            define->setPositionX(centre.x);
        }
        define->setTitleText(TextMgr::VALUE("TID_DAILYTASK_FINISH_BT"));
        define->addTouchEventListener([this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) { touched(sender, type); });
        if (auto* background = dynamic_cast<eng::ui::ImageView*>(GameHelper::getChild(sceneNode, "BgImage"))) {
            const eng::Color4B colour = getUIColorByTarget(define, background, background->getFileName());
            define->setTitleColor(eng::Color3B(colour.r, colour.g, colour.b));
            define->setOpacity(colour.a);
        }
    }
    if (eng::Node* closeBackground = GameHelper::getChild(sceneNode, "CloseBTBg")) closeBackground->setVisible(false);
}

void FreeFullHeartUI::touched(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    auto* button = dynamic_cast<eng::ui::Widget*>(sender);
    if (!canTouch || !button) return;
    if (type == eng::ui::Widget::TouchEventType::BEGAN) {
        button->setOpacity(100);
        return;
    }
    if (type == eng::ui::Widget::TouchEventType::MOVED) return;
    // Reached by a release and by a cancelled touch, so the dimming from BEGAN is undone in both
    // cases; only a release goes on to act.
    button->setOpacity(255);
    if (type != eng::ui::Widget::TouchEventType::ENDED) return;
    GameHelper::playButtonEffect();
    const std::string& name = button->getName();
    if (name == "b_back" || name == "b_cancel") {
        doBack();
    } else if (name == "b_define") {
        // Locked before the request, so that a quick second tap is dropped by the canTouch test
        // above and asks for no second video.
        setTouch(canTouch, false, true, kVideoTouchLock);
        AdsMgr::getInstance()->showVideo();  // no tip when none is ready: the button comes back
    }
}

void FreeFullHeartUI::videoCompleted(eng::Ref*) {
    SoundMgr::getInstance()->resumeAll();
    auto* settings = eng::UserDefault::getInstance();
    // The count is raised and flushed here, not at the tap, so a video that was never completed
    // uses up no refill.
    settings->setIntegerForKey(kCountKey, settings->getIntegerForKey(kCountKey, 0) + 1);
    settings->flush();
    UserData::getInstance()->fullHeart();
    SoundMgr::getInstance()->playEffect("effect/button.mp3", false);
    GameHelper::addTipUI(TextMgr::VALUE("TID_HEART_FULL_TIPS"), 30, nullptr, false);
    // Last, because leaving the parent may destroy the dialog.
    removeFromParentAndCleanup(true);
}

void FreeFullHeartUI::doBack() {
    canTouch = false;
    removeFromParentAndCleanup(true);
}
