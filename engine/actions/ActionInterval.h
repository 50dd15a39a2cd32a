// Actions that take time: composition (sequence, spawn, repeat), delays, and changes of a node's
// position, scale, rotation, opacity, colour and visibility. Durations are seconds, angles
// clockwise degrees. Moves are relative: each step adds the change since the last one, so a
// move and code that also sets the position add up. All create() results are autoreleased.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace eng {

// Runs its actions one after the other. The list given to create() ends at the first null.
class Sequence : public ActionInterval {
public:
    // Each further argument is cast to FiniteTimeAction*, so nullptr may be passed as an end mark:
    // create(a, b, nullptr) builds the list {a, b, null}. A pointer to an unrelated type doesn't
    // compile.
    template <typename... More>
    static Sequence* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(more)...});
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    // The manager calls stop() on the outermost action alone, so an inner action with something to
    // put back, such as a Blink, depends on this override to hear of it.
    void stop() override;
    void update(float t) override;

protected:
    friend class Creator;
    Sequence() = default;

private:
    std::vector<FiniteTimeAction*> actions_;  // retained
    // Actions of 1, 2 and 0.5 seconds start at 0, 1 and 3. The sums are double because a long list
    // of float durations would add up rounding errors.
    std::vector<double> starts_;              // seconds into the sequence
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs its actions together; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <typename... More>
    static Spawn* create(FiniteTimeAction* first, More... more) {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(more)...});
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    friend class Creator;
    Spawn() = default;

private:
    std::vector<FiniteTimeAction*> actions_;  // retained
    // Shorter actions end before the spawn does: with lengths of 1 and 3 seconds the first ends at
    // t = 1/3, so the end is noted per action.
    std::vector<bool> finished_;
};

// Runs an action `times` times in a row.
class Repeat : public ActionInterval {
public:
    // `times` is unsigned, so a negative argument turns into a huge count: -1 becomes 4294967295
    // where unsigned int has 32 bits.
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    bool init(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;

    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    // Here t covers all the rounds together: with 4 rounds, t = 0.6 lies 0.4 of the way through
    // the third.
    void update(float t) override;
    // No reference is added for the caller, who must retain the result if it has to outlast this
    // Repeat.
    FiniteTimeAction* getInnerAction() const { return inner_; }

protected:
    friend class Creator;
    Repeat() = default;

private:
    FiniteTimeAction* inner_ = nullptr;  // retained
    unsigned int times_ = 1;
    unsigned int completed_ = 0;
};

// Runs an action again and again until stopped; time left over at the end of one round
// carries into the next.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    ~RepeatForever() override;

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    // ActionManager::update() removes an action once isDone() is true, so this one runs until a
    // call removes it or its node is destroyed.
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    // Overrides step(), which gets seconds, and not update(), which gets a fraction, so time past
    // the end of a round isn't lost: with a 1 second action at 0.9, a frame of 0.25 leaves 0.15
    // for the next round.
    void step(float dt) override;
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    friend class Creator;
    RepeatForever() = default;

private:
    ActionInterval* inner_ = nullptr;  // retained
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    // Nothing changes on the node; the base class counts the time, and the delay works by taking
    // up its place in a Sequence.
    void update(float) override {}

protected:
    friend class Creator;
    DelayTime() = default;
};

// Going from t = 0.25 to 0.5 of a move by (100, 0) adds (25, 0) to wherever the node is then, so
// two moves running at once both take full effect.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    friend class Creator;
    MoveBy() = default;
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

// Becomes a MoveBy once started: the distance depends on where the node is then, so
// startWithTarget() is overridden while update() is inherited. A node at (30, 10) sent to (100,
// 10) moves by (70, 0).
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    MoveTo* clone() const override;
    // An absolute target doesn't tell where the move began, so there is no reverse. A null handed
    // on to Sequence::create() ends its list: create(a, moveTo->reverse(), b) runs just a.
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    friend class Creator;
    MoveTo() = default;

private:
    Vec2 end_;
};

// Parabolic hops: `jumps` arcs of `height` while moving by `delta`.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool init(float duration, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    friend class Creator;
    JumpBy() = default;
    Vec2 delta_;
    float height_ = 0;
    // The arcs share the duration equally: with 2 jumps the peaks are at t = 0.25 and 0.75, and at
    // 0.5 the node is back on the straight line.
    int jumps_ = 1;
    Vec2 start_;
    Vec2 previous_;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool init(float duration, const Vec2& position, float height, int jumps);
    JumpTo* clone() const override;
    JumpTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    friend class Creator;
    JumpTo() = default;

private:
    // Kept apart from the inherited delta_, which fits one start position; a run from another
    // place needs a new delta to the same point.
    Vec2 end_;
};

// A cubic Bézier from the start position; for BezierBy all points are relative to it.
struct BezierConfig {
    // The curve is pulled towards the control points but in general doesn't touch them. From (0,
    // 0) with controls (0, 100) and (100, 100) and end (100, 0), the point at t = 0.5 is (50, 75).
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
    Vec2 endPosition;
};

class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    bool init(float duration, const BezierConfig& config);
    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    friend class Creator;
    BezierBy() = default;
    BezierConfig config_;
    Vec2 start_;
    Vec2 previous_;
};

class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    bool init(float duration, const BezierConfig& config);
    BezierTo* clone() const override;
    BezierTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    friend class Creator;
    BezierTo() = default;

private:
    // The points as given, in the same space as the node's position. BezierBy needs them relative
    // to the start: from (10, 10), an end of (50, 10) becomes (40, 0).
    BezierConfig absolute_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    friend class Creator;
    ScaleTo() = default;
    float toX_ = 1, toY_ = 1;        // as given: the scale (ScaleTo) or the factor (ScaleBy)
    float startX_ = 1, startY_ = 1;
    // Separate from toX_ and toY_ so that a factor survives its run: ScaleBy 2 on a scale of 1.5
    // ends at 3, and a second run ends at 6.
    float finalX_ = 1, finalY_ = 1;  // where this run ends
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    friend class Creator;
    ScaleBy() = default;
};

// Turns the shorter way to the given angle.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    friend class Creator;
    RotateTo() = default;

private:
    float end_ = 0;
    float start_ = 0;
    // At most half a turn either way: from 350 to 10 degrees it is 20, not -340.
    float delta_ = 0;
};

// Turns by the full angle and looks for no shorter way: 720 makes two whole turns.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    friend class Creator;
    RotateBy() = default;

private:
    float delta_ = 0;
    float start_ = 0;
};

class FadeTo : public ActionInterval {
public:
    // The byte type wraps what doesn't fit: 256 arrives as 0, fully transparent.
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    friend class Creator;
    FadeTo() = default;
    uint8_t to_ = 255;
    uint8_t from_ = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    // Returns the base type because the opposite of a FadeIn is a different class; hold the result
    // as FadeTo*.
    FadeTo* reverse() const override;

protected:
    friend class Creator;
    FadeIn() = default;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;

protected:
    friend class Creator;
    FadeOut() = default;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);
    bool init(float duration, const Color3B& color);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    friend class Creator;
    TintTo() = default;

private:
    Color3B to_;
    Color3B from_;
};

class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    bool init(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    friend class Creator;
    TintBy() = default;

private:
    // Signed and wider than a byte, since a channel can go down by up to 255 and a sum such as 200
    // + 100 = 300 must not wrap.
    int16_t deltaR_ = 0, deltaG_ = 0, deltaB_ = 0;
    int16_t fromR_ = 0, fromG_ = 0, fromB_ = 0;
};

// Hides and shows the node `blinks` times; the node's visibility is restored when it stops.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);
    bool init(float duration, int blinks);
    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    // Without this, an action removed in a hidden phase would leave the node invisible.
    void stop() override;
    void update(float t) override;

protected:
    friend class Creator;
    Blink() = default;

private:
    int blinks_ = 1;
    // The state before the blink, so a node that was already hidden ends hidden again.
    bool originalVisible_ = true;
};

}  // namespace eng
