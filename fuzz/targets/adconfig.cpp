// The ad configuration and the red-packet promotion as the cloud sends them, and the ad
// configuration as the asset "json/ads_config.json" that stands in until the cloud has sent one.
#include "core/services/AVOSConfigMgr.h"
#include "fuzz/FuzzTarget.h"

BLENVIK_FUZZ_TARGET(adconfig) {
    fuzz::writeFixture("json/ads_config.json", input);
    AVOSConfigMgr::getInstance()->loadAdsConfigText("");
    AVOSConfigMgr::destroyInstance();
    AVOSConfigMgr* config = AVOSConfigMgr::getInstance();
    config->loadAdsConfigText(input);
    config->loadRedpackText(input);
    config->getIsShowRedpack();
    config->getRedPackPkgeName();
    config->getRedpackStr();
}
