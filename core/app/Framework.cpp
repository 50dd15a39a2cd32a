/*
 * Starts the services and managers in a fixed order at launch and relays the application object's
 * background and foreground calls to analytics and audio. init is meant to run once, before the
 * first scene is created, because screens then find the managers ready.
 */
#include "core/app/Framework.h"

#include "BuildSettings.h"
#include "core/app/GameVersion.h"
#include "core/media/SoundMgr.h"
#include "core/media/TexturesMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/services/AdsMgr.h"
#include "core/services/KTPlayMgr.h"
#include "core/services/LBMgr.h"
#include "core/services/UmengConfigMgr.h"
#include "core/tables/ChannelMgr.h"
#include "core/tables/CollectionTables.h"
#include "core/tables/PurchaseMgr.h"
#include "core/tables/TextMgr.h"
#include "core/ui/EventNames.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/scene/NotificationCenter.h"

__Framework* __Framework::getInstance() {
    // The constructor is private, so the singleton holder cannot call it; a lambda written inside
    // this member can.
    return eng::Singleton<__Framework>::get([] { return new __Framework(); });
}

// take empties the holder as it hands the pointer over, so no stale pointer remains. With no
// instance this deletes null, which does nothing.
void __Framework::destroyInstance() { delete eng::Singleton<__Framework>::take(); }

void __Framework::init() {
    __Platform::init();
    __AVOS::init();
    // Read before analytics starts, which reports under this channel name.
    const std::string channel = ChannelMgr::getInstance()->getCurChannelName();
    __Umeng::start(build_settings::kUmengAppKey, channel);
    KTPlayMgr::setActivityStatusChangedCallback();
    KTPlayMgr::setViewDidDisappearCallback();
    // Later managers read earlier ones (the online parameters read the channel table).
    LBMgr::getInstance();
    SoundMgr::getInstance();
    TextMgr::getInstance();
    LevelCollectionMsg::getInstance();
    TexturesMgr::getInstance();
    PurchaseMgr::getInstance();
    AdsMgr::getInstance();
    eng::logTag("main", "engine: blenvik desktop engine, game %s", game::kGameVersion);
    // Comes last because it depends on the channel table read above.
    UmengConfigMgr::getInstance();
}

void __Framework::applicationDidEnterBackground() {
    __Umeng::applicationDidEnterBackground();
    SoundMgr::getInstance()->pauseAll();
    // Sent once the sound is paused, so what observers do in response runs with the audio already
    // stopped.
    eng::NotificationCenter::getInstance()->postNotification(kNotificationDidEnterBackground);
}

void __Framework::applicationWillEnterForeground() {
    __Umeng::applicationWillEnterForeground();
    SoundMgr::getInstance()->resumeAll();
}
