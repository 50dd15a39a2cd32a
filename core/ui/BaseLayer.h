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
namespace ui {
class Widget;
}
}  // namespace eng

class BaseLayer : public BaseUI, public eng::Layer {
public:
    // Shrinks and restores the button's "BTSprite" child (or the button itself); when `action`
    // is given, `actor` runs it 0.5 s later.
    void doBTEffect(eng::ui::Widget* button, eng::Node* actor, eng::Action* action);
    // flag := value; with `restore`, flag := true again after `delay` seconds. The flag must
    // outlive the delay: pass a field of this layer.
    void setTouch(bool& flag, bool value, bool restore, float delay);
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
