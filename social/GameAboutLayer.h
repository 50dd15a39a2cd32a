// The about screen; the settings screen adds it at z 10.
// Not yet built: only what its callers use stands here (docs/pending.md). Owned by the parent
// it is added to.
#pragma once

#include "core/ui/BaseLayer.h"

class GameAboutLayer : public BaseLayer {
public:
    static GameAboutLayer* create();
    // What the end of its closing animation does: dispatches the custom event "backSetting",
    // resumes all audio and removes the screen.
    void close();

    // Back closes it, as its closing animation would.
    bool init() override;

protected:
    friend class eng::Creator;
    GameAboutLayer() = default;
};
