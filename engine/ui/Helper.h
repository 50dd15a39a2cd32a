// The percent and margin layout of scene files (docs/scene-files.md, the layout pass): the
// rules a node carries and ui::Helper::doLayout, which applies them. The scene-file reader
// fills the rules in; widgets and screens run the pass again after a size changes.
#pragma once

#include "engine/base/Geometry.h"

namespace eng {

class Node;

struct SceneLayout {
    enum class Align { NONE, START, END, CENTER };  // START: left or bottom; END: right or top
    bool percentPositionX = false, percentPositionY = false;
    Vec2 percentPosition;
    bool percentSizeX = false, percentSizeY = false;
    Vec2 percentSize;
    bool stretchWidth = false, stretchHeight = false;
    float left = 0, right = 0, top = 0, bottom = 0;
    Align alignX = Align::NONE, alignY = Align::NONE;
};

namespace ui {

// A node's user object that carries layout rules (the scene-file reader's node data) gives
// them through this; the layout pass knows no more of it.
class LayoutRules {
public:
    virtual ~LayoutRules() = default;
    // Null when the node has no rules.
    virtual const SceneLayout* getSceneLayout() const = 0;
};

class Helper {
public:
    // Applies the layout rules of `root`'s descendants against their parents' sizes, from the
    // top down.
    static void doLayout(Node* root);
};

}  // namespace ui

}  // namespace eng
