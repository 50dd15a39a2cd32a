// The fixture of the save-data suites: fresh managers on the harness, and the save file as it
// stands on disk, deciphered.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <json/reader.h>
#include <json/value.h>

#include "core/data/EncryptUtil.h"
#include "core/media/SoundMgr.h"
#include "core/save/UserData.h"
#include "economy/DailyTasksMgr.h"
#include "engine/base/Data.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/Harness.h"

namespace testing_support {

class UserDataTest : public Harness {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    UserData* data() { return UserData::getInstance(); }
    // Drops the save data (and the managers that read it) as a restart of the app would.
    void restart();

    std::string savePath() const;
    // The n-th unreadable save kept aside.
    std::string badSavePath(int n = 1) const;
    bool saveExists() const;
    // The file's raw (enciphered) text; "" when there is none.
    std::string rawSave() const;
    // The file deciphered and parsed; null when it is missing or unreadable.
    Json::Value savedDocument() const;
    // Writes the save file's raw text, as a crash or another program may have left it.
    void writeRawSave(const std::string& text) { writeWritable(UserData::kSaveFileName, text); }
    // Writes `plainText` enciphered as the save file, as an earlier run would have.
    void writeSave(const std::string& plainText) const;
    // Writes a fixture file enciphered, as the build makes the enciphered assets.
    void writeEncipheredFixture(const std::string& relativePath, const std::string& plainText);

    // The member at `path` of `doc` (null when any step is missing).
    static Json::Value at(const Json::Value& doc, const std::vector<std::string>& path);
};

inline void UserDataTest::SetUp() {
    Harness::SetUp();
    UserData::destroyInstance();
    SoundMgr::destroyInstance();
    DailyTasksMgr::destroyInstance();
}

inline void UserDataTest::TearDown() {
    DailyTasksMgr::destroyInstance();
    SoundMgr::destroyInstance();
    UserData::destroyInstance();
    Harness::TearDown();
}

inline void UserDataTest::restart() {
    DailyTasksMgr::destroyInstance();
    UserData::destroyInstance();
}

inline std::string UserDataTest::savePath() const { return writableDir() + UserData::kSaveFileName; }
inline std::string UserDataTest::badSavePath(int n) const {
    return writableDir() + UserData::kBadSaveFileName + "-" + std::to_string(n);
}
inline bool UserDataTest::saveExists() const { return eng::FileUtils::getInstance()->isFileExist(savePath()); }
inline std::string UserDataTest::rawSave() const { return saveExists() ? readFile(savePath()) : std::string(); }

inline Json::Value UserDataTest::savedDocument() const {
    if (!saveExists()) return Json::Value();
    eng::Data bytes = EncryptUtil::getFileData(savePath(), true);
    if (bytes.isNull()) return Json::Value();
    const char* begin = reinterpret_cast<const char*>(bytes.getBytes());
    std::string text(begin, strnlen(begin, static_cast<size_t>(bytes.getSize())));
    Json::Value doc;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &doc, nullptr)) return Json::Value();
    return doc;
}

inline void UserDataTest::writeSave(const std::string& plainText) const {
    eng::Data bytes;
    bytes.copy(reinterpret_cast<const unsigned char*>(plainText.data()), plainText.size());
    EncryptUtil::writeToFile(bytes, savePath(), true);
}

inline void UserDataTest::writeEncipheredFixture(const std::string& relativePath, const std::string& plainText) {
    const std::string path = writeFixture(relativePath, "");
    eng::Data bytes;
    bytes.copy(reinterpret_cast<const unsigned char*>(plainText.data()), plainText.size());
    EncryptUtil::writeToFile(bytes, path, true);
}

inline Json::Value UserDataTest::at(const Json::Value& doc, const std::vector<std::string>& path) {
    const Json::Value* node = &doc;
    for (const std::string& key : path) {
        if (!node->isObject() || !node->isMember(key)) return Json::Value();
        node = &(*node)[key];
    }
    return *node;
}

}  // namespace testing_support
