// The root of a tree the director runs: it fills the visible area and, like a layer, is placed
// by its bottom-left corner. Owned by the director's scene stack while it is there.
#pragma once

#include <vector>

#include "engine/scene/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

    // Scenes drawn inside this one without being its children (a transition's two scenes).
    virtual std::vector<Scene*> getScenesDrawnWithin() const { return {}; }
    // Whether this is a transition between two scenes, which enters and exits them itself.
    virtual bool isTransition() const { return false; }

protected:
    friend class Creator;
    Scene() = default;
};

}  // namespace eng
