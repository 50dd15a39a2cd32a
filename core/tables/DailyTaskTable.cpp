/*
 * Loads the task rows once in the constructor and only reads them afterwards. getRow returns a
 * copy that the caller may keep, while getRows gives a reference to the vector itself, which ends
 * with destroyInstance. Each row kept has a non-empty ID.
 */
#include "core/tables/DailyTaskTable.h"

#include <utility>

#include "core/data/Csv.h"
#include "core/data/EncryptUtil.h"
#include "core/data/TableRows.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"

DailyTaskTable* DailyTaskTable::getInstance() {
    return eng::Singleton<DailyTaskTable>::get([] { return new DailyTaskTable(); });
}

void DailyTaskTable::destroyInstance() { delete eng::Singleton<DailyTaskTable>::take(); }

DailyTaskTable::DailyTaskTable() {
    using table_rows::column;
    static const table_rows::Columns<DailyTaskCfg> kColumns = {
        column("ID", &DailyTaskCfg::ID),
        column("RoleID", &DailyTaskCfg::RoleID),
        column("TasksType", &DailyTaskCfg::TasksType),
        column("LevelID", &DailyTaskCfg::LevelID),
        column("CommonNums", &DailyTaskCfg::CommonNums),
        column("JumpNums", &DailyTaskCfg::JumpNums),
        column("GlideNums", &DailyTaskCfg::GlideNums),
        column("FlightNums", &DailyTaskCfg::FlightNums),
        column("RewardType", &DailyTaskCfg::RewardType),
        column("RewardNums", &DailyTaskCfg::RewardNums),
        column("RewardRes", &DailyTaskCfg::RewardRes),
    };
    Csv csv = EncryptUtil::loadCsv(kFileName, true, true);
    rows_ = table_rows::readTable(csv, kFileName, kColumns, table_rows::ShortRows::Skip,
                                  [](DailyTaskCfg& cfg, size_t row) {
                                      // False leaves the row out. A row with an empty ID must not
                                      // get in, because getRow answers a miss with a record whose
                                      // ID is empty, and the two could not be told apart.
                                      if (!cfg.ID.empty()) return true;
                                      eng::log("DailyTaskTable: %s row %zu has no ID; skipped", kFileName, row);
                                      return false;
                                  });
    // A missing file and a file whose rows were all dropped end alike: the table stays usable,
    // getRows is empty and getRow answers each ID with the empty record.
    if (rows_.empty()) eng::log("DailyTaskTable: %s is missing or holds no task", kFileName);
}

DailyTaskCfg DailyTaskTable::getRow(const std::string& id) const {
    for (const DailyTaskCfg& row : rows_) {
        if (row.ID == id) return row;
    }
    return DailyTaskCfg();
}
