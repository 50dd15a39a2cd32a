// The game-community service, switched off: scores and ranking requests go nowhere and the
// player is never logged in. It keeps the community's interstitial ids from the online
// parameter "KT_INTERSTITIAL_LIST" and which of them is current (stored settings). Singleton,
// which the game never frees; GL thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class KTPlayMgr {
public:
    static KTPlayMgr* getInstance();
    // Frees the instance; the next getInstance makes a fresh one (tests; the game never does).
    static void destroyInstance();

    // Appends the ids of the online parameter (a JSON array of texts) when it is set.
    void load();
    void addInterstitialIds(const std::string& jsonArray);  // the step after the fetch
    int getCurInterstitialIndex() const;  // stored index limited to the ids, at least 0
    std::string getCurInterstitialID() const;
    void nextInterstitial();  // the next id, after the last the first
    void showInterstitialNotification();
    void requestInterstitialNotification();
    const std::vector<std::string>& getInterstitialIds() const { return interstitialIds_; }

    static bool isLoggedInKTPlay();
    static void loginKTPlay();
    static void showKTPlay();
    static void setActivityStatusChangedCallback();
    static void setViewDidDisappearCallback();
    static void reportScore(int64_t score, const std::string& leaderboardId);
    static void retrieveGlobalLeaderboard(const std::string& leaderboardId);
    static void retrieveMyRank(const std::string& leaderboardId);
    static void retrieveBehindMeRank(const std::string& leaderboardId, int64_t startIndex);

    KTPlayMgr(const KTPlayMgr&) = delete;
    KTPlayMgr& operator=(const KTPlayMgr&) = delete;

private:
    KTPlayMgr();
    bool isInterstitialShown_ = false;  // nothing is ever shown, so it stays false
    std::vector<std::string> interstitialIds_;
};
