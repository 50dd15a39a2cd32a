/*
 * Shared behaviour of layers: the press effect of a button, a touch flag that can restore itself,
 * pausing of the node tree, and the back key. The touch flag carries state: setTouch stores a
 * retained action in it and runs that action on the layer, and either the action's end or cancel
 * gives the reference back.
 */
#include "core/ui/BaseLayer.h"

#include <algorithm>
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
        // Down to 0.75 in 0.2 s, a hold of 0.1 s and back to 1.0 in 0.2 s: 0.5 s in all, the same
        // as the delay before the actor's action below. The effect ends at scale 1.0, whatever the
        // scale was before.
        target->runAction(eng::Sequence::create(
            eng::EaseIn::create(eng::ScaleTo::create(0.2f, 0.75f), 1.2f), eng::DelayTime::create(0.1f),
            eng::EaseOut::create(eng::ScaleTo::create(0.2f, 1.0f), 1.2f)));
    }
    if (actor && action) {
        actor->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f),
                                               static_cast<eng::FiniteTimeAction*>(action)));
    }
}

bool TouchFlag::restorePending() const { return restore_ && restore_->getTarget(); }

void TouchFlag::cancel() {
    if (!restore_) return;
    // Stopped before the reference is dropped: left running, the callback made in setTouch would
    // call release through a null restore_.
    if (eng::Node* target = restore_->getTarget()) target->stopAction(restore_);
    restore_->release();
    restore_ = nullptr;
}

void BaseLayer::setTouch(TouchFlag& flag, bool value, bool restore, float delay) {
    // The earlier lock's end still holds if it comes later than this one's.
    if (restore && flag.restorePending()) {
        // Computed before restore_ is replaced below. An earlier lock of 2.0 s with 0.5 s elapsed
        // has 1.5 s left, so a new delay of 1.0 becomes 1.5.
        delay = std::max(delay, flag.restore_->getDuration() - flag.restore_->getElapsed());
    }
    flag = value;
    if (!restore) return;
    // The callback keeps this raw pointer, so the flag must live until the sequence ends or is
    // cancelled.
    TouchFlag* target = &flag;
    auto* sequence = eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create([target] {
        // Its own restore ends here: the manager still holds the running sequence.
        target->restore_->release();
        target->restore_ = nullptr;
        target->value_ = true;
    }));
    sequence->retain();
    flag.restore_ = sequence;
    runAction(sequence);
}

eng::Color4B BaseLayer::getUIColorByTarget(eng::Node* node, eng::Node* imageNode,
                                           const std::string& imageFile) {
    eng::Image image;  // read for this one look, not kept
    image.initWithImageFile(imageFile);
    return GameHelper::getImagePointRGB(GameHelper::nodeToParentSpace(imageNode, node), &image);
}

void BaseLayer::doPause(bool pauseSelf) {
    // With pauseSelf false the layer's own actions go on, a pending touch restore among them,
    // while the nodes below it are paused.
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
        // onBack runs only for the back key. True keeps the event from going further, false lets
        // it pass on; the event is tested last, so onBack runs even when it is null.
        if (code == eng::EventKeyboard::KeyCode::KEY_BACK && onBack() && event) event->stopPropagation();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}
