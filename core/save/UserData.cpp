/*
 * Keeps the player's save as one JSON document in memory, read from disk when the instance is
 * built and written back whole by each save. Typed readers find a value through peek and return
 * the caller's fallback when it is absent or of another type. Writers get a place through slot,
 * assign to it and then call save.
 */
#include "core/save/UserData.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/data/EncryptUtil.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Singleton.h"
#include "engine/platform/FileUtils.h"

std::string userDataKey(int id) { return std::to_string(id); }

UserData* UserData::getInstance() {
    return eng::Singleton<UserData>::get([] { return new UserData(); });
}

// Deletes without saving, so a change not yet saved is lost, and pointers from getInstance become
// invalid.
void UserData::destroyInstance() { delete eng::Singleton<UserData>::take(); }

// The document starts as an empty object, so every early return in load leaves something usable.
// The cover index is 1 to 5: a draw of 12 gives 12 % 5 + 1 = 3.
UserData::UserData() : document(Json::objectValue) {
    load();
    // The cover of the world-level cell changes from one app start to the next.
    worldCoverIndex = static_cast<int>(eng::Random::nextU32() % 5) + 1;
}

UserData::~UserData() = default;

void UserData::load() {
    if (!EncryptUtil::isFileExistWritablePath(kSaveFileName)) return;
    const std::string path = EncryptUtil::fullPathForFilename(kSaveFileName, false);
    eng::Data bytes = EncryptUtil::getFileData(path, true);
    std::string text;
    if (!bytes.isNull()) {
        const char* begin = reinterpret_cast<const char*>(bytes.getBytes());
        // strnlen stops at the buffer's size, so text that fills it without a closing zero is not
        // read past the end.
        text.assign(begin, strnlen(begin, static_cast<size_t>(bytes.getSize())));  // drop the zero padding
    }

    Json::Value parsed;
    const bool parsedOk = !text.empty() && eng::parseJson(text, parsed);
    if (parsedOk && parsed.isObject()) {
        document = std::move(parsed);
        return;
    }
    if (parsedOk && parsed.isNull()) return;  // a document saved before anything was stored

    // Keep what the player had where the next save cannot overwrite it.
    const char* reason = text.empty() ? "empty or not deciphered" : parsedOk ? "not a JSON object" : "not valid JSON";
    const std::string kept = eng::FileUtils::getInstance()->keepAside(path);
    if (!kept.empty()) {
        // Logs the bare file name; without a slash, npos + 1 wraps to 0 and the whole string is
        // kept.
        eng::log("UserData: save file %s is unreadable (%s); kept as %s, starting from the defaults",
                 kSaveFileName, reason, kept.substr(kept.rfind('/') + 1).c_str());
    } else {
        eng::log("UserData: save file %s is unreadable (%s) and could not be kept as %s-<n>; starting from the "
                 "defaults",
                 kSaveFileName, reason, kBadSaveFileName);
    }
}

void UserData::save() {
    // The old file stays whole when the write fails; the document keeps the change for the next save.
    if (!EncryptUtil::writeJsonToFile(document, kSaveFileName, true)) {
        eng::log("UserData: %s could not be written; the change is kept in memory until the next save",
                 kSaveFileName);
    }
}

void UserData::record() { save(); }

bool UserData::hasMember(const char* key) const { return document.isMember(key); }

// The path needs at least one key. Missing members on the way are created as null by operator[],
// but find adds no leaf: reading {"a", "b"} from an empty document leaves "a" as null and returns
// nullptr. The pointer leads into the document, so use it before the next change.
const Json::Value* UserData::peek(Path path) {
    Json::Value* node = &document;
    auto leaf = path.end() - 1;
    for (auto it = path.begin(); it != leaf; ++it) {
        if (!node->isObject() && !node->isNull()) return nullptr;
        node = &(*node)[*it];
    }
    if (!node->isObject()) return nullptr;
    return node->find(leaf->data(), leaf->data() + leaf->size());
}

// Creates what is missing along the path. With "a" holding 5, slot({"a", "b"}) discards the 5 and
// makes "a" an object. The leaf itself is not checked, and the caller must save after assigning.
Json::Value& UserData::slot(Path path) {
    Json::Value* node = &document;
    for (const std::string& key : path) {
        if (!node->isObject() && !node->isNull()) {
            eng::log("UserData: a member on the way to \"%s\" is not an object; replaced by one", key.c_str());
            *node = Json::Value(Json::objectValue);
        }
        node = &(*node)[key];
    }
    return *node;
}

int UserData::readInt(Path path, int fallback) {
    const Json::Value* v = peek(path);
    // A fraction or a number outside int's range also gives the fallback.
    return v && v->isInt() ? v->asInt() : fallback;
}

bool UserData::readBool(Path path, bool fallback) {
    const Json::Value* v = peek(path);
    return v && v->isBool() ? v->asBool() : fallback;
}

double UserData::readDouble(Path path, double fallback) {
    const Json::Value* v = peek(path);
    // Whole numbers are accepted too, so a stored 3 reads as 3.0.
    return v && v->isNumeric() ? v->asDouble() : fallback;
}

std::string UserData::readString(Path path, const std::string& fallback) {
    const Json::Value* v = peek(path);
    return v && v->isString() ? v->asString() : fallback;
}

long UserData::readDecimal(Path path, long fallback) {
    const Json::Value* v = peek(path);
    if (!v || !v->isString()) return fallback;
    // As atol reads it (leading digits, 0 for none), without its overflow trap.
    const std::string text = v->asString();
    // strtol sets errno only on failure, so an old ERANGE would otherwise look like an overflow.
    // "12x" gives 12 and "" gives 0, not the fallback.
    errno = 0;
    long value = std::strtol(text.c_str(), nullptr, 10);
    return errno == ERANGE ? fallback : value;
}

// The number is stored as a string, so it must be read back with readDecimal; readInt would return
// its fallback.
void UserData::storeDecimal(Path path, long value) {
    slot(path) = Json::Value(std::to_string(value));
    save();
}
