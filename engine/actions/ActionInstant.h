// Actions that happen at once, mostly as steps of a sequence: calling a function, removing the
// node, showing or hiding it, placing it. All create() results are autoreleased.
#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace eng {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    bool init(std::function<void()> function);
    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void update(float t) override;

protected:
    friend class Creator;
    CallFunc() = default;

private:
    std::function<void()> function_;
};

// Calls with the node that runs the action.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    bool init(std::function<void(Node*)> function);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;
    void update(float t) override;

protected:
    friend class Creator;
    CallFuncN() = default;

private:
    std::function<void(Node*)> function_;
};

// Removes the node from its parent (with cleanup by default: its actions and timers stop).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;
    void update(float t) override;

protected:
    friend class Creator;
    RemoveSelf() = default;

private:
    bool cleanup_ = true;
};

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    Show* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;

protected:
    friend class Creator;
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;

protected:
    friend class Creator;
    Hide() = default;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    bool init() { return true; }
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
    void update(float t) override;

protected:
    friend class Creator;
    ToggleVisibility() = default;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    Place* clone() const override;
    void update(float t) override;

protected:
    friend class Creator;
    Place() = default;

private:
    Vec2 position_;
};

}  // namespace eng
