/*
 * Bends the progress of a wrapped interval action without changing its length. The wrapper takes
 * the inner action's duration, passes start and stop on to it, and turns each raw progress into an
 * eased one before calling the inner update. Subclasses supply only the curve, through ease(), and
 * a clone() that wraps a fresh clone of the inner action with the same parameters. Both init and
 * startWithTarget must have run before update, since the inner action does the visible work on the
 * node.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979f;
// With this value EaseBackIn dips to about -0.1 near t = 0.42 before it climbs to 1.
constexpr float kOvershoot = 1.70158f;

float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
}  // namespace

bool ActionEase::init(ActionInterval* action) {
    // Refused before the retain, so inner_ stays null and the destructor has nothing to release.
    if (!action) return false;
    action->retain();
    inner_ = action;
    return initWithDuration(action->getDuration());
}

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // The inner action may have ended already; without a target it is not stopped a second time.
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The ends are pinned, so an eased action lands exactly where the plain one would.
    if (t >= 1.0f) {
        inner_->update(1.0f);
    } else if (t <= 0.0f) {
        inner_->update(0.0f);
    } else {
        // The curve's result is not clamped, so the inner action must cope with progress below 0
        // or above 1.
        inner_->update(ease(t));
    }
}

bool EaseRateAction::init(ActionInterval* action, float rate) {
    rate_ = rate;
    return ActionEase::init(action);
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return createAutoreleased<EaseIn>(action, rate);
}
EaseIn* EaseIn::clone() const {
    return create(inner_->clone(), rate_);
}
float EaseIn::ease(float t) const {
    return std::pow(t, rate_);
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return createAutoreleased<EaseOut>(action, rate);
}
EaseOut* EaseOut::clone() const {
    return create(inner_->clone(), rate_);
}
float EaseOut::ease(float t) const {
    // Undoes EaseIn of the same rate: with rate 2, t = 0.25 gives 0.5, and EaseIn turns 0.5 back
    // into 0.25.
    return std::pow(t, 1.0f / rate_);
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    return createAutoreleased<EaseInOut>(action, rate);
}
EaseInOut* EaseInOut::clone() const {
    return create(inner_->clone(), rate_);
}
// Two mirrored halves that meet at 0.5. With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives
// 0.875.
float EaseInOut::ease(float t) const {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate_);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate_);
}

// For curves without parameters. A formula may use commas only inside parentheses, because braces
// do not stop the preprocessor from splitting arguments.
#define ENG_DEFINE_EASE(Name, formula)                      \
    Name* Name::create(ActionInterval* action) {            \
        return createAutoreleased<Name>(action);            \
    }                                                       \
    Name* Name::clone() const {                             \
        return create(inner_->clone());                     \
    }                                                       \
    float Name::ease(float t) const {                       \
        formula                                             \
    }

ENG_DEFINE_EASE(EaseSineIn, { return 1.0f - std::cos(t * kPi / 2); })
ENG_DEFINE_EASE(EaseSineOut, { return std::sin(t * kPi / 2); })
ENG_DEFINE_EASE(EaseSineInOut, { return -0.5f * (std::cos(kPi * t) - 1.0f); })
ENG_DEFINE_EASE(EaseBackIn, { return t * t * ((kOvershoot + 1) * t - kOvershoot); })
ENG_DEFINE_EASE(EaseBackOut, {
    t -= 1;
    return t * t * ((kOvershoot + 1) * t + kOvershoot) + 1;
})
ENG_DEFINE_EASE(EaseBackInOut, {
    const float overshoot = kOvershoot * 1.525f;
    t *= 2;
    if (t < 1) return t * t * ((overshoot + 1) * t - overshoot) / 2;
    t -= 2;
    return t * t * ((overshoot + 1) * t + overshoot) / 2 + 1;
})
ENG_DEFINE_EASE(EaseExponentialIn, { return std::pow(2.0f, 10 * (t - 1)) - 0.001f; })
ENG_DEFINE_EASE(EaseExponentialOut, { return 1.0f - std::pow(2.0f, -10 * t); })
ENG_DEFINE_EASE(EaseBounceOut, { return bounceOut(t); })

#undef ENG_DEFINE_EASE

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    return createAutoreleased<EaseElasticOut>(action, period);
}

bool EaseElasticOut::init(ActionInterval* action, float period) {
    // ease() divides by the period, so zero and negative values fall back to the default.
    period_ = period > 0 ? period : 0.3f;
    return ActionEase::init(action);
}

EaseElasticOut* EaseElasticOut::clone() const {
    return create(inner_->clone(), period_);
}

float EaseElasticOut::ease(float t) const {
    // The quarter-period shift makes the sine -1 at t = 0, so the curve starts at -1 + 1 = 0.
    const float s = period_ / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period_) + 1;
}

}  // namespace eng
