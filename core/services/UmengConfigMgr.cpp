/*
 * Turns one JSON online parameter, whose key depends on the channel, into the switches, version
 * figures, update texts and download address that the getters return. Those getters first call
 * loadIfNeeded, which repeats the load until a fetched text has been taken in. loadText then
 * replaces the whole configuration at once and clears needLoad. Addresses from the service are
 * kept or used as a fallback only when they begin like a web address.
 */
#include "core/services/UmengConfigMgr.h"

#include <json/json.h>

#include <climits>
#include <cstdlib>
#include <optional>

#include "core/platform/JavaBridge.h"
#include "core/tables/ChannelMgr.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/platform/Device.h"

namespace {

// A member as text: a string unchanged, a number in decimal. A member of another type, or a
// root that is not an object, reads as missing: the text comes from a remote service.
std::optional<std::string> memberText(const Json::Value& root, const char* key) {
    // The object test must come first: JsonCpp's isMember is not meant for arrays or plain values.
    if (!root.isObject() || !root.isMember(key)) return std::nullopt;
    const Json::Value& value = root[key];
    if (value.isString()) return value.asString();
    // Whole numbers are tried before doubles, so 2.0 reads as "2". The unsigned case serves values
    // above the signed 64-bit range.
    if (value.isInt64()) return std::to_string(value.asInt64());
    if (value.isUInt64()) return std::to_string(value.asUInt64());
    if (value.isDouble()) return value.asString();
    // Booleans end here as well, so a switch sent as true or false counts as missing and switchOn
    // gives 1.
    return std::nullopt;
}

std::string textOr(const Json::Value& root, const char* key, const char* fallback) {
    auto text = memberText(root, key);
    // The fallback replaces a missing member only; an empty string that was sent comes back empty.
    return text ? *text : std::string(fallback);
}

// atoi as the switches were always read ("2x" is 2, "x" is 0), without its undefined
// behaviour for numbers past the int range: those are clamped.
int toInt(const std::string& text) {
    // strtoll stops at the limits of long long when a number is too long, so the two tests below
    // still catch it: "99999999999" gives INT_MAX.
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// "1" stands for an empty or missing text.
int switchOn(const Json::Value& root, const char* key) {
    // A missing member gives 1, "0" gives 0, and "x" gives 0 because it is not empty.
    std::string text = textOr(root, key, "");
    return toInt(text.empty() ? "1" : text);
}

}  // namespace

UmengConfigMgr* UmengConfigMgr::getInstance() {
    // Looks for an existing instance first so that load runs here only for a new one. It runs
    // after the instance is registered, not in the constructor.
    if (UmengConfigMgr* existing = eng::Singleton<UmengConfigMgr>::peek()) return existing;
    UmengConfigMgr* made = eng::Singleton<UmengConfigMgr>::get([] { return new UmengConfigMgr(); });
    made->load();
    return made;
}

void UmengConfigMgr::destroyInstance() { delete eng::Singleton<UmengConfigMgr>::take(); }

UmengConfigMgr::UmengConfigMgr() = default;

bool UmengConfigMgr::isWebUrl(const std::string& text) {
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

void UmengConfigMgr::load() {
    std::string key = ChannelMgr::getInstance()->getChannel().KTControlKey;
    loadText(key, __Umeng::getConfigParam(key));
}

void UmengConfigMgr::loadText(const std::string& key, const std::string& text) {
    // Empty, or "1": the Java side has not fetched the parameter yet.
    if (text.empty() || text == "1") return;

    Json::Value root;
    if (!eng::parseJson(text, root)) {
        eng::log("UmengConfigMgr: the online parameter \"%s\" is not JSON; the switches keep their defaults",
                 key.c_str());
        // Drops whatever a failed parse may have left, so every member reads as missing. The
        // configuration is still stored below with needLoad off, so loadIfNeeded does not retry
        // after a malformed text.
        root = Json::Value();
    }

    // Built from scratch, so a member absent from the new text does not keep its value from an
    // earlier one.
    Config config;
    // With "" as fallback a missing member becomes 0, so this one is off unless sent, unlike the
    // switchOn members.
    config.ad_enable = toInt(textOr(root, "ad_enable", ""));
    config.can_update = toInt(textOr(root, "can_update", "0"));
    if (!textOr(root, "can_update", "").empty()) config.can_update = 1;
    config.version_code = toInt(textOr(root, "version_code", ""));
    config.video_enable = switchOn(root, "video_enable");
    config.follow_enable = switchOn(root, "follow_enable");
    std::string showGift = textOr(root, "show_gift", "");
    config.show_gift = switchOn(root, "show_gift");
    eng::log("UmengConfigMgr: show_gift \"%s\"", showGift.c_str());
    config.must_up = toInt(textOr(root, "must_up", ""));
    config.up_des_cn = textOr(root, "up_des_cn", "");
    config.up_des_en = textOr(root, "up_des_en", "");
    // Missing gives 1, but an empty text sent for either state gives 0.
    config.video_yezi_state = toInt(textOr(root, "video_yezi_state", "1"));
    config.video_midie_state = toInt(textOr(root, "video_midie_state", "1"));
    std::string upUrl = textOr(root, "up_url", "");
    if (isWebUrl(upUrl)) config.up_url = upUrl;
    config.needLoad = false;
    config_ = config;
}

void UmengConfigMgr::loadIfNeeded() {
    if (config_.needLoad) load();
}

bool UmengConfigMgr::isShowGift() {
    loadIfNeeded();
    return config_.show_gift != 0;
}

int UmengConfigMgr::getVersionCode() {
    loadIfNeeded();
    return config_.version_code;
}

bool UmengConfigMgr::isMustUp() {
    loadIfNeeded();
    return config_.must_up != 0;
}

bool UmengConfigMgr::isMustUpOfficial() { return isMustUp(); }

std::string UmengConfigMgr::getUpDes() {
    loadIfNeeded();
    return eng::Device::getCurrentLanguage() == eng::LanguageType::Chinese ? config_.up_des_cn : config_.up_des_en;
}

std::string UmengConfigMgr::getUpdes() { return getUpDes(); }

std::string UmengConfigMgr::getUpUrl() {
    loadIfNeeded();
    // The separate address is asked for only after a configuration has been taken in without a
    // usable up_url. Until then the current value is returned as it is.
    if (config_.needLoad || !config_.up_url.empty()) return config_.up_url;
    std::string official = __Umeng::getConfigParam("UP_OFFICIAL_URL");
    return isWebUrl(official) ? official : std::string();
}

void UmengConfigMgr::downOfficialVersion() {
    __Platform::openUrl(getUpUrl());
}

bool UmengConfigMgr::isInstllTovaskApp() { return PackageUtil::installed(kTovaskAppPackage); }

bool UmengConfigMgr::isCanDownTovaskApp() {
    if (isInstllTovaskApp()) return false;
    std::string url = __Umeng::getConfigParam("TOVASK_APP_URL");
    // An address found earlier survives a later answer that is not a web address.
    if (isWebUrl(url)) otherAppUrl_ = url;
    // Only a web address is ever kept, so the placeholders "0", "1" and " " never count.
    return !otherAppUrl_.empty();
}

void UmengConfigMgr::toDownloadTovaskApp() {
    // Relies on isCanDownTovaskApp having been called before, since that is where the address is
    // fetched.
    __Platform::openUrl(otherAppUrl_);
}
