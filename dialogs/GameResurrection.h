// The revive offer, a child of the play layer at z 10.
// Not yet built: only its creation and the buy-gold flag that the currency box and the shop
// set and clear stand here (docs/pending.md). Owned by the play layer.
#pragma once

#include "core/ui/BaseLayer.h"

class GameResurrection : public BaseLayer {
public:
    static GameResurrection* create(int offer);
    using eng::Layer::init;
    bool init(int offer);
    // While set, a completed rewarded video does not revive (the currency shop is open over
    // the offer).
    void setIsGoBuyGold(bool goBuyGold) { isGoBuyGold = goBuyGold; }
    bool getIsGoBuyGold() const { return isGoBuyGold; }
    // The number of the offer within the run (from 1), as create kept it.
    int getOffer() const { return offer; }

protected:
    friend class eng::Creator;
    GameResurrection() = default;

private:
    int offer = 0;
    bool isGoBuyGold = false;
};
