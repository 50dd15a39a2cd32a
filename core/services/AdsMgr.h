// The one door through which screens use ads. Rewarded videos are asked for here and their
// reward arrives later as "NOTIFICATION_VIDEO_COMPLETED"; splash, interstitial and banner ads
// are never shown. The network is left to the Android side (an empty name). Singleton, which
// the game never frees; GL thread only.
#pragma once

#include <string>
#include <vector>

#include "core/services/AVOSConfigMgr.h"

class AdsMgr {
public:
    // Named only in getShowType's signature.
    struct ADConfig {
        std::string name;
        int priority = 0;
    };

    // Creates the singleton when missing and, on every call, loads the ad configuration
    // (which stops asking once the cloud has answered).
    static AdsMgr* getInstance();
    // Frees the instance; the next getInstance makes a fresh one (tests; the game never does).
    static void destroyInstance();

    void loadAds();
    void initAds();
    void showSplash();
    bool isSplashReady(const std::string& name);
    bool isInterstitialReady();
    bool isInterstitialReady(const std::string& name);
    // Counts the request; nothing is shown.
    void showInterstitial();
    int getInterstitialRequests() const { return interstitialRequests_; }
    void showBannner(bool show);
    void hiddenBanner();
    bool isVideoReady();  // a video of any network is loaded
    bool isVideoReady(const std::string& name);
    // Starts a rewarded video when one is ready; true when it started.
    bool showVideo();
    bool showVideo(const std::string& name);
    bool priorityShowVideo(const std::string& name);
    std::string getShowType(const std::vector<ADConfig>& configs, int index, bool flag);
    bool isInitKTPlay();
    bool playVedioGetGifts();
    void setCurTypeIndex(const std::string& name);
    void initVedio();
    void addCurVedioIndex();

    // Descending priority of one ad kind.
    static bool sortByPriorityOrBannery(const AVOSConfigMgr::Ads_Info& a, const AVOSConfigMgr::Ads_Info& b);
    static bool sortByPriorityOrInterstitial(const AVOSConfigMgr::Ads_Info& a, const AVOSConfigMgr::Ads_Info& b);
    static bool sortByPriorityOrSplash(const AVOSConfigMgr::Ads_Info& a, const AVOSConfigMgr::Ads_Info& b);
    static bool sortByPriorityOrVideo(const AVOSConfigMgr::Ads_Info& a, const AVOSConfigMgr::Ads_Info& b);

    AdsMgr(const AdsMgr&) = delete;
    AdsMgr& operator=(const AdsMgr&) = delete;

private:
    AdsMgr() = default;

    int interstitialRequests_ = 0;
};
