// The settings panel over the main menu. Not yet built: only its creation and a Back key that
// posts "backMenu" and closes it stand here (docs/pending.md). Owned by the menu it is added to.
#pragma once

#include "core/ui/BaseLayer.h"

class GameSettingLayer : public BaseLayer {
public:
    static GameSettingLayer* create();
    bool init() override;

protected:
    friend class eng::Creator;
    GameSettingLayer() = default;
};
