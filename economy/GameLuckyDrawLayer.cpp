// Pending: only the interface stands here so far.
#include "economy/GameLuckyDrawLayer.h"

GameLuckyDrawLayer* GameLuckyDrawLayer::create() { return eng::create<GameLuckyDrawLayer>(); }
