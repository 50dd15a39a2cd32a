// Pending: only the interface stands here so far.
#include "social/GameAboutLayer.h"

#include "core/media/SoundMgr.h"
#include "core/ui/EventNames.h"
#include "engine/input/EventDispatcher.h"

GameAboutLayer* GameAboutLayer::create() { return eng::create<GameAboutLayer>(); }

// Without it the stand-in left the settings screen under it waiting for "backSetting" for good.
bool GameAboutLayer::init() {
    if (!eng::Layer::init()) return false;
    listenForBackKey([this] {
        close();
        return true;
    });
    return true;
}

void GameAboutLayer::close() {
    getEventDispatcher()->dispatchCustomEvent(kEventBackSetting);
    SoundMgr::getInstance()->resumeAll();
    removeFromParentAndCleanup(true);
}
