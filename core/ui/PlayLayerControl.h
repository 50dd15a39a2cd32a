// What the app's lifecycle and the pause query need of a play layer (tag 125 in the run scene
// tagged 126), whether it plays a song level or a chart: pause, continue, the paused flag and
// the role the results screen's share shows.
// Found by a checked cast, never assumed; implemented by the play layers themselves.
#pragma once

#include "engine/base/Geometry.h"

namespace eng {
class Scene;
}

class PlayLayerControl {
public:
    // Pauses the run and opens the pause screen.
    virtual void gamePause() = 0;
    // Play goes on after the pause screen.
    virtual void gaemContinue() = 0;
    virtual bool isGamePaused() const = 0;
    // The results screen's share shows the role, moved to a point, while it captures the layer.
    virtual void setRoleVisible(bool visible) = 0;
    virtual void setRolePoint(eng::Vec2 point) = 0;

protected:
    ~PlayLayerControl() = default;
};

// The play layer of `scene` when it is a run scene holding one; else null.
PlayLayerControl* playLayerOf(eng::Scene* scene);
