// The base of almost every screen and dialog: a layer with the button press effect, a timed
// touch lock, pause and resume of its whole subtree, and a colour picked from a background
// image. No data; its pending actions belong to the layer (cleanup cancels them).
#pragma once

#include <functional>
#include <string>

#include "core/ui/BaseUI.h"
#include "engine/base/Color.h"
#include "engine/nodes/Layer.h"

namespace eng {
class Action;
class ActionInterval;
namespace ui {
class Widget;
}
}  // namespace eng

// A screen's input flag that a timed lock owns: assigning it by hand cancels the pending
// restore, and a later lock replaces it (see BaseLayer::setTouch). Reads as a bool.
class TouchFlag {
public:
    TouchFlag(bool value = true) : value_(value) {}
    TouchFlag(const TouchFlag&) = delete;
    TouchFlag& operator=(const TouchFlag&) = delete;
    ~TouchFlag() { cancel(); }
    TouchFlag& operator=(bool value) {
        cancel();
        value_ = value;
        return *this;
    }
    operator bool() const { return value_; }
    bool restorePending() const;

private:
    friend class BaseLayer;
    void cancel();
    bool value_;
    eng::ActionInterval* restore_ = nullptr;  // retained while pending; run by the locking layer
};

class BaseLayer : public BaseUI, public eng::Layer {
public:
    // Shrinks and restores the button's "BTSprite" child (or the button itself); when `action`
    // is given, `actor` runs it 0.5 s later.
    void doBTEffect(eng::ui::Widget* button, eng::Node* actor, eng::Action* action);
    // flag := value; with `restore`, flag := true again after `delay` seconds of this layer's
    // time. A lock replaces the flag's pending restore, which comes at the later of the two
    // ends; a lock without restore cancels it. Pass a field of this layer.
    void setTouch(TouchFlag& flag, bool value, bool restore, float delay);
    // The colour of `imageFile` under `node`, taken in the space of `imageNode`.
    eng::Color4B getUIColorByTarget(eng::Node* node, eng::Node* imageNode, const std::string& imageFile);
    // Pauses every descendant (and with `pauseSelf` the layer itself): actions, timers, listeners.
    void doPause(bool pauseSelf);
    // Resumes the layer itself, then every descendant.
    void doResume();
    // A Back-key listener bound to this layer (the front-most screen hears a key first):
    // `onBack` runs when the key is released and answers whether it acted; a press it acted
    // on is stopped there, so no screen beneath acts on it too.
    void listenForBackKey(std::function<bool()> onBack);
};

// The leaderboard page's base: a plain node with the screenshot helper.
class BaseNode : public BaseUI, public eng::Node {};
