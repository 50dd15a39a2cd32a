// Role selection, between the main menu and the loading scene. Not yet built: only the scene
// factory stands here (docs/pending.md). Owned by its scene.
#pragma once

#include "core/ui/BaseLayer.h"

namespace eng {
class Scene;
}

class GameSelectRole : public BaseLayer {
public:
    // A new scene holding a new role-selection layer (no child when the layer's set-up fails).
    static eng::Scene* createScene();
    static GameSelectRole* create();
    bool init() override;

protected:
    friend class eng::Creator;
    GameSelectRole() = default;
};
