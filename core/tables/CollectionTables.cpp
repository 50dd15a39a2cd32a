/*
 * Five tables on one pattern: the first getInstance runs the constructor, which reads a CSV into
 * records_ through a column map, and later lookups search that vector with firstWhere. The
 * pointers handed out lead into records_, so they die with the table at destroyInstance, and
 * records_ must not grow or be reassigned after the constructor. A lookup without a match gives
 * null, or empty text for an image name. getRaffleRewardsInType also asks GameHelper what is
 * unlocked, so its result follows the player's progress and should not be kept.
 */
#include "core/tables/CollectionTables.h"

#include "core/data/EncryptUtil.h"
#include "core/data/TableRows.h"
#include "core/ui/GameHelper.h"
#include "engine/base/Singleton.h"

using table_rows::column;
using table_rows::Columns;

namespace {

// The first record whose key equals `key`, or null. The tables never change their records
// after loading; callers get them writable, as they always have.
template <typename Record, typename Key>
Record* firstWhere(const std::vector<Record>& records, Key Record::*field, Key key) {
    // Goes in file order, so of two rows with the same key the upper one is returned and the lower
    // one stays hidden from this lookup.
    for (const Record& record : records) {
        // The cast is well defined because the vectors are non-const members; only the const
        // lookup methods make their records look const.
        if (record.*field == key) return const_cast<Record*>(&record);
    }
    return nullptr;
}

}  // namespace

// ---- RaffleRewardsMsg ----

RaffleRewardsMsg* RaffleRewardsMsg::getInstance() {
    return eng::Singleton<RaffleRewardsMsg>::get([] { return new RaffleRewardsMsg(); });
}

// The destructor is private, so the table can be deleted only from inside the class, which happens
// here.
void RaffleRewardsMsg::destroyInstance() { delete eng::Singleton<RaffleRewardsMsg>::take(); }

RaffleRewardsMsg::RaffleRewardsMsg() {
    using Info = RaffleRewardsInfo;
    static const Columns<Info> kColumns = {
        column("ID", &Info::ID),
        column("FileName", &Info::FileName),
        column("Award_Sum", &Info::Award_Sum),
        column("Probability", &Info::Probability),
        column("Award_Type", &Info::Award_Type),
        column("Level_ID", &Info::Level_ID),
        column("Role_ID", &Info::Role_ID),
    };
    Csv csv = EncryptUtil::loadCsv("raffleRewards.csv", true, false);
    // Counted on the raw csv, not on records_: a header and 20 prizes give 21. A walk over ids up
    // to this bound must therefore expect null from getRaffleInfo.
    rowCount = static_cast<int32_t>(csv.size());
    // The records hold their own strings, so csv can go when the constructor ends.
    records_ = table_rows::readTable(csv, "raffleRewards.csv", kColumns);
}

RaffleRewardsMsg::~RaffleRewardsMsg() = default;

RaffleRewardsInfo* RaffleRewardsMsg::getRaffleInfo(int id) const {
    return firstWhere(records_, &RaffleRewardsInfo::ID, id);
}

// With type 1 and every level open the result is empty, so a caller that draws from it must test
// for that first. The vector belongs to the caller, the records do not.
std::vector<RaffleRewardsInfo*> RaffleRewardsMsg::getRaffleRewardsInType(int type) const {
    std::vector<RaffleRewardsInfo*> found;
    for (const RaffleRewardsInfo& info : records_) {
        // A fragment of something the player already has is no prize.
        if (info.Award_Type == 1 && GameHelper::levelIsUnlock(info.Level_ID)) continue;
        // Award_Type is tested before the id because Role_ID has a meaning only in a type-2 row: a
        // gold row (type 4) skips both unlock checks and is judged by its type alone.
        if (info.Award_Type == 2 && GameHelper::roleIsUnlock(info.Role_ID)) continue;
        // Fragment rows of another type have been through the unlock check by now too; that
        // changes nothing, since this test would drop them anyway.
        if (info.Award_Type == type) found.push_back(const_cast<RaffleRewardsInfo*>(&info));
    }
    return found;
}

std::string RaffleRewardsMsg::getLevelImageName(int levelId) const {
    // Award_Type is not looked at: the first row with that Level_ID decides, whatever kind of
    // prize it is.
    RaffleRewardsInfo* info = firstWhere(records_, &RaffleRewardsInfo::Level_ID, levelId);
    return info ? info->FileName : std::string();
}

// ---- RafflePriceInfoMsg ----

RafflePriceInfoMsg* RafflePriceInfoMsg::getInstance() {
    return eng::Singleton<RafflePriceInfoMsg>::get([] { return new RafflePriceInfoMsg(); });
}

void RafflePriceInfoMsg::destroyInstance() { delete eng::Singleton<RafflePriceInfoMsg>::take(); }

RafflePriceInfoMsg::RafflePriceInfoMsg() {
    static const Columns<RaffleInfo> kColumns = {
        column("Expend_way", &RaffleInfo::Expend_way),
        column("Expend_Dia", &RaffleInfo::Expend_Dia),
        column("Expend_gold", &RaffleInfo::Expend_gold),
    };
    Csv csv = EncryptUtil::loadCsv("rafflePriceInfo.csv", true, false);
    records_ = table_rows::readTable(csv, "rafflePriceInfo.csv", kColumns);
}

RafflePriceInfoMsg::~RafflePriceInfoMsg() = default;

RafflePriceInfoMsg::RaffleInfo* RafflePriceInfoMsg::getRaffleInfo(int way) const {
    // The step must match exactly. With rows for steps 1, 2 and 3, way 4 gives null and not the
    // last price, so the caller has to limit the step or handle null.
    return firstWhere(records_, &RaffleInfo::Expend_way, way);
}

// ---- RoleCollectionMsg ----

RoleCollectionMsg* RoleCollectionMsg::getInstance() {
    return eng::Singleton<RoleCollectionMsg>::get([] { return new RoleCollectionMsg(); });
}

void RoleCollectionMsg::destroyInstance() { delete eng::Singleton<RoleCollectionMsg>::take(); }

RoleCollectionMsg::RoleCollectionMsg() {
    using Info = RoleCollectionInfo;
    static const Columns<Info> kColumns = {
        column("Role_ID", &Info::Role_ID),
        column("Need_Number", &Info::Need_Number),
        column("GOLD_NUMBER", &Info::GOLD_NUMBER),
        column("DIAMOUND_NUMBER", &Info::DIAMOUND_NUMBER),
        column("Convert_Gold", &Info::Convert_Gold),
        column("File_Name", &Info::File_Name),
        column("Role_Name", &Info::Role_Name),
    };
    Csv csv = EncryptUtil::loadCsv("roleCollection.csv", true, false);
    records_ = table_rows::readTable(csv, "roleCollection.csv", kColumns);
}

RoleCollectionMsg::~RoleCollectionMsg() = default;

RoleCollectionMsg::RoleCollectionInfo* RoleCollectionMsg::getRoleCollectionInfo(int roleId) const {
    // Null means that the table does not know the role, which is not the same as a record with
    // Need_Number 0, a role that is free.
    return firstWhere(records_, &RoleCollectionInfo::Role_ID, roleId);
}

// ---- LevelCollectionMsg ----

LevelCollectionMsg* LevelCollectionMsg::getInstance() {
    return eng::Singleton<LevelCollectionMsg>::get([] { return new LevelCollectionMsg(); });
}

void LevelCollectionMsg::destroyInstance() { delete eng::Singleton<LevelCollectionMsg>::take(); }

LevelCollectionMsg::LevelCollectionMsg() {
    using Info = LevelCollectionInfo;
    static const Columns<Info> kColumns = {
        column("MusicID", &Info::MusicID),
        column("Need_Number", &Info::Need_Number),
        column("GOLD_NUMBER", &Info::GOLD_NUMBER),
        column("Convert_Gold", &Info::Convert_Gold),
        column("File_Name", &Info::File_Name),
        column("Music_Name", &Info::Music_Name),
        column("LevelImage", &Info::LevelImage),
        column("DIAMOUND_NUMBER", &Info::DIAMOUND_NUMBER),
    };
    Csv csv = EncryptUtil::loadCsv("levelCollection.csv", true, false);
    records_ = table_rows::readTable(csv, "levelCollection.csv", kColumns);
}

LevelCollectionMsg::~LevelCollectionMsg() = default;

LevelCollectionMsg::LevelCollectionInfo* LevelCollectionMsg::getLevelCollectionInfo(int levelId) const {
    return firstWhere(records_, &LevelCollectionInfo::MusicID, levelId);
}

// ---- RaffleTypeProbMsg ----

RaffleTypeProbMsg* RaffleTypeProbMsg::getInstance() {
    return eng::Singleton<RaffleTypeProbMsg>::get([] { return new RaffleTypeProbMsg(); });
}

void RaffleTypeProbMsg::destroyInstance() { delete eng::Singleton<RaffleTypeProbMsg>::take(); }

RaffleTypeProbMsg::RaffleTypeProbMsg() {
    static const Columns<RaffleTypeInfo> kColumns = {
        column("Type", &RaffleTypeInfo::Type),
        column("Probability", &RaffleTypeInfo::Probability),
    };
    Csv csv = EncryptUtil::loadCsv("raffleTypeProb.csv", true, false);
    records_ = table_rows::readTable(csv, "raffleTypeProb.csv", kColumns);
    // Must come after records_ has its final size: these pointers lead to its elements, and a
    // later reallocation would leave them dangling. The loop takes a reference, since the address
    // of a copy would be dead after each pass.
    for (RaffleTypeInfo& info : records_) typeInfos.push_back(&info);
}

RaffleTypeProbMsg::~RaffleTypeProbMsg() = default;

RaffleTypeProbMsg::RaffleTypeInfo* RaffleTypeProbMsg::getRaffleTypeInfo(int type) const {
    return firstWhere(records_, &RaffleTypeInfo::Type, type);
}
