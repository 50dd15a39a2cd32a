// The loading scene that prepares a run (or the way back to the menu). Not yet built: only the
// scene factory stands here (docs/pending.md). Owned by its scene.
#pragma once

#include "core/ui/BaseLayer.h"

namespace eng {
class Scene;
}

class GameLoadingScene : public BaseLayer {
public:
    // `fromWritablePath`: level files from the writable directory rather than the assets;
    // `toMenu`: the way back to the main menu rather than into a run.
    static eng::Scene* createScene(bool fromWritablePath, bool toMenu);
    static GameLoadingScene* create(bool fromWritablePath, bool toMenu);
    using eng::Layer::init;
    bool init(bool fromWritablePath, bool toMenu);

    bool isFromWritablePath() const { return fromWritablePath; }
    bool isToMenu() const { return toMenu; }

protected:
    friend class eng::Creator;
    GameLoadingScene() = default;

private:
    bool fromWritablePath = false;
    bool toMenu = false;
};
