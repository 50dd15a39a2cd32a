// Pending: only the interface stands here so far.
#include "economy/GameShopLayer.h"

#include "core/ui/EventNames.h"
#include "dialogs/GameResurrection.h"
#include "economy/GameLuckyDrawLayer.h"
#include "engine/scene/NotificationCenter.h"

GameShopLayer* GameShopLayer::create(bool goldTab) { return eng::createAutoreleased<GameShopLayer>(goldTab); }
bool GameShopLayer::init(bool gold) {
    if (!eng::Layer::init()) return false;
    goldTab = gold;
    listenForBackKey([this] {
        if (closed) return false;
        close();
        return true;
    });
    return true;
}

void GameShopLayer::close() {
    if (closed) return;
    closed = true;
    eng::NotificationCenter::getInstance()->postNotification(kNotificationBackMenu);
    eng::Node* parent = getParent();
    if (auto* revive = dynamic_cast<GameResurrection*>(parent)) {
        revive->setIsGoBuyGold(false);
    } else if (auto* lottery = dynamic_cast<GameLuckyDrawLayer*>(parent)) {
        lottery->setIsGoBuyGold(false);
    }
    removeFromParentAndCleanup(true);
}
