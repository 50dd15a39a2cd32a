/*
 * Puts ad questions to the Java bridge and starts videos through it, while the splash and banner
 * requests have empty bodies and an interstitial request is just counted. Obtaining the instance
 * also runs the configuration load in AVOSConfigMgr, which may come back to initAds and so set up
 * the bridge. Playing a video depends on two answers: the online switch held by UmengConfigMgr and
 * the bridge's own readiness.
 */
#include "core/services/AdsMgr.h"

#include "core/platform/JavaBridge.h"
#include "core/services/UmengConfigMgr.h"
#include "core/ui/GameHelper.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"

namespace {
constexpr int kBuildChannel = 7;  // the build's distribution channel
bool loading = false;  // inside the configuration load that getInstance runs
}  // namespace

AdsMgr* AdsMgr::getInstance() {
    // The load can end in initAds, which asks for the instance again: it exists before the
    // load starts, and a call from inside the load does not load again.
    AdsMgr* instance = eng::Singleton<AdsMgr>::get([] { return new AdsMgr(); });
    // A load begun elsewhere, such as by loadAds, can reach this with the flag still false and
    // load once more. It goes no deeper, because getInstance calls made inside that second load
    // find the flag set.
    if (!loading) {
        loading = true;
        AVOSConfigMgr::getInstance()->loadAdsConfig();
        loading = false;
    }
    return instance;
}

void AdsMgr::destroyInstance() { delete eng::Singleton<AdsMgr>::take(); }

void AdsMgr::loadAds() { AVOSConfigMgr::getInstance()->loadAdsConfig(); }

// Can run twice in a process: once for the networks of the asset, and again when the cloud text
// replaces them.
void AdsMgr::initAds() {
    AdsBridge::init("");
    showSplash();
    AdsBridge::initVideo();
}

void AdsMgr::showSplash() {}

bool AdsMgr::isSplashReady(const std::string& name) { return AdsBridge::isSplashReady(name); }

bool AdsMgr::isInterstitialReady() {
    return AdsBridge::interstitialReady(GameHelper::getChannelName(kBuildChannel));
}

bool AdsMgr::isInterstitialReady(const std::string& name) { return AdsBridge::interstitialReady(name); }

void AdsMgr::showInterstitial() {
    ++interstitialRequests_;
    eng::log("AdsMgr: an interstitial is requested; none is shown");
}

void AdsMgr::showBannner(bool) {}

void AdsMgr::hiddenBanner() { AdsBridge::hideBanner(""); }

bool AdsMgr::isVideoReady() { return AdsBridge::isVideoReady(std::string()); }

// Unlike the overload without a name, this one also needs the online video switch to be on.
bool AdsMgr::isVideoReady(const std::string& name) {
    return UmengConfigMgr::getInstance()->isVideoEnabled() && AdsBridge::isVideoReady(name);
}

// False means playVideo was not called. With the switch off the bridge is not even asked.
bool AdsMgr::showVideo() {
    if (!UmengConfigMgr::getInstance()->isVideoEnabled() || !AdsBridge::isVideoReady(std::string())) return false;
    AdsBridge::playVideo(std::string());
    return true;
}

bool AdsMgr::showVideo(const std::string&) { return false; }
bool AdsMgr::priorityShowVideo(const std::string&) { return false; }
std::string AdsMgr::getShowType(const std::vector<ADConfig>&, int, bool) { return {}; }
bool AdsMgr::isInitKTPlay() { return true; }
bool AdsMgr::playVedioGetGifts() { return true; }
void AdsMgr::setCurTypeIndex(const std::string&) {}
void AdsMgr::initVedio() {}
void AdsMgr::addCurVedioIndex() {}

// The four comparisons put the larger figure first: a banner figure of 3 sorts before 1. They must
// stay strict, as std::sort requires; equal figures give false both ways round.
bool AdsMgr::sortByPriorityOrBannery(const AVOSConfigMgr::Ads_Info& a, const AVOSConfigMgr::Ads_Info& b) {
    return b.banner < a.banner;
}
bool AdsMgr::sortByPriorityOrInterstitial(const AVOSConfigMgr::Ads_Info& a, const AVOSConfigMgr::Ads_Info& b) {
    return b.interstitial < a.interstitial;
}
bool AdsMgr::sortByPriorityOrSplash(const AVOSConfigMgr::Ads_Info& a, const AVOSConfigMgr::Ads_Info& b) {
    return b.splash < a.splash;
}
bool AdsMgr::sortByPriorityOrVideo(const AVOSConfigMgr::Ads_Info& a, const AVOSConfigMgr::Ads_Info& b) {
    return b.video < a.video;
}
