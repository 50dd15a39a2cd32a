// Pending: only the interface stands here so far.
#include "social/GameAboutLayer.h"

#include "core/media/SoundMgr.h"
#include "core/ui/EventNames.h"
#include "engine/input/EventDispatcher.h"

GameAboutLayer* GameAboutLayer::create() { return eng::create<GameAboutLayer>(); }

void GameAboutLayer::close() {
    getEventDispatcher()->dispatchCustomEvent(kEventBackSetting);
    SoundMgr::getInstance()->resumeAll();
    removeFromParentAndCleanup(true);
}
