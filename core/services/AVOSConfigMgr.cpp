#include "core/services/AVOSConfigMgr.h"

#include <json/json.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "BuildSettings.h"
#include "core/data/EncryptUtil.h"
#include "core/platform/JavaBridge.h"
#include "core/services/AdsMgr.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Singleton.h"


namespace {

const char kBuiltInRedpackText[] =
    "快来领取支付宝跨年红包！1月1日起还有机会额外获得专享红包哦！复制此消息，打开最新版支付宝就能领取！";

// Parses cloud text; comments are allowed. Null when it is not JSON.
Json::Value parseJson(const std::string& text) {
    Json::Value value;
    return eng::parseJson(text, value) ? value : Json::Value();
}

// A member of an object, or null when the value is no object or lacks it (outside input).
constexpr auto member = &eng::JsonReads::member;

// Leading digits as atoi reads them ("3x" is 3, "x" is 0), held within int.
int leadingInt(const char* digits) {
    long value = std::strtol(digits, nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// A member that is a number or a numeric text; `fallback` when it is missing.
int figure(const Json::Value& object, const char* name, const char* fallback) {
    const Json::Value& value = member(object, name);
    if (value.isNull()) return leadingInt(fallback);
    if (value.isString()) return leadingInt(value.asCString());
    if (value.isNumeric()) return static_cast<int>(std::clamp(value.asDouble(), double(INT_MIN), double(INT_MAX)));
    return 0;
}

std::string text(const Json::Value& object, const char* name) {
    const Json::Value& value = member(object, name);
    return value.isString() ? value.asString() : std::string();
}

}  // namespace

AVOSConfigMgr* AVOSConfigMgr::getInstance() {
    return eng::Singleton<AVOSConfigMgr>::get([] { return new AVOSConfigMgr(); });
}

void AVOSConfigMgr::destroyInstance() { delete eng::Singleton<AVOSConfigMgr>::take(); }

void AVOSConfigMgr::loadAdsConfig() {
    if (m_RedpackStr.empty()) {
        loadRedpackInfo();
#ifndef NDEBUG
        eng::log("AVOSConfigMgr: zfb_redpack = %s", m_RedpackStr.c_str());
#endif
    }
    if (!needLoadAds) return;
    loadAdsConfigText(__AVOS::getAVOSConfig("ad_config"));
}

void AVOSConfigMgr::loadAdsConfigText(const std::string& config) {
    if (!needLoadAds) return;
    if (config.empty() || config == "1") {
        // Nothing from the cloud yet: the networks of the asset, and the cloud is asked again
        // next time. Every instance request comes through here: once the asset's networks are
        // in, it is not read again.
        if (adsInfos.empty()) loadAdsJson(EncryptUtil::loadJson("json/ads_config.json", true, false));
        return;
    }
    needLoadAds = false;
#ifndef NDEBUG
    eng::log("AVOSConfigMgr: ad_config = %s", config.c_str());
#endif
    adsInfos.clear();
    loadAdsJson(parseJson(config));
}

void AVOSConfigMgr::loadAdsJson(const Json::Value& value) {
    if (!adsInfos.empty()) return;
    const Json::Value& networks = member(value, "android_official");
    if (!networks.isObject()) return;
    // Member names come sorted by byte, so the order does not depend on the text.
    for (const std::string& name : networks.getMemberNames()) {
        const Json::Value& network = networks[name];
        if (network.isNull()) continue;
        Ads_Info info;
        info.name = name;
        info.banner = figure(network, "b_s", "1");
        info.interstitial = figure(network, "i_s", "1");
        info.splash = figure(network, "s_s", "1");
        info.video = figure(network, "v_s", "1");
        adsInfos.push_back(info);
    }
    if (networks.empty()) return;
#ifndef NDEBUG
    eng::log("AVOSConfigMgr: %zu ad networks configured", adsInfos.size());
#endif
    AdsMgr::getInstance()->initAds();
}

void AVOSConfigMgr::loadRedpackInfo() { loadRedpackText(__AVOS::getAVOSConfig("zfb_redpack")); }

void AVOSConfigMgr::loadRedpackText(const std::string& config) {
    m_RedpackStr = config;
    if (config.empty() || config == "0") {
#ifndef NDEBUG
        eng::log("AVOSConfigMgr: no red-packet promotion configured");
#endif
        return;
    }
    if (!redPackInfo.accounts.empty()) return;
    Json::Value value = parseJson(config);
    if (value.isNull()) {
        eng::log("AVOSConfigMgr: the red-packet promotion is not JSON; none is offered");
        return;
    }
    const Json::Value& settings = member(value, "config");
    loadRedpackJson(member(value, "accounts"));
    if (settings.isNull()) {
        eng::log("AVOSConfigMgr: the red-packet promotion has no \"config\"");
        return;
    }
    redPackInfo.time = figure(settings, "time", "60");
    redPackInfo.pkg_name = text(settings, "pkg_name");
}

void AVOSConfigMgr::loadRedpackJson(const Json::Value& accounts) {
    if (accounts.isNull()) {
        eng::log("AVOSConfigMgr: the red-packet promotion has no \"accounts\"");
        return;
    }
    redPackInfo.accounts.clear();
    std::vector<std::string> collected;
    if (accounts.isArray()) {
        for (const auto& account : accounts) {
            if (account.isString() && !account.asString().empty()) collected.push_back(account.asString());
        }
    }
    // A random order: each pick is taken out of what is left.
    while (!collected.empty()) {
        size_t pick = eng::Random::nextInt() % collected.size();
        redPackInfo.accounts.push_back(collected[pick]);
        collected.erase(collected.begin() + static_cast<long>(pick));
    }
}

bool AVOSConfigMgr::getIsShowRedpack() {
    if (!redPackInfo.accounts.empty() && m_RedpackStr != "0") return true;
    loadAdsConfig();
    return false;
}

std::string AVOSConfigMgr::getRedPackPkgeName() const {
#ifndef NDEBUG
    eng::log("AVOSConfigMgr: red-packet app %s", redPackInfo.pkg_name.c_str());
#endif
    return redPackInfo.pkg_name;
}

std::string AVOSConfigMgr::getRedpackStr() const {
    const auto& accounts = redPackInfo.accounts;
    if (accounts.empty()) return std::string(kBuiltInRedpackText) + build_settings::kRedpackClaimCode;
    return accounts[eng::Random::nextInt() % accounts.size()];
}
