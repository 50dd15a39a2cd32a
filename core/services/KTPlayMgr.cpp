/*
 * Holds a list of interstitial ids taken from a JSON online parameter and a position in it that
 * moves round in a circle. The constructor loads the list, getCurInterstitialID reads the id at
 * the position and nextInterstitial advances it. The position lives in the stored settings, so it
 * outlasts the instance, while the ids are fetched anew.
 */
#include "core/services/KTPlayMgr.h"

#include <json/json.h>

#include <algorithm>
#include <sstream>

#include "core/platform/JavaBridge.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/platform/UserDefault.h"

namespace {
const char kIndexKey[] = "KEY_KT_INTERSTITIAL_IDX";
}

KTPlayMgr* KTPlayMgr::getInstance() {
    return eng::Singleton<KTPlayMgr>::get([] { return new KTPlayMgr(); });
}

void KTPlayMgr::destroyInstance() { delete eng::Singleton<KTPlayMgr>::take(); }

KTPlayMgr::KTPlayMgr() { load(); }

void KTPlayMgr::load() { addInterstitialIds(__Umeng::getConfigParam("KT_INTERSTITIAL_LIST")); }

void KTPlayMgr::addInterstitialIds(const std::string& text) {
    if (text.empty()) return;
    // Outside input: anything but an array of texts adds nothing.
    Json::Value ids;
    if (!eng::parseJson(text, ids) || !ids.isArray()) {
        eng::log("KTPlayMgr: \"KT_INTERSTITIAL_LIST\" is not a JSON array; no interstitial ids");
        return;
    }
    // Numbers and booleans are kept as text; null, arrays and objects are skipped. [12, "a", null]
    // adds "12" and "a".
    for (const auto& id : ids) {
        if (id.isString() || id.isNumeric() || id.isBool()) interstitialIds_.push_back(id.asString());
    }
}

int KTPlayMgr::getCurInterstitialIndex() const {
    int index = eng::UserDefault::getInstance()->getIntegerForKey(kIndexKey, 0);
    // The upper limit comes first so that an empty list still ends at 0: min gives -1, then max
    // gives 0. With three ids a stored 5 becomes 2.
    index = std::min(index, static_cast<int>(interstitialIds_.size()) - 1);
    return std::max(index, 0);
}

std::string KTPlayMgr::getCurInterstitialID() const {
    // The index is 0 for an empty list too, so it cannot be used without this test.
    if (interstitialIds_.empty()) return {};
    return interstitialIds_[getCurInterstitialIndex()];
}

void KTPlayMgr::nextInterstitial() {
    // Starts from the limited index, not the raw stored one: with three ids a stored 9 counts as 2
    // and wraps to 0. An empty list stores 0.
    const int index = getCurInterstitialIndex();
    const int count = static_cast<int>(interstitialIds_.size());
    auto* settings = eng::UserDefault::getInstance();
    settings->setIntegerForKey(kIndexKey, index < count - 1 ? index + 1 : 0);
    settings->flush();
}

void KTPlayMgr::showInterstitialNotification() {
    if (!isInterstitialShown_) load();
}

void KTPlayMgr::requestInterstitialNotification() {}

bool KTPlayMgr::isLoggedInKTPlay() { return false; }
void KTPlayMgr::loginKTPlay() {}
void KTPlayMgr::showKTPlay() {}
void KTPlayMgr::setActivityStatusChangedCallback() {}
void KTPlayMgr::setViewDidDisappearCallback() {}
void KTPlayMgr::reportScore(int64_t, const std::string&) {}
void KTPlayMgr::retrieveGlobalLeaderboard(const std::string&) {}
void KTPlayMgr::retrieveMyRank(const std::string&) {}
void KTPlayMgr::retrieveBehindMeRank(const std::string&, int64_t) {}
