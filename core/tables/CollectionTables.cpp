#include "core/tables/CollectionTables.h"

#include "core/data/EncryptUtil.h"
#include "core/ui/GameHelper.h"
#include "core/data/TableRows.h"
#include "engine/base/Singleton.h"

using table_rows::toInt;
using table_rows::toText;

namespace {

// The first record whose key equals `key`, or null.
template <typename Record, typename Key>
Record* firstWhere(const std::vector<Record*>& records, Key Record::*field, Key key) {
    for (Record* record : records) {
        if (record->*field == key) return record;
    }
    return nullptr;
}

template <typename Record>
void deleteAll(std::vector<Record*>& records) {
    for (Record* record : records) delete record;
    records.clear();
}

}  // namespace

// ---- RaffleRewardsMsg ----

RaffleRewardsMsg* RaffleRewardsMsg::getInstance() {
    return eng::Singleton<RaffleRewardsMsg>::get([] { return new RaffleRewardsMsg(); });
}

void RaffleRewardsMsg::destroyInstance() { delete eng::Singleton<RaffleRewardsMsg>::take(); }

RaffleRewardsMsg::RaffleRewardsMsg() {
    Csv csv = EncryptUtil::loadCsv("raffleRewards.csv", true, false);
    rowCount = static_cast<int32_t>(csv.size());
    table_rows::forEachRecord(
        csv, "raffleRewards.csv",
        {"ID", "FileName", "Award_Sum", "Probability", "Award_Type", "Level_ID", "Role_ID"}, [&](Row& row) {
            RaffleRewardsInfo info;
            info.ID = toInt(row["ID"]);
            info.FileName = toText(row["FileName"]);
            info.Award_Sum = toText(row["Award_Sum"]);
            info.Probability = toInt(row["Probability"]);
            info.Award_Type = toInt(row["Award_Type"]);
            info.Level_ID = toInt(row["Level_ID"]);
            info.Role_ID = toInt(row["Role_ID"]);
            records_.push_back(new RaffleRewardsInfo(info));
        });
}

RaffleRewardsMsg::~RaffleRewardsMsg() { deleteAll(records_); }

RaffleRewardsInfo* RaffleRewardsMsg::getRaffleInfo(int id) const {
    return firstWhere(records_, &RaffleRewardsInfo::ID, id);
}

std::vector<RaffleRewardsInfo*> RaffleRewardsMsg::getRaffleRewardsInType(int type) const {
    std::vector<RaffleRewardsInfo*> found;
    for (RaffleRewardsInfo* info : records_) {
        // A fragment of something the player already has is no prize.
        if (info->Award_Type == 1 && GameHelper::levelIsUnlock(info->Level_ID)) continue;
        if (info->Award_Type == 2 && GameHelper::roleIsUnlock(info->Role_ID)) continue;
        if (info->Award_Type == type) found.push_back(info);
    }
    return found;
}

std::string RaffleRewardsMsg::getLevelImageName(int levelId) const {
    RaffleRewardsInfo* info = firstWhere(records_, &RaffleRewardsInfo::Level_ID, levelId);
    return info ? info->FileName : std::string();
}

// ---- RafflePriceInfoMsg ----

RafflePriceInfoMsg* RafflePriceInfoMsg::getInstance() {
    return eng::Singleton<RafflePriceInfoMsg>::get([] { return new RafflePriceInfoMsg(); });
}

void RafflePriceInfoMsg::destroyInstance() { delete eng::Singleton<RafflePriceInfoMsg>::take(); }

RafflePriceInfoMsg::RafflePriceInfoMsg() {
    Csv csv = EncryptUtil::loadCsv("rafflePriceInfo.csv", true, false);
    table_rows::forEachRecord(csv, "rafflePriceInfo.csv", {"Expend_way", "Expend_Dia", "Expend_gold"},
                              [&](Row& row) {
                                  RaffleInfo info;
                                  info.Expend_way = toInt(row["Expend_way"]);
                                  info.Expend_Dia = toInt(row["Expend_Dia"]);
                                  info.Expend_gold = toInt(row["Expend_gold"]);
                                  records_.push_back(new RaffleInfo(info));
                              });
}

RafflePriceInfoMsg::~RafflePriceInfoMsg() { deleteAll(records_); }

RafflePriceInfoMsg::RaffleInfo* RafflePriceInfoMsg::getRaffleInfo(int way) const {
    return firstWhere(records_, &RaffleInfo::Expend_way, way);
}

// ---- RoleCollectionMsg ----

RoleCollectionMsg* RoleCollectionMsg::getInstance() {
    return eng::Singleton<RoleCollectionMsg>::get([] { return new RoleCollectionMsg(); });
}

void RoleCollectionMsg::destroyInstance() { delete eng::Singleton<RoleCollectionMsg>::take(); }

RoleCollectionMsg::RoleCollectionMsg() {
    Csv csv = EncryptUtil::loadCsv("roleCollection.csv", true, false);
    table_rows::forEachRecord(csv, "roleCollection.csv",
                              {"Role_ID", "Need_Number", "GOLD_NUMBER", "DIAMOUND_NUMBER", "Convert_Gold",
                               "File_Name", "Role_Name"},
                              [&](Row& row) {
                                  RoleCollectionInfo info;
                                  info.Role_ID = toInt(row["Role_ID"]);
                                  info.Need_Number = toInt(row["Need_Number"]);
                                  info.GOLD_NUMBER = toInt(row["GOLD_NUMBER"]);
                                  info.DIAMOUND_NUMBER = toInt(row["DIAMOUND_NUMBER"]);
                                  info.Convert_Gold = toInt(row["Convert_Gold"]);
                                  info.File_Name = toText(row["File_Name"]);
                                  info.Role_Name = toText(row["Role_Name"]);
                                  records_.push_back(new RoleCollectionInfo(info));
                              });
}

RoleCollectionMsg::~RoleCollectionMsg() { deleteAll(records_); }

RoleCollectionMsg::RoleCollectionInfo* RoleCollectionMsg::getRoleCollectionInfo(int roleId) const {
    return firstWhere(records_, &RoleCollectionInfo::Role_ID, roleId);
}

// ---- LevelCollectionMsg ----

LevelCollectionMsg* LevelCollectionMsg::getInstance() {
    return eng::Singleton<LevelCollectionMsg>::get([] { return new LevelCollectionMsg(); });
}

void LevelCollectionMsg::destroyInstance() { delete eng::Singleton<LevelCollectionMsg>::take(); }

LevelCollectionMsg::LevelCollectionMsg() {
    Csv csv = EncryptUtil::loadCsv("levelCollection.csv", true, false);
    table_rows::forEachRecord(csv, "levelCollection.csv",
                              {"MusicID", "Need_Number", "GOLD_NUMBER", "Convert_Gold", "File_Name",
                               "Music_Name", "LevelImage", "DIAMOUND_NUMBER"},
                              [&](Row& row) {
                                  LevelCollectionInfo info;
                                  info.MusicID = toInt(row["MusicID"]);
                                  info.Need_Number = toInt(row["Need_Number"]);
                                  info.GOLD_NUMBER = toInt(row["GOLD_NUMBER"]);
                                  info.Convert_Gold = toInt(row["Convert_Gold"]);
                                  info.File_Name = toText(row["File_Name"]);
                                  info.Music_Name = toText(row["Music_Name"]);
                                  info.LevelImage = toText(row["LevelImage"]);
                                  info.DIAMOUND_NUMBER = toInt(row["DIAMOUND_NUMBER"]);
                                  records_.push_back(new LevelCollectionInfo(info));
                              });
}

LevelCollectionMsg::~LevelCollectionMsg() { deleteAll(records_); }

LevelCollectionMsg::LevelCollectionInfo* LevelCollectionMsg::getLevelCollectionInfo(int levelId) const {
    return firstWhere(records_, &LevelCollectionInfo::MusicID, levelId);
}

// ---- RaffleTypeProbMsg ----

RaffleTypeProbMsg* RaffleTypeProbMsg::getInstance() {
    return eng::Singleton<RaffleTypeProbMsg>::get([] { return new RaffleTypeProbMsg(); });
}

void RaffleTypeProbMsg::destroyInstance() { delete eng::Singleton<RaffleTypeProbMsg>::take(); }

RaffleTypeProbMsg::RaffleTypeProbMsg() {
    Csv csv = EncryptUtil::loadCsv("raffleTypeProb.csv", true, false);
    table_rows::forEachRecord(csv, "raffleTypeProb.csv", {"Type", "Probability"}, [&](Row& row) {
        RaffleTypeInfo info;
        info.Type = toInt(row["Type"]);
        info.Probability = toInt(row["Probability"]);
        typeInfos.push_back(new RaffleTypeInfo(info));
    });
}

RaffleTypeProbMsg::~RaffleTypeProbMsg() { deleteAll(typeInfos); }

RaffleTypeProbMsg::RaffleTypeInfo* RaffleTypeProbMsg::getRaffleTypeInfo(int type) const {
    return firstWhere(typeInfos, &RaffleTypeInfo::Type, type);
}
