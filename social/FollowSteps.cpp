/*
 * Supplies the common steps of the follow dialogs: load a scene, bind and tint its buttons, react
 * to a release, then close or hand over to the confirmation. Nothing is stored here; the caller
 * passes in its layer and its own touch flag, and that flag decides whether a release or a Back
 * press counts. popupButton leads to handOverToConfirmation for Chinese players and to the
 * caller's function for others. Closing goes through removeSelf, after which the layer may no
 * longer exist, so it has to be the last step that uses it.
 */
#include "social/FollowSteps.h"

#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/tables/TextMgr.h"
#include "core/ui/AddMade.h"
#include "core/ui/BaseLayer.h"
#include "core/ui/GameHelper.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/platform/UserDefault.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace follow_steps {

namespace {

constexpr uint8_t kPressedOpacity = 100;
constexpr float kOkLock = 1.0f;  // the popups' seconds without taps after "OKBT"

}  // namespace

eng::Node* loadScene(eng::Node* owner, const char* file, const char* animation) {
    eng::Node* node = GameHelper::createCsb(file);
    if (!node) {
        eng::log("follow: \"%s\" cannot be loaded", file);
        return nullptr;
    }
    owner->addChild(node);
    // The animation is optional: without a timeline the node is still added and returned, standing
    // as the scene file lays it out.
    if (eng::ActionTimeline* timeline = GameHelper::createActionTimeline(file, animation, false)) {
        node->runAction(timeline);
    }
    return node;
}

eng::Node* loadDialogScene(eng::Node* owner, const char* file) {
    eng::Node* node = loadScene(owner, file, "In");
    if (node && __Platform::isiPhoneX()) {
        GameHelper::setScaleByScreenSize(GameHelper::findWidget<eng::Node>(node, "Panel_1", file));
    }
    return node;
}

bool pressFeedback(eng::ui::Widget* button, eng::ui::Widget::TouchEventType type) {
    using TouchType = eng::ui::Widget::TouchEventType;
    // A cancelled touch counts as not pressed, so it restores full opacity like a release does,
    // but returns false. Callers therefore pass every phase through here, not just the release.
    const bool pressed = type == TouchType::BEGAN || type == TouchType::MOVED;
    button->setOpacity(pressed ? kPressedOpacity : 255);
    return type == TouchType::ENDED;
}

void popupButton(BaseLayer* popup, TouchFlag& flag, eng::Ref* sender, eng::ui::Widget::TouchEventType type,
                 const std::function<void()>& okElsewhere) {
    auto* button = dynamic_cast<eng::ui::Widget*>(sender);
    if (type != eng::ui::Widget::TouchEventType::ENDED || !flag || !button) return;
    GameHelper::playButtonEffect();
    // A reference into the button, which goes with the popup. The closing branch must return right
    // after removeSelf, before the name is read again.
    const std::string& name = button->getName();
    if (name == "CloseBT" || name == "CancleBT") {
        flag = false;
        removeSelf(popup);
        return;
    }
    if (name != "OKBT") return;
    // A timed lock rather than a cleared flag: if the hand-over fails and the popup stays, touches
    // come back by themselves after 1 s. That is why the result of handOverToConfirmation can be
    // ignored below.
    popup->setTouch(flag, false, true, kOkLock);
    if (GameHelper::isChinese()) {
        handOverToConfirmation(popup, ContactType::OfficialAccount);
    } else {
        okElsewhere();
    }
}

void setText(eng::Node* root, const char* name, const std::string& text, const char* screen) {
    if (auto* label = GameHelper::findWidget<eng::ui::Text>(root, name, screen)) label->setString(text);
}

eng::ui::Button* bindButton(eng::Node* root, const char* name, const char* titleId, const Handler& handler,
                            const char* screen) {
    auto* button = GameHelper::findWidget<eng::ui::Button>(root, name, screen);
    if (!button) return nullptr;
    // A null id keeps the title from the scene file, as for the close and back buttons.
    if (titleId) button->setTitleText(TextMgr::VALUE(titleId));
    button->addTouchEventListener(handler);
    return button;
}

void tintTitle(BaseLayer& layer, eng::ui::Button* button, eng::Node* background) {
    // The colour is looked up by the picture's file name, so a background that is not an ImageView
    // leaves the title as it was.
    auto* image = dynamic_cast<eng::ui::ImageView*>(background);
    if (!button || !image) return;
    const eng::Color4B colour = layer.getUIColorByTarget(button, image, image->getFileName());
    // The title colour has only red, green and blue, so the alpha is applied separately as the
    // opacity of the title's label.
    button->setTitleColor(eng::Color3B(colour.r, colour.g, colour.b));
    if (eng::Label* title = button->getTitleRenderer()) title->setOpacity(colour.a);
}

const char* copiedTextId() {
    return UserData::getInstance()->isFollowRewardGiven ? "TID_MESSAGEBOX_COPIED" : "TID_MESSAGEBOX_COPIED_FIRST";
}

void markFollow() {
    UserData::getInstance()->setIsFollowWechat(true);
    eng::UserDefault* settings = eng::UserDefault::getInstance();
    // Stored as a double, which holds whole seconds exactly up to 2^53, so no part of the stamp is
    // lost.
    settings->setDoubleForKey("FollowWechat", static_cast<double>(eng::Clock::seconds()));
    settings->flush();
}

bool handOverToConfirmation(eng::Node* popup, ContactType type) {
    eng::Node* parent = popup ? popup->getParent() : nullptr;
    ConfirmFollowUI* confirmation = parent ? ConfirmFollowUI::create(type) : nullptr;
    // The confirmation is added before the popup is removed, so a failure leaves the popup in
    // place. After a true result the caller must not touch the popup, which may be destroyed by
    // then.
    if (!addMade(parent, confirmation, kConfirmZ, -1, "follow confirmation", nullptr)) return false;
    removeSelf(popup);
    return true;
}

void listenForBack(BaseLayer* layer, TouchFlag& flag) {
    TouchFlag* open = &flag;  // a field of `layer`, which owns the listener
    layer->listenForBackKey([layer, open] {
        // False lets the press travel on to other listeners, true stops it here.
        if (!*open || UserData::getInstance()->isMessageBoxOpen) return false;
        GameHelper::playButtonEffect();
        *open = false;
        // The flag has to be cleared before this call, because it lives inside the layer that the
        // removal may destroy.
        removeSelf(layer);
        return true;
    });
}

void removeSelf(eng::Node* node) {
    // The parent may hold the last reference; without this one the node could be destroyed while
    // its own removal is still running. `node` must not be null.
    node->retain();
    node->removeFromParentAndCleanup(true);
    node->release();
}

}  // namespace follow_steps
