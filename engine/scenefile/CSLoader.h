// Scene files (docs/scene-files.md): JSON node trees and timelines under the scene file's own
// name. CSLoader builds them; ui::Helper::doLayout (engine/ui/Helper.h) runs the files' percent
// and margin layout.
// A missing or broken file gives null and a log line; a member of the wrong type reads as its
// default and a node that is no object is skipped, with a log line. Built nodes keep their action tag and
// layout rule as their user object (SceneNodeData); the caller owns what it is given.
#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Helper.h"

namespace eng {

class SceneNodeData : public ActionTimelineData, public ui::LayoutRules {
public:
    static SceneNodeData* create(int actionTag);
    bool hasLayout = false;
    SceneLayout layout;
    const SceneLayout* getSceneLayout() const override { return hasLayout ? &layout : nullptr; }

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

}  // namespace eng
