// Eases: wrap an interval action and reshape its progress. Every ease starts at 0 and ends at 1,
// so the wrapped action ends exactly where it would without it. Results are autoreleased.
#pragma once

#include "engine/actions/Action.h"

namespace eng {

class ActionEase : public ActionInterval {
public:
    bool init(ActionInterval* action);
    ~ActionEase() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }
    ActionEase* clone() const override = 0;

    // The eased progress for a raw progress `t` in 0..1.
    virtual float ease(float t) const = 0;

protected:
    ActionInterval* inner_ = nullptr;  // retained
};

class EaseRateAction : public ActionEase {
public:
    bool init(ActionInterval* action, float rate);
    float getRate() const { return rate_; }
    void setRate(float rate) { rate_ = rate; }

protected:
    float rate_ = 2;
};

// t^rate
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    float ease(float t) const override;

protected:
    friend class Creator;
    EaseIn() = default;
};

// t^(1/rate)
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    float ease(float t) const override;

protected:
    friend class Creator;
    EaseOut() = default;
};

class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override;
    float ease(float t) const override;

protected:
    friend class Creator;
    EaseInOut() = default;
};

#define ENG_DECLARE_EASE(Name)                           \
    class Name : public ActionEase {                     \
    public:                                              \
        static Name* create(ActionInterval* action);     \
        Name* clone() const override;                    \
        float ease(float t) const override;              \
                                                         \
    protected:                                           \
        friend class Creator;                            \
        Name() = default;                                \
    };

ENG_DECLARE_EASE(EaseSineIn)
ENG_DECLARE_EASE(EaseSineOut)
ENG_DECLARE_EASE(EaseSineInOut)
ENG_DECLARE_EASE(EaseBackIn)   // pulls back below 0 first
ENG_DECLARE_EASE(EaseBackOut)  // overshoots 1, then settles
ENG_DECLARE_EASE(EaseBackInOut)
ENG_DECLARE_EASE(EaseExponentialIn)
ENG_DECLARE_EASE(EaseExponentialOut)
ENG_DECLARE_EASE(EaseBounceOut)

#undef ENG_DECLARE_EASE

// Springs past the end and rings down; `period` is the ring's period as a fraction of the
// duration.
class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
    bool init(ActionInterval* action, float period);
    EaseElasticOut* clone() const override;
    float ease(float t) const override;

protected:
    friend class Creator;
    EaseElasticOut() = default;

private:
    float period_ = 0.3f;
};

}  // namespace eng
