// The per-level leaderboard screen: alone in a scene from the main menu, a child of the
// pause and results screens.
// Not yet built: only what its callers use stands here (docs/pending.md). Owned by the parent
// it is added to.
#pragma once

#include "core/ui/BaseLayer.h"

class GameRankLayer : public BaseLayer {
public:
    static GameRankLayer* create();
    bool init() override;
    // True (the default): Back opens a new main menu; false: Back posts "backMenu" and removes
    // the leaderboard.
    void setIsBackMenuScene(bool backMenuScene) { isBackMenuScene = backMenuScene; }
    bool getIsBackMenuScene() const { return isBackMenuScene; }
    // Its back button, and the Back key. Acts once.
    void close();

protected:
    friend class eng::Creator;
    GameRankLayer() = default;

private:
    bool isBackMenuScene = true;
    bool closed = false;
};
