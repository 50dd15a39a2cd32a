/*
 * Creates the layer through the engine's factory and stores the visible size in init().
 */
#include "dialogs/GamePauseLayer.h"

#include "engine/scene/Director.h"

GamePauseLayer* GamePauseLayer::create() { return eng::create<GamePauseLayer>(); }

bool GamePauseLayer::init() {
    if (!eng::Layer::init()) return false;
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    return true;
}
