// Pending: only the interface stands here so far.
#include "menus/GameSettingLayer.h"

#include "core/ui/EventNames.h"
#include "engine/scene/NotificationCenter.h"

GameSettingLayer* GameSettingLayer::create() { return eng::createAutoreleased<GameSettingLayer>(); }

bool GameSettingLayer::init() {
    if (!eng::Layer::init()) return false;
    listenForBackKey([this] {
        eng::NotificationCenter::getInstance()->postNotification(kNotificationBackMenu);
        removeFromParentAndCleanup(true);
        return true;
    });
    return true;
}
