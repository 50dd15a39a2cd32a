/*
 * Does the whole effect of each action in update() and ignores the progress passed in, so every
 * further update repeats the effect. The node comes from startWithTarget, and actions that need
 * one do nothing while there is none. Parameters are stored by init and handed to create again by
 * clone, which gives an independent action with the same settings.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/scene/Node.h"

namespace eng {

CallFunc* CallFunc::create(std::function<void()> function) {
    return createAutoreleased<CallFunc>(std::move(function));
}

bool CallFunc::init(std::function<void()> function) {
    function_ = std::move(function);
    return true;
}

CallFunc* CallFunc::clone() const {
    return create(function_);
}

CallFunc* CallFunc::reverse() const {
    // A callback has no known opposite, so a reversed sequence calls the same function.
    return clone();
}

void CallFunc::update(float) {
    // Calling an empty std::function throws, so an action made without a function does nothing.
    if (function_) function_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return createAutoreleased<CallFuncN>(std::move(function));
}

bool CallFuncN::init(std::function<void(Node*)> function) {
    function_ = std::move(function);
    return true;
}

CallFuncN* CallFuncN::clone() const {
    return create(function_);
}

CallFuncN* CallFuncN::reverse() const {
    return clone();
}

void CallFuncN::update(float) {
    if (function_ && target_) function_(target_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createAutoreleased<RemoveSelf>(cleanup);
}

bool RemoveSelf::init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
}

RemoveSelf* RemoveSelf::clone() const {
    return create(cleanup_);
}

RemoveSelf* RemoveSelf::reverse() const {
    // A removal cannot be undone here; the reverse removes the node as well.
    return clone();
}

void RemoveSelf::update(float) {
    // Cleanup stops the node's actions, which can include this one, so nothing may use target_
    // after this call.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

Show* Show::create() {
    return createAutoreleased<Show>();
}

Show* Show::clone() const {
    return create();
}

ActionInstant* Show::reverse() const {
    // The opposite is fixed and does not depend on whether the node was visible before.
    return Hide::create();
}

void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}

Hide* Hide::clone() const {
    return create();
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return createAutoreleased<ToggleVisibility>();
}

ToggleVisibility* ToggleVisibility::clone() const {
    return create();
}

ToggleVisibility* ToggleVisibility::reverse() const {
    return create();
}

void ToggleVisibility::update(float) {
    // Visibility is read when the action runs, not when it is created, so two toggles in a row
    // cancel out.
    if (target_) target_->setVisible(!target_->isVisible());
}

Place* Place::create(const Vec2& position) {
    return createAutoreleased<Place>(position);
}

bool Place::init(const Vec2& position) {
    position_ = position;
    return true;
}

Place* Place::clone() const {
    return create(position_);
}

void Place::update(float) {
    // A MoveBy running on the same node sees this as an outside move and shifts its path along.
    if (target_) target_->setPosition(position_);
}

}  // namespace eng
