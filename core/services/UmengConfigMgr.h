// The game's remote switches and update information: the channel's online parameter, fetched
// by the Java side, read as JSON and kept with defaults for everything missing. Until one load
// succeeds every loading accessor tries again. Singleton, created on first use; the game never
// frees it.
#pragma once

#include <string>

class UmengConfigMgr {
public:
    struct Config {
        int ad_enable = 1;
        int can_update = 1;
        int video_enable = 1;
        int follow_enable = 1;
        int show_gift = 1;
        int version_code = 0;
        int must_up = 0;
        std::string up_url;
        std::string up_des_cn;
        std::string up_des_en;
        int video_yezi_state = 1;
        int video_midie_state = 1;
        bool needLoad = true;
    };

    // The other app of the maker that the game may offer to download.
    static constexpr char kTovaskAppPackage[] = "com.tovask.havrel";

    static UmengConfigMgr* getInstance();
    // Frees the instance; the next getInstance makes a fresh one (tests; the game never does).
    static void destroyInstance();

    void load();
    // The step of the load on the parameter `key` already fetched as `text`.
    void loadText(const std::string& key, const std::string& text);

    bool isADEnabled() const { return true; }
    bool isVideoEnabled() const { return true; }
    bool isFollowEnabled() const { return true; }
    bool isCanShowOfficialDown() const { return false; }

    bool isShowGift();
    int getVersionCode();
    bool isMustUp();
    bool isMustUpOfficial();
    std::string getUpDes();
    std::string getUpdes();
    // The update page: the online "up_url", else the official download page.
    std::string getUpUrl();
    void downOfficialVersion();

    int videoYeziState() const { return config_.video_yezi_state; }
    int videoMidieState() const { return config_.video_midie_state; }

    bool isInstllTovaskApp();
    bool isCanDownTovaskApp();
    void toDownloadTovaskApp();

    const Config& getConfig() const { return config_; }

    // Online texts are outside input: only web addresses are opened.
    static bool isWebUrl(const std::string& text);

private:
    UmengConfigMgr();
    void loadIfNeeded();

    Config config_;
    std::string otherAppUrl_;
};
