// The main menu. Not yet built: only the scene factory the boot screens and the loading scene
// call stands here (docs/pending.md). Owned by its scene.
#pragma once

#include "core/ui/BaseLayer.h"

namespace eng {
class Scene;
}

class GameMenuScene : public BaseLayer {
public:
    // A new scene holding a new menu layer (no child when the layer's set-up fails).
    static eng::Scene* createScene();
    static GameMenuScene* create();
    bool init() override;

protected:
    friend class eng::Creator;
    GameMenuScene() = default;
};
