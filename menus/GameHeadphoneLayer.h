// The headphone notice, shown once per start between the launch image and the title: a still
// screen with the headphone message while the menu sheets and the level musics load, then
// after 4 s a 1 s fade to the title. Owned by its scene.
#pragma once

#include "core/ui/BaseLayer.h"

namespace eng {
class Scene;
}

class GameHeadphoneLayer : public BaseLayer {
public:
    static constexpr float kShowSeconds = 4.0f;
    static constexpr float kFadeSeconds = 1.0f;

    // A new scene holding a new notice layer (none when the layer's set-up fails).
    static eng::Scene* createScene();
    static GameHeadphoneLayer* create();
    bool init() override;

    bool loadHeadphoneUI();
    void loadResources();

protected:
    friend class eng::Creator;
    GameHeadphoneLayer() = default;
};
