// The marketing popups (type 2: the app-update popup). Not yet built: only the creation
// interface stands here (docs/pending.md). Owned by the parent it is added to.
#pragma once

#include "core/ui/BaseLayer.h"

class GameMarketinPop : public BaseLayer {
public:
    static GameMarketinPop* create(int popType);
    using eng::Layer::init;
    bool init(int popType);

    int getPopType() const { return popType; }

protected:
    friend class eng::Creator;
    GameMarketinPop() = default;

private:
    int popType = 0;
};
