// The first scene: the launch image, covering the screen, for one second; then the headphone
// notice is pushed above it. No data of its own; owned by its scene.
#pragma once

#include "core/ui/BaseLayer.h"

namespace eng {
class Scene;
}

class LaunchScene : public BaseLayer {
public:
    static constexpr float kShowSeconds = 1.0f;

    // A new scene holding one launch layer (none when the layer's set-up fails).
    static eng::Scene* createScene();
    static LaunchScene* create();
    bool init() override;
    // The expansion-file download screen is not opened from here.
    bool addDownObbUI();

protected:
    friend class eng::Creator;
    LaunchScene() = default;
};
