// Pending: only the interface stands here so far.
#include "social/GameRankLayer.h"

#include "core/ui/EventNames.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "menus/GameMenuScene.h"

GameRankLayer* GameRankLayer::create() { return eng::create<GameRankLayer>(); }
bool GameRankLayer::init() {
    if (!eng::Layer::init()) return false;
    listenForBackKey([this] {
        if (closed) return false;
        close();
        return true;
    });
    return true;
}

void GameRankLayer::close() {
    if (closed) return;
    closed = true;
    if (isBackMenuScene) {
        eng::Director::getInstance()->replaceScene(GameMenuScene::createScene());
        return;
    }
    eng::NotificationCenter::getInstance()->postNotification(kNotificationBackMenu);
    removeFromParentAndCleanup(true);
}
