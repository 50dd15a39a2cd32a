// Pending: only the interface stands here so far.
#include "social/GameMarketinPop.h"

GameMarketinPop* GameMarketinPop::create(int type) { return eng::createAutoreleased<GameMarketinPop>(type); }

bool GameMarketinPop::init(int type) {
    if (!eng::Layer::init()) return false;
    popType = type;
    // The Back key closes it, and the press stops here.
    listenForBackKey([this] {
        removeFromParentAndCleanup(true);
        return true;
    });
    return true;
}
