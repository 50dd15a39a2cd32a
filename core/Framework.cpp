/*
 * Brings the services and managers up at launch and passes background and foreground changes on to
 * analytics and audio. init starts the platform layers first, then touches the managers one after
 * another, so their construction happens here in a fixed order and not at some later first use.
 */
#include "core/Framework.h"

#include "BuildSettings.h"
#include "core/AdsMgr.h"
#include "core/ChannelMgr.h"
#include "core/CollectionTables.h"
#include "core/GameVersion.h"
#include "core/JavaBridge.h"
#include "core/KTPlayMgr.h"
#include "core/LBMgr.h"
#include "core/PurchaseMgr.h"
#include "core/SoundMgr.h"
#include "core/TextMgr.h"
#include "core/TexturesMgr.h"
#include "core/UmengConfigMgr.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"

__Framework* __Framework::getInstance() {
    // Built once, on the first call, and not deleted in this code, so the pointer stays valid up
    // to process exit.
    static __Framework* instance = new __Framework();
    return instance;
}

void __Framework::init() {
    __Platform::init();
    __AVOS::init();
    // The analytics start below needs the channel name, which makes the channel table the first
    // manager touched.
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
    UmengConfigMgr::getInstance();
}

void __Framework::applicationDidEnterBackground() {
    __Umeng::applicationDidEnterBackground();
    SoundMgr::getInstance()->pauseAll();
    // Posted after the pause, so observers find the audio already silent.
    eng::NotificationCenter::getInstance()->postNotification("NOTIFICATION_DIDENTER_BACKGROUND");
}

void __Framework::applicationWillEnterForeground() {
    __Umeng::applicationWillEnterForeground();
    SoundMgr::getInstance()->resumeAll();
}
