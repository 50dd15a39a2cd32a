// The lottery screen; its caller puts it alone in a new scene.
// Not yet built: only what its callers use stands here (docs/pending.md). Owned by the parent
// it is added to.
#pragma once

#include "core/ui/BaseLayer.h"

class GameLuckyDrawLayer : public BaseLayer {
public:
    static GameLuckyDrawLayer* create();
    // True (the default): leaving the lottery opens a new main menu; false: role selection.
    void setIsBackMenu(bool backMenu) { isBackMenu = backMenu; }
    bool getIsBackMenu() const { return isBackMenu; }
    // While set, a completed rewarded video does not start the free draw (the currency shop
    // is open over the lottery).
    void setIsGoBuyGold(bool goBuyGold) { isGoBuyGold = goBuyGold; }
    bool getIsGoBuyGold() const { return isGoBuyGold; }

protected:
    friend class eng::Creator;
    GameLuckyDrawLayer() = default;

private:
    bool isBackMenu = true;
    bool isGoBuyGold = false;
};
