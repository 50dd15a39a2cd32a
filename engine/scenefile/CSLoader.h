// Scene files (docs/scene-files.md): JSON node trees and timelines under the scene file's own
// name. CSLoader builds them; ui::Helper::doLayout runs the files' percent and margin layout.
// A missing or broken file gives null and a log line. Built nodes keep their action tag and
// layout rule as their user object (SceneNodeData); the caller owns what it is given.
#pragma once

#include <string>

#include "engine/scenefile/ActionTimeline.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace eng {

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

class SceneNodeData : public ActionTimelineData {
public:
    static SceneNodeData* create(int actionTag);
    bool hasLayout = false;
    SceneLayout layout;

protected:
    friend class Creator;
    explicit SceneNodeData(int tag) : ActionTimelineData(tag) {}
};

class CSLoader {
public:
    // The node tree of a scene file, laid out in the size of its root; null (and a log line)
    // when the file is missing or is not a scene file.
    static Node* createNode(const std::string& filename);
    // The file's timeline (autoreleased), not yet running; null when the file has none or
    // cannot be read.
    static ActionTimeline* createTimeline(const std::string& filename);
};

namespace ui {
class Helper {
public:
    // Applies the layout rules of `root`'s descendants against their parents' sizes, from the
    // top down.
    static void doLayout(Node* root);
};
}  // namespace ui

}  // namespace eng
