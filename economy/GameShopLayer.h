// The currency shop: diamonds for gold, gold for videos.
// Not yet built: only what its callers use stands here (docs/pending.md). Owned by the parent
// it is added to.
#pragma once

#include "core/ui/BaseLayer.h"

class GameShopLayer : public BaseLayer {
public:
    // Opens on the gold tab when `goldTab` is true; null when the set-up fails. The caller
    // adds it.
    static GameShopLayer* create(bool goldTab);
    using eng::Layer::init;
    bool init(bool goldTab);
    bool isGoldTab() const { return goldTab; }
    // Its back button, and the Back key: posts "backMenu", clears the buy-gold flag of a revive
    // offer or lottery parent, and removes the shop. Acts once.
    void close();

protected:
    friend class eng::Creator;
    GameShopLayer() = default;

private:
    bool goldTab = true;
    bool closed = false;
};
