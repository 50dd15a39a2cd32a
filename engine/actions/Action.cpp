/*
 * Turns elapsed time into the fraction passed to `update`. Starting an action resets its progress,
 * each `step` advances it, and `isDone` tells when it has finished; Speed forwards all of this to
 * an inner action with scaled time.
 */
#include "engine/actions/Action.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace eng {

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(0.0f, duration);
    elapsed_ = 0;
    return true;
}

bool ActionInterval::isDone() const {
    return elapsed_ >= duration_ - kTimeTolerance;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    float t = 1.0f;
    // Uses the same tolerance as `isDone`, so the last step passes exactly 1: at 0.99995 of 1 s, t
    // is 1. A zero duration skips the division and also gives 1.
    if (duration_ > 0 && elapsed_ < duration_ - kTimeTolerance) {
        t = static_cast<float>(std::max(0.0, elapsed_ / duration_));
    }
    update(t);
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    update(1.0f);
}

Speed* Speed::create(ActionInterval* action, float speed) {
    return createAutoreleased<Speed>(action, speed);
}

bool Speed::init(ActionInterval* action, float speed) {
    if (!action) return false;
    action->retain();
    inner_ = action;
    speed_ = speed;
    return true;
}

Speed::~Speed() {
    if (inner_) inner_->release();
}

Speed* Speed::clone() const {
    // The inner action is cloned too, so the copies share no progress.
    return Speed::create(inner_->clone(), speed_);
}

Speed* Speed::reverse() const {
    ActionInterval* back = inner_->reverse();
    return back ? Speed::create(back, speed_) : nullptr;
}

bool Speed::isDone() const {
    return inner_->isDone();
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    // An inner action without a target is not running, so it is not stopped again.
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

void Speed::step(float dt) {
    inner_->step(dt * speed_);
}

}  // namespace eng
