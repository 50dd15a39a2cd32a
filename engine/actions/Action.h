// The base classes of actions: something a node runs over time. Durations are seconds; update(t)
// takes the fraction done (0..1, eases may leave the range). The action manager owns a running
// action; `target` is non-owning (the manager keeps the node alive while it has actions).
#pragma once

#include "engine/base/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    // Seconds of slack when deciding that an action has used up its duration, so a duration of
    // a whole number of frames ends on that frame at dt = 1/60.
    static constexpr double kTimeTolerance = 1e-4;

    // A fresh copy that has not started (autoreleased). Null for actions that cannot be copied.
    virtual Action* clone() const = 0;
    // The action that undoes this one, where that makes sense (autoreleased); null otherwise.
    virtual Action* reverse() const { return nullptr; }

    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    // Called when the action ends or is removed; after it, getTarget() is null.
    virtual void stop();
    // Advances by `dt` seconds of the target's time.
    virtual void step(float dt);
    virtual void update(float t);

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;

private:
    int tag_ = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float duration_ = 0;
};

// Runs for its duration; step() accumulates the target's time and calls update(fraction).
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    float getElapsed() const { return static_cast<float>(elapsed_); }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    double elapsed_ = 0;
};

// Happens at once: the first step calls update(1) and is done.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }

private:
    bool done_ = false;
};

// Runs an interval action faster or slower.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);
    bool init(ActionInterval* action, float speed);
    ~Speed() override;

    Speed* clone() const override;
    Speed* reverse() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;

    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    friend class Creator;
    Speed() = default;

private:
    ActionInterval* inner_ = nullptr;  // retained
    float speed_ = 1;
};

}  // namespace eng
