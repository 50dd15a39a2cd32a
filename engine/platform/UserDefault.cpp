/*
 * Holds all settings in one JSON object in memory, loaded from the file when the singleton is
 * first made. Getters read only that object, while every setter changes it and then rewrites the
 * whole file through store.
 */
#include "engine/platform/UserDefault.h"

#include <json/writer.h>

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/platform/FileUtils.h"

namespace eng {

UserDefault* UserDefault::getInstance() {
    return Singleton<UserDefault>::get([] { return new UserDefault(); });
}

// Nothing needs writing here, as each change was stored when made. Pointers from an earlier
// getInstance are invalid afterwards.
void UserDefault::destroyInstance() { delete Singleton<UserDefault>::take(); }

UserDefault::UserDefault() : values_(Json::objectValue) {
    auto* files = FileUtils::getInstance();
    path_ = files->getWritablePath() + kFileName;
    // No file yet is the normal first run: the empty object stays and nothing is logged.
    if (!files->isFileExist(path_)) return;
    std::string text = files->getStringFromFile(path_);
    Json::Value parsed;
    // The root must be an object, because the getters and setters look values up by key.
    if (!text.empty() && parseJson(text, parsed) && parsed.isObject()) {
        values_ = parsed;
    } else {
        // Keep the unreadable file for inspection; settings start again from their defaults.
        const std::string kept = files->keepAside(path_);
        log("stored settings %s were unreadable: %s%s, defaults used", path_.c_str(),
            kept.empty() ? "could not be kept aside" : "kept as ", kept.c_str());
    }
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) const {
    // The const lookup gives a null value for a missing key without adding it. Null fails the type
    // test, so missing and wrongly typed entries both give the default.
    const Json::Value& v = values_[key];
    return v.isBool() ? v.asBool() : defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) const {
    const Json::Value& v = values_[key];
    // A stored 3.5, or a number outside the range of int, gives the default and is not truncated.
    return v.isInt() ? v.asInt() : defaultValue;
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) const {
    const Json::Value& v = values_[key];
    // Whole numbers count as numeric, so a value set as an integer can be read here too.
    return v.isNumeric() ? v.asFloat() : defaultValue;
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) const {
    const Json::Value& v = values_[key];
    return v.isNumeric() ? v.asDouble() : defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) const {
    const Json::Value& v = values_[key];
    return v.isString() ? v.asString() : defaultValue;
}

void UserDefault::setBoolForKey(const char* key, bool value) {
    values_[key] = value;
    store();
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    values_[key] = value;
    store();
}

void UserDefault::setFloatForKey(const char* key, float value) {
    // Widening is exact, so 0.1f is held as about 0.10000000149, which is what getDoubleForKey
    // then returns.
    values_[key] = static_cast<double>(value);
    store();
}

void UserDefault::setDoubleForKey(const char* key, double value) {
    values_[key] = value;
    store();
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
    values_[key] = value;
    store();
}

bool UserDefault::hasKey(const char* key) const { return values_.isMember(key); }

void UserDefault::deleteValueForKey(const char* key) {
    values_.removeMember(key);
    store();
}

void UserDefault::flush() { store(); }

void UserDefault::store() {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = " ";
    std::string text = Json::writeString(builder, values_);
    // A failed write is only logged: the new value stays in memory, and the next store tries again
    // with everything.
    if (!FileUtils::writeFileAtomically(path_, text.data(), text.size())) {
        log("stored settings could not be written to %s", path_.c_str());
    }
}

}  // namespace eng
