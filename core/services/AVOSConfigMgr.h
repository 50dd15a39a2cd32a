// Remote configuration that the Android side fetches from the cloud store: the ad networks'
// priorities ("ad_config", with the asset "json/ads_config.json" until the cloud answers) and
// the red-packet promotion ("zfb_redpack": texts to copy, the app they are for). Singleton,
// which the game never frees; GL thread only.
#pragma once

#include <json/forwards.h>

#include <string>
#include <vector>

class AVOSConfigMgr {
public:
    struct RedPack_Info {
        int time = 0;
        std::string pkg_name;               // the app the promotion opens
        std::vector<std::string> accounts;  // promotion texts, in random order
    };

    // One ad network's priority per ad kind; a missing figure counts as 1.
    struct Ads_Info {
        std::string name;
        int banner = 1;
        int interstitial = 1;
        int splash = 1;
        int video = 1;
    };

    static AVOSConfigMgr* getInstance();
    // Frees the instance; the next getInstance makes a fresh one (tests; the game never does).
    static void destroyInstance();

    // Fetches the promotion once, and the ad configuration until the cloud has sent it.
    void loadAdsConfig();
    void loadRedpackInfo();
    void loadAdsJson(const Json::Value& value);
    void loadRedpackJson(const Json::Value& accounts);

    // The steps of the load on a text already fetched ("" = the cloud has nothing yet).
    void loadAdsConfigText(const std::string& text);
    void loadRedpackText(const std::string& text);

    bool getIsShowRedpack();
    std::string getRedPackPkgeName() const;
    std::string getRedpackStr() const;  // a promotion text to copy

    const std::vector<Ads_Info>& getAdsInfos() const { return adsInfos; }
    const RedPack_Info& getRedPackInfo() const { return redPackInfo; }
    bool isAdsConfigPending() const { return needLoadAds; }

    AVOSConfigMgr(const AVOSConfigMgr&) = delete;
    AVOSConfigMgr& operator=(const AVOSConfigMgr&) = delete;

private:
    AVOSConfigMgr() = default;

    std::string m_RedpackStr;  // the last "zfb_redpack" text; "" until one arrives
    bool needLoadAds = true;   // the cloud has not sent "ad_config" yet
    RedPack_Info redPackInfo;
    std::vector<Ads_Info> adsInfos;
};
