/*
 * Turns progress from 0 to 1 into changes on a node, and combines actions into sequences, parallel
 * groups and repeats. The simple actions record the node's state in startWithTarget and compute
 * each new value from that record in update, so one object can be started again from a different
 * state. The containers retain their children, translate their own progress into each child's, and
 * start and stop the children themselves. A child's update can stop the container that runs it,
 * which clears target_, so the containers check it again after such calls before going on.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

namespace {

// A null ends the list: {a, null, b} keeps only a.
std::vector<FiniteTimeAction*> untilNull(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> kept;
    for (FiniteTimeAction* action : actions) {
        if (!action) break;
        kept.push_back(action);
    }
    return kept;
}

// The container that receives these copies takes its own hold on them by retaining them in init.
std::vector<FiniteTimeAction*> clones(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(actions.size());
    for (FiniteTimeAction* action : actions) copies.push_back(action->clone());
    return copies;
}

// Exactly `to` at the end; eases may pass values outside 0..1 on the way.
float lerp(float from, float to, float t) {
    // The direct return matters because from + (to - from) can differ from the end value through
    // rounding.
    return t == 1.0f ? to : from + (to - from) * t;
}

// The ends are ints because a tint may aim outside a byte. From 200 to 300, t = 0.5 gives 250 and
// t = 0.8 gives 280, stored as 255; clamping after the interpolation also covers eased progress
// outside 0..1.
uint8_t lerpByte(int from, int to, float t) {
    if (t == 1.0f) return static_cast<uint8_t>(std::clamp(to, 0, 255));
    long value = std::lround(from + (to - from) * static_cast<double>(t));
    return static_cast<uint8_t>(std::clamp<long>(value, 0, 255));
}

// A cubic curve relative to its starting point. The start is (0, 0), so its u * u * u term drops
// out; at t = 0.5 the weights are 0.375, 0.375 and 0.125.
Vec2 bezierAt(const BezierConfig& c, float t) {
    float u = 1.0f - t;
    float a = 3 * t * u * u, b = 3 * t * t * u, d = t * t * t;
    return c.controlPoint_1 * a + c.controlPoint_2 * b + c.endPosition * d;
}

}  // namespace

// ---- Sequence

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create(std::vector<FiniteTimeAction*>{first, second});
}

// starts_ holds each step's start in the sequence's own time: durations 1, 2 and 0.5 give starts
// 0, 1 and 3 and a total of 3.5. The sum is kept in double so that rounding builds up less over
// long lists.
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_ = untilNull(actions);
    double total = 0;
    for (FiniteTimeAction* action : actions_) {
        action->retain();
        starts_.push_back(total);
        total += action->getDuration();
    }
    return initWithDuration(static_cast<float>(total));
}

Sequence::~Sequence() {
    for (FiniteTimeAction* action : actions_) action->release();
}

Sequence* Sequence::clone() const {
    return create(clones(actions_));
}

// Reverses the order as well as each step. One step without a reverse makes the whole result null,
// rather than a sequence with a gap.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> backwards;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* back = (*it)->reverse();
        if (!back) return nullptr;
        backwards.push_back(back);
    }
    return create(backwards);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No step is started here. update() starts each one when its turn comes, so that a MoveTo, for
    // example, measures from where the step before it left the node.
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // At most the current step is running: earlier ones were stopped as they finished and later
    // ones have not started.
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    const double now = static_cast<double>(t) * duration_;
    // One call may pass through several steps. With starts 0, 1 and 3, a jump to now = 3.2
    // finishes the first two in order and gives the third, 0.5 long, a progress of 0.4.
    while (target_ && current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_];
        if (!currentStarted_) {
            action->startWithTarget(target_);
            currentStarted_ = true;
        }
        const double length = action->getDuration();
        // Full progress finishes every remaining step whatever the rounding. Otherwise the
        // tolerance keeps a step from lingering for another frame over a tiny shortfall.
        if (t >= 1.0f || now >= starts_[current_] + length - kTimeTolerance) {
            action->update(1.0f);
            // What the action did may have stopped this sequence (a callback that stops the
            // node's actions or removes it); then nothing more runs.
            if (!target_) return;
            action->stop();
            ++current_;
            // Cleared so that stop() does not stop a step that has not started yet.
            currentStarted_ = false;
            continue;
        }
        // Steps get their own progress, not the sequence's; the length test guards the division.
        action->update(length > 0 ? static_cast<float>((now - starts_[current_]) / length) : 1.0f);
        return;
    }
}

// ---- Spawn

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>(actions);
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create(std::vector<FiniteTimeAction*>{first, second});
}

// Lasts as long as the longest child; shorter ones end early and wait.
bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_ = untilNull(actions);
    float longest = 0;
    for (FiniteTimeAction* action : actions_) {
        action->retain();
        longest = std::max(longest, action->getDuration());
    }
    return initWithDuration(longest);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* action : actions_) action->release();
}

Spawn* Spawn::clone() const {
    return create(clones(actions_));
}

// The children keep their order, as they all start together. A short child also begins at once in
// the reverse; it is not moved to the end.
Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> backwards;
    for (FiniteTimeAction* action : actions_) {
        FiniteTimeAction* back = action->reverse();
        if (!back) return nullptr;
        backwards.push_back(back);
    }
    return create(backwards);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // One flag per child, so that a child that ends early is stopped once and gets no more
    // updates.
    finished_.assign(actions_.size(), false);
    for (FiniteTimeAction* action : actions_) action->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i]) actions_[i]->stop();
    }
    // With every flag set, a second stop() leaves the children alone.
    finished_.assign(actions_.size(), true);
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const double now = static_cast<double>(t) * duration_;
    // target_ is tested on every pass, because one child's update may stop the whole group.
    for (size_t i = 0; target_ && i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* action = actions_[i];
        const double length = action->getDuration();
        // With a longest child of 2 and another of 0.5, t = 0.1 means now = 0.2 and a progress of
        // 0.4 for the short one, which finishes at t = 0.25.
        if (t >= 1.0f || now >= length - kTimeTolerance) {
            action->update(1.0f);
            if (!target_) return;
            action->stop();
            finished_[i] = true;
        } else {
            action->update(static_cast<float>(now / length));
        }
    }
}

// ---- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    return createAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned int times) {
    // Zero rounds are refused along with a null action, so a valid Repeat has at least one round
    // to run.
    if (!action || times == 0) return false;
    action->retain();
    inner_ = action;
    times_ = times;
    return initWithDuration(action->getDuration() * times);
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

Repeat* Repeat::clone() const {
    return create(inner_->clone(), times_);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* back = inner_->reverse();
    return back ? create(back, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    inner_->startWithTarget(target);
}

void Repeat::stop() {
    // After the last round update() has already stopped the inner action; before that a round is
    // always open.
    if (completed_ < times_) inner_->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    const double length = inner_->getDuration();
    const double position = static_cast<double>(t) * times_;  // rounds done, with a fraction
    // Converts the time tolerance into a fraction of a round, the unit of position. An inner
    // action without length gets no slack, which avoids dividing by zero.
    const double slack = length > 0 ? kTimeTolerance / length : 0;
    // Finishes every round that position has passed. With 3 rounds, t = 0.5 gives position 1.5:
    // the first round is completed and the second is then updated to 0.5.
    while (target_ && completed_ < times_ && (t >= 1.0f || position >= completed_ + 1 - slack)) {
        inner_->update(1.0f);
        if (!target_) return;
        inner_->stop();
        ++completed_;
        // A new start makes the inner action read the node afresh, so three rounds of a MoveBy by
        // 10 travel 30.
        if (completed_ < times_) inner_->startWithTarget(target_);
    }
    if (target_ && completed_ < times_) {
        inner_->update(static_cast<float>(position - completed_));
    }
}

// ---- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    action->retain();
    inner_ = action;
    // The duration is that of a single round.
    return initWithDuration(action->getDuration());
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* back = inner_->reverse();
    return back ? create(back) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    // The inner action may have been stopped already, in which case it has no target.
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

// Works on step() rather than update(), since endless repetition has no overall progress to divide
// up. The inner action keeps its own elapsed time and is restarted whenever it is done.
void RepeatForever::step(float dt) {
    inner_->step(dt);
    // The inner step may have stopped this action; restarting then would need a target that is
    // gone.
    if (!target_ || !inner_->isDone()) return;
    // Time past the end of the round, read before the restart and carried into the next round to
    // keep the rhythm. A round of 1 with 1.05 elapsed passes on 0.05.
    const double over = static_cast<double>(inner_->getElapsed()) - inner_->getDuration();
    inner_->startWithTarget(target_);
    // An empty round must not run twice in one frame.
    if (over > 0 && inner_->getDuration() > 0) inner_->step(static_cast<float>(over));
}

// ---- DelayTime

DelayTime* DelayTime::create(float duration) {
    return createAutoreleased<DelayTime>(duration);
}

DelayTime* DelayTime::clone() const {
    return create(duration_);
}

// Waiting is the same in both directions, so the length alone is copied.
DelayTime* DelayTime::reverse() const {
    return create(duration_);
}

// ---- MoveBy / MoveTo

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

MoveBy* MoveBy::clone() const {
    return create(duration_, delta_);
}

MoveBy* MoveBy::reverse() const {
    return create(duration_, -delta_);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // previous_ is the position this action last knew of. Starting it equal to start_ means the
    // first update sees no outside move.
    start_ = previous_ = target->getPosition();
}

// Because the path shifts, several moves on one node add up. With a start of 0 and a delta of 100,
// a push from 50 to 60 halfway makes start_ 10 and the end 110.
void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever moved the node since the last step moves the path with it.
    start_ += target_->getPosition() - previous_;
    Vec2 position = t == 1.0f ? start_ + delta_ : start_ + delta_ * t;
    target_->setPosition(position);
    // Remembered so that the next update does not mistake this action's own move for an outside
    // one.
    previous_ = position;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    // The zero delta only holds the place until startWithTarget knows where the node is.
    return MoveBy::init(duration, Vec2::ZERO);
}

MoveTo* MoveTo::clone() const {
    return create(duration_, end_);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Recomputed on every start, so the same object can run again from another position.
    delta_ = end_ - target->getPosition();
}

// ---- JumpBy / JumpTo

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    delta_ = delta;
    height_ = height;
    // At least one hop, because with none the lift would stay 0 all the way.
    jumps_ = std::max(1, jumps);
    return initWithDuration(duration);
}

JumpBy* JumpBy::clone() const {
    return create(duration_, delta_, height_, jumps_);
}

JumpBy* JumpBy::reverse() const {
    // The height keeps its sign, so the way back also hops upwards.
    return create(duration_, -delta_, height_, jumps_);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    start_ += target_->getPosition() - previous_;
    Vec2 position = start_ + delta_;
    if (t != 1.0f) {
        // hop is the progress within the current jump, and 4 * hop * (1 - hop) is a parabola that
        // peaks at 1 in the middle. With height 50 and 2 jumps, t = 0.25 gives hop 0.5 and a lift
        // of 50; t = 0.5 is back on the ground.
        float hop = std::fmod(t * jumps_, 1.0f);
        float lift = height_ * 4 * hop * (1 - hop);
        position = start_ + Vec2(delta_.x * t, delta_.y * t + lift);
    }
    target_->setPosition(position);
    previous_ = position;
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    end_ = position;
    return JumpBy::init(duration, Vec2::ZERO, height, jumps);
}

JumpTo* JumpTo::clone() const {
    return create(duration_, end_, height_, jumps_);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Measured after the base start, which records the same position as start_.
    delta_ = end_ - target->getPosition();
}

// ---- BezierBy / BezierTo

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return createAutoreleased<BezierBy>(duration, config);
}

bool BezierBy::init(float duration, const BezierConfig& config) {
    config_ = config;
    return initWithDuration(duration);
}

BezierBy* BezierBy::clone() const {
    return create(duration_, config_);
}

// Runs the same curve from its far end, so the control points swap and are measured from the old
// end. Controls (0, 10) and (10, 10) with end (10, 0) become (0, 10) and (-10, 10) with end (-10,
// 0).
BezierBy* BezierBy::reverse() const {
    BezierConfig back;
    back.endPosition = -config_.endPosition;
    back.controlPoint_1 = config_.controlPoint_2 - config_.endPosition;
    back.controlPoint_2 = config_.controlPoint_1 - config_.endPosition;
    return create(duration_, back);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void BezierBy::update(float t) {
    if (!target_) return;
    start_ += target_->getPosition() - previous_;
    Vec2 position = start_ + (t == 1.0f ? config_.endPosition : bezierAt(config_, t));
    target_->setPosition(position);
    previous_ = position;
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return createAutoreleased<BezierTo>(duration, config);
}

bool BezierTo::init(float duration, const BezierConfig& config) {
    // Kept apart from config_, which every start overwrites with offsets from the node. clone()
    // copies this one, so a copy made after a start still aims at the same points.
    absolute_ = config;
    return BezierBy::init(duration, config);
}

BezierTo* BezierTo::clone() const {
    return create(duration_, absolute_);
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    Vec2 from = target->getPosition();
    config_.controlPoint_1 = absolute_.controlPoint_1 - from;
    config_.controlPoint_2 = absolute_.controlPoint_2 - from;
    config_.endPosition = absolute_.endPosition - from;
}

// ---- ScaleTo / ScaleBy

ScaleTo* ScaleTo::create(float duration, float scale) {
    return createAutoreleased<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    toX_ = scaleX;
    toY_ = scaleY;
    return initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const {
    return create(duration_, toX_, toY_);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // The finals are separate from toX_ and toY_, so a subclass can work out its own goal on each
    // start without losing the values given at creation.
    finalX_ = toX_;
    finalY_ = toY_;
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScale(lerp(startX_, finalX_, t), lerp(startY_, finalY_, t));
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return createAutoreleased<ScaleBy>(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleBy>(duration, scaleX, scaleY);
}

ScaleBy* ScaleBy::clone() const {
    return create(duration_, toX_, toY_);
}

ScaleBy* ScaleBy::reverse() const {
    // A factor of 0 has no inverse. Otherwise factors 2 and 4 reverse to 0.5 and 0.25.
    if (toX_ == 0 || toY_ == 0) return nullptr;
    return create(duration_, 1.0f / toX_, 1.0f / toY_);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Must follow the base start, which reads the current scale and sets the finals to the bare
    // factors. A node at 1.5 with factor 2 ends at 3.
    finalX_ = startX_ * toX_;
    finalY_ = startY_ * toY_;
}

// ---- RotateTo / RotateBy

RotateTo* RotateTo::create(float duration, float degrees) {
    return createAutoreleased<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    end_ = degrees;
    return initWithDuration(duration);
}

RotateTo* RotateTo::clone() const {
    return create(duration_, end_);
}

// Picks the shorter way round. From 350 to 10 the raw difference is -340, which becomes 20, so the
// node turns on to 370, the same heading as 10. A difference of exactly 180 either way keeps its
// sign.
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.0f);
    delta_ = std::fmod(end_ - start_, 360.0f);
    if (delta_ > 180) delta_ -= 360;
    if (delta_ < -180) delta_ += 360;
}

void RotateTo::update(float t) {
    if (!target_) return;
    target_->setRotation(t == 1.0f ? start_ + delta_ : start_ + delta_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return createAutoreleased<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees) {
    delta_ = degrees;
    return initWithDuration(duration);
}

RotateBy* RotateBy::clone() const {
    return create(duration_, delta_);
}

RotateBy* RotateBy::reverse() const {
    return create(duration_, -delta_);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Not reduced to one turn, unlike RotateTo, so a delta of 720 makes two full turns.
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (!target_) return;
    target_->setRotation(start_ + delta_ * t);
}

// ---- FadeTo / FadeIn / FadeOut

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(duration);
}

FadeTo* FadeTo::clone() const {
    return create(duration_, to_);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read on each start, so a fade begins from whatever opacity the node has then.
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    target_->setOpacity(lerpByte(from_, to_, t));
}

FadeIn* FadeIn::create(float duration) {
    return createAutoreleased<FadeIn>(duration, uint8_t{255});
}

FadeIn* FadeIn::clone() const {
    return create(duration_);
}

FadeTo* FadeIn::reverse() const {
    // Fades to 0, not to the opacity the node had before the fade in.
    return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>(duration, uint8_t{0});
}

FadeOut* FadeOut::clone() const {
    return create(duration_);
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

// ---- TintTo / TintBy

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return createAutoreleased<TintTo>(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return createAutoreleased<TintTo>(duration, color);
}

bool TintTo::init(float duration, const Color3B& color) {
    to_ = color;
    return initWithDuration(duration);
}

TintTo* TintTo::clone() const {
    return create(duration_, to_);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(Color3B(lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t),
                              lerpByte(from_.b, to_.b, t)));
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    return createAutoreleased<TintBy>(duration, deltaRed, deltaGreen, deltaBlue);
}

// Signed 16-bit deltas, because a change can be negative and can span the full range of a channel,
// -255 to 255.
bool TintBy::init(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    deltaR_ = deltaRed;
    deltaG_ = deltaGreen;
    deltaB_ = deltaBlue;
    return initWithDuration(duration);
}

TintBy* TintBy::clone() const {
    return create(duration_, deltaR_, deltaG_, deltaB_);
}

TintBy* TintBy::reverse() const {
    // Negating an int16_t yields an int, hence the casts.
    return create(duration_, static_cast<int16_t>(-deltaR_), static_cast<int16_t>(-deltaG_),
                  static_cast<int16_t>(-deltaB_));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    Color3B c = target->getColor();
    // The start is kept unclamped with the deltas; only the result is limited. Red 200 with delta
    // 100 ends at 255, so the reverse then leaves 155 and not 200.
    fromR_ = c.r;
    fromG_ = c.g;
    fromB_ = c.b;
}

void TintBy::update(float t) {
    if (!target_) return;
    target_->setColor(Color3B(lerpByte(fromR_, fromR_ + deltaR_, t), lerpByte(fromG_, fromG_ + deltaG_, t),
                              lerpByte(fromB_, fromB_ + deltaB_, t)));
}

// ---- Blink

Blink* Blink::create(float duration, int blinks) {
    return createAutoreleased<Blink>(duration, blinks);
}

bool Blink::init(float duration, int blinks) {
    // At least one, since update() divides by this count.
    blinks_ = std::max(1, blinks);
    return initWithDuration(duration);
}

Blink* Blink::clone() const {
    return create(duration_, blinks_);
}

Blink* Blink::reverse() const {
    return clone();
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::stop() {
    // Restores the visibility found at the start, whichever phase the blinking was in. It has to
    // come before the base stop, while target_ is still set.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!target_) return;
    float slice = 1.0f / blinks_;
    // Each blink is hidden in its first half and visible in its second. With 2 blinks a slice is
    // 0.5, so the node is hidden up to t = 0.25 and then shown until 0.5. At t = 1 the result
    // depends on rounding, and stop() settles the final state.
    float within = std::fmod(t, slice);
    target_->setVisible(within > slice / 2);
}

}  // namespace eng
