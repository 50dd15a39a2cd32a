/*
 * Reads the song table into records once, in the constructor, and answers every later question by
 * scanning them in table order. Rows pass from the CSV through the column list into a raw row,
 * then into a record, where defaults, the random background and the name parts are worked out. The
 * lookups by MusicID go through fieldOf and getMusicInfo, which turn an unknown song into a
 * default value. Loved songs are kept apart from the records, as text in UserDefault that is split
 * again on each query, so no cached copy has to be kept in step.
 */
#include "chartmode/MusicClassifyMgr.h"

#include <algorithm>
#include <string_view>

#include "core/data/Csv.h"
#include "core/data/EncryptUtil.h"
#include "core/data/TableRows.h"
#include "core/ui/GameHelper.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Singleton.h"
#include "engine/platform/UserDefault.h"

namespace {

// A row as its cells stand; the two cells whose empty text has a meaning of its own stay text.
struct CatalogueRow {
    int ID = 0;
    int MusicID = 0;
    int Type = 0;
    int MusicType = 0;
    std::string Sound, RoleName, SpineName, MusicNameEx, MusicNameEx_CN, GirlImageName;
    float Star = 0;
    std::string Consume;
    std::string Author, AuthorHead;
    std::string BackgroundID;
};

// Every column may be missing: it is logged and its field keeps the value of an empty cell,
// so one bad header costs a field rather than the catalogue.
const table_rows::Columns<CatalogueRow>& catalogueColumns() {
    using table_rows::optionalColumn;
    using R = CatalogueRow;
    // Built once and used both for the missing-column check and for the read. A new column needs a
    // field in CatalogueRow, an entry here and a copy in the constructor.
    static const table_rows::Columns<R> kColumns = {
        optionalColumn("ID", &R::ID),
        optionalColumn("MusicID", &R::MusicID),
        optionalColumn("Type", &R::Type),
        optionalColumn("MusicType", &R::MusicType),
        optionalColumn("Sound", &R::Sound),
        optionalColumn("RoleName", &R::RoleName),
        optionalColumn("SpineName", &R::SpineName),
        optionalColumn("MusicNameEx", &R::MusicNameEx),
        optionalColumn("MusicNameEx_CN", &R::MusicNameEx_CN),
        optionalColumn("GirlImageName", &R::GirlImageName),
        optionalColumn("Star", &R::Star),
        optionalColumn("Consume", &R::Consume),
        optionalColumn("Author", &R::Author),
        optionalColumn("AuthorHead", &R::AuthorHead),
        optionalColumn("BackgroundID", &R::BackgroundID),
    };
    return kColumns;
}

}  // namespace

MusicClassifyMgr* MusicClassifyMgr::getInstance() {
    return eng::Singleton<MusicClassifyMgr>::get([] { return new MusicClassifyMgr(); });
}

// Record pointers handed out earlier dangle after this call.
void MusicClassifyMgr::destroyInstance() { delete eng::Singleton<MusicClassifyMgr>::take(); }

MusicClassifyMgr::MusicClassifyMgr() {
    Csv csv = EncryptUtil::loadCsv(kTable, true, false);
    if (csv.size() == 0) {
        eng::log("%s is missing or empty: the song catalogue is empty", kTable);
        return;
    }
    // Checked per column ahead of the row loop, so a missing header is logged here once and not
    // again for each song.
    for (const auto& c : catalogueColumns()) {
        if (!csv.isExistForKey(c.name)) {
            eng::log("%s has no column \"%s\": every song keeps its default there", kTable, c.name);
        }
    }
    for (const CatalogueRow& row : table_rows::readTable(csv, kTable, catalogueColumns())) {
        MusicClassifyMgrInfo info;
        info.ID = row.ID;
        info.MusicID = row.MusicID;
        info.Type = row.Type;
        info.MusicType = row.MusicType;
        info.Sound = row.Sound;
        info.RoleName = row.RoleName;
        info.SpineName = row.SpineName;
        info.MusicNameEx = row.MusicNameEx;
        info.GirlImageName = row.GirlImageName;
        // Not a table column: every record starts at -1, so getMusicListByLevelID(-1) returns the
        // whole catalogue until a caller writes other values through the record pointers.
        info.LevelID = -1;
        info.Star = row.Star;
        // An empty cell becomes 99999, while a written "0" stays 0.
        info.Consume = row.Consume.empty() ? 99999 : table_rows::toInt(row.Consume);
        info.Author = row.Author;
        info.AuthorHead = row.AuthorHead;
        // Only the exact text "-1" draws. The remainder is 0 to 50, so adding 1 gives 1 to 51; the
        // result is stored, so a song keeps its background until the table is read again.
        if (row.BackgroundID == "-1") {
            info.BackgroundID = static_cast<int>(eng::Random::nextU32() % 51) + 1;
        } else {
            info.BackgroundID = table_rows::toInt(row.BackgroundID);
        }
        // MusicNameEx keeps its whole cell beside the extracted part, but of the Chinese cell only
        // the part is kept: "a:b" is stored as "b".
        info.NameExpand = getNameExpand(info.MusicNameEx);
        info.MusicNameEx_CN = getNameExpand(row.MusicNameEx_CN);
        records_.push_back(std::move(info));
    }
}

// When MusicIDs repeat, the first row wins. The pointers stay valid because records_ is not
// resized after the constructor; a write through one is seen by all later lookups.
MusicClassifyMgr::MusicClassifyMgrInfo* MusicClassifyMgr::getMusicInfo(int musicId) const {
    for (const MusicClassifyMgrInfo& info : records_) {
        // The catalogue never changes after loading; callers get records writable, as they always have.
        if (info.MusicID == musicId) return const_cast<MusicClassifyMgrInfo*>(&info);
    }
    return nullptr;
}

template <typename Field>
Field MusicClassifyMgr::fieldOf(int musicId, Field MusicClassifyMgrInfo::*field, Field none) const {
    // Returns a copy, so the caller cannot change the record through it. A result equal to none
    // may also be the stored value.
    const MusicClassifyMgrInfo* info = getMusicInfo(musicId);
    return info ? info->*field : none;
}

// ---- Loved songs

std::string MusicClassifyMgr::getLoveSongIDs() const {
    return eng::UserDefault::getInstance()->getStringForKey(kLovedKey, "");
}

std::vector<std::string> MusicClassifyMgr::lovedItems() const {
    return getPartitionString(getLoveSongIDs(), ",");
}

bool MusicClassifyMgr::isSongLoved(int musicId) const {
    for (const std::string& item : lovedItems()) {
        // Compared as whole numbers, so looking for 1 does not match an item "12".
        if (table_rows::toInt(item) == musicId) return true;
    }
    return false;
}

// With "5,7,5" stored, removing 5 leaves "7,5" and song 5 still counts as loved: an id added twice
// has to be removed twice.
void MusicClassifyMgr::setIsLoveByID(int musicId, bool love, bool) {
    std::vector<std::string> items = lovedItems();
    if (love) {
        items.push_back(std::to_string(musicId));
    } else {
        auto found = std::find_if(items.begin(), items.end(),
                                  [musicId](const std::string& item) { return table_rows::toInt(item) == musicId; });
        if (found != items.end()) items.erase(found);
    }
    std::string joined;
    for (const std::string& item : items) joined += (joined.empty() ? "" : ",") + item;
    eng::UserDefault::getInstance()->setStringForKey(kLovedKey, joined);
}

void MusicClassifyMgr::setLoveSongIDs(const std::string& text, bool) {
    eng::UserDefault::getInstance()->setStringForKey(kLovedKey, text);
}

// ---- Texts

std::string MusicClassifyMgr::getNameExpand(const std::string& text) {
    std::vector<std::string> parts = getPartitionString(text, ":");
    // Empty tokens are already gone, so "a::b" gives "b", while ":b" has a single token and gives
    // "".
    return parts.size() >= 2 ? parts[1] : "";
}

std::string MusicClassifyMgr::displayName(const MusicClassifyMgrInfo& info) {
    // The Chinese name is returned even when it is empty; only the other branch falls back to
    // RoleName.
    if (GameHelper::isChinese()) return info.MusicNameEx_CN;
    return info.NameExpand.empty() ? info.RoleName : info.NameExpand;
}

std::vector<std::string> MusicClassifyMgr::getPartitionString(const std::string& text, const std::string& delimiters) {
    std::vector<std::string> tokens;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of(delimiters, start);
        // Treats the end of the text as a last delimiter. For "5,,7" the cuts fall at 1, 2 and 4:
        // "5" is kept, the empty piece is skipped, "7" is kept, and start becomes 5, which ends
        // the loop.
        if (end == std::string::npos) end = text.size();
        if (end > start) tokens.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return tokens;
}

// ---- Lookups by MusicID

std::string MusicClassifyMgr::getSpineName(int musicId) const {
    return fieldOf(musicId, &MusicClassifyMgrInfo::SpineName, std::string());
}
std::string MusicClassifyMgr::getMusicNameEx(int musicId) const {
    return fieldOf(musicId, &MusicClassifyMgrInfo::MusicNameEx, std::string());
}
std::string MusicClassifyMgr::getNameExpand(int musicId) const {
    return fieldOf(musicId, &MusicClassifyMgrInfo::NameExpand, std::string());
}
std::string MusicClassifyMgr::getNameExpandCN(int musicId) const {
    return fieldOf(musicId, &MusicClassifyMgrInfo::MusicNameEx_CN, std::string());
}
std::string MusicClassifyMgr::getGirlImageName(int musicId) const {
    return fieldOf(musicId, &MusicClassifyMgrInfo::GirlImageName, std::string());
}
int MusicClassifyMgr::getBackgroundID(int musicId) const {
    return fieldOf(musicId, &MusicClassifyMgrInfo::BackgroundID, 0);
}
int MusicClassifyMgr::getMusicType(int musicId) const { return fieldOf(musicId, &MusicClassifyMgrInfo::MusicType, 0); }

// ---- The whole catalogue

std::vector<int> MusicClassifyMgr::getIntegralMusicList() const {
    std::vector<int> ids;
    for (const MusicClassifyMgrInfo& info : records_) {
        if (info.MusicType == 4) ids.push_back(info.MusicID);
    }
    return ids;
}

std::vector<MusicClassifyMgr::MusicClassifyMgrInfo*> MusicClassifyMgr::getMusicListByLevelID(int levelId) const {
    std::vector<MusicClassifyMgrInfo*> found;
    for (const MusicClassifyMgrInfo& info : records_) {
        if (info.LevelID == levelId) found.push_back(const_cast<MusicClassifyMgrInfo*>(&info));
    }
    return found;
}

bool MusicClassifyMgr::isExclusive(const MusicClassifyMgrInfo& info) {
    // Types 9, 19 and 90 all match; 18 does not.
    return std::to_string(info.Type).find('9') != std::string::npos;
}
