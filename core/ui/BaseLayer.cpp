#include "core/ui/BaseLayer.h"

#include <vector>

#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/render/Image.h"
#include "engine/ui/Widget.h"

void BaseLayer::doBTEffect(eng::ui::Widget* button, eng::Node* actor, eng::Action* action) {
    if (button) {
        eng::Node* target = GameHelper::getChild(button, "BTSprite");
        if (!target) target = button;
        // Stopping first makes a quick second press start again from the current scale.
        target->stopAllActions();
        target->runAction(eng::Sequence::create(
            eng::EaseIn::create(eng::ScaleTo::create(0.2f, 0.75f), 1.2f), eng::DelayTime::create(0.1f),
            eng::EaseOut::create(eng::ScaleTo::create(0.2f, 1.0f), 1.2f)));
    }
    if (actor && action) {
        actor->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f),
                                               static_cast<eng::FiniteTimeAction*>(action)));
    }
}

void BaseLayer::setTouch(bool& flag, bool value, bool restore, float delay) {
    flag = value;
    if (!restore) return;
    bool* target = &flag;
    runAction(eng::Sequence::create(eng::DelayTime::create(delay),
                                    eng::CallFunc::create([target] { *target = true; })));
}

eng::Color4B BaseLayer::getUIColorByTarget(eng::Node* node, eng::Node* imageNode,
                                           const std::string& imageFile) {
    eng::Image image;  // read for this one look, not kept
    image.initWithImageFile(imageFile);
    return GameHelper::getImagePointRGB(GameHelper::nodeToParentSpace(imageNode, node), &image);
}

void BaseLayer::doPause(bool pauseSelf) {
    if (pauseSelf) pause();
    std::vector<eng::Node*> nodes;
    GameHelper::getChildren(this, nodes);
    for (eng::Node* n : nodes) n->pause();
}

void BaseLayer::doResume() {
    resume();
    std::vector<eng::Node*> nodes;
    GameHelper::getChildren(this, nodes);
    for (eng::Node* n : nodes) n->resume();
}

void BaseLayer::listenForBackKey(std::function<bool()> onBack) {
    auto* listener = eng::EventListenerKeyboard::create();
    listener->onKeyReleased = [onBack = std::move(onBack)](eng::EventKeyboard::KeyCode code, eng::Event* event) {
        if (code == eng::EventKeyboard::KeyCode::KEY_BACK && onBack() && event) event->stopPropagation();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}
