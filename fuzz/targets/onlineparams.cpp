// The online parameters as the Java side hands them over: the update and switch parameter, and
// the interstitial id list.
#include "core/services/KTPlayMgr.h"
#include "core/services/UmengConfigMgr.h"
#include "fuzz/FuzzTarget.h"

BLENVIK_FUZZ_TARGET(onlineparams) {
    UmengConfigMgr* config = UmengConfigMgr::getInstance();
    config->loadText("fuzz", input);
    config->isShowGift();
    config->getVersionCode();
    config->isMustUp();
    config->getUpDes();
    config->getUpUrl();
    KTPlayMgr::getInstance()->addInterstitialIds(input);
    KTPlayMgr::getInstance()->getCurInterstitialIndex();
}
